// File operations of the profile service, on plain POSIX calls so that every step's error is seen.
#include "platform/prf/ProfileFile.h"

#include "platform/dos/ReplaceFile.h"
#include "platform/dos/UserObject.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace prf {
namespace {

using dos::Fd;

std::string timeStamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

} // namespace

ReadStatus readWholeFile(const std::filesystem::path& path, Bytes& bytes) {
    // Without O_NONBLOCK the open of a FIFO waits for a writer that may never come.
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd.get() < 0) return errno == ENOENT ? ReadStatus::Missing : ReadStatus::Failed;
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return ReadStatus::Failed;
    bytes.clear();
    std::uint8_t chunk[65536];
    for (;;) {
        ssize_t got = ::read(fd.get(), chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return ReadStatus::Failed;
        if (got == 0) return ReadStatus::Read;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
}

bool replaceFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes, mode_t newMode) {
    return dos::replaceFileContents(path.string(), bytes.data(), bytes.size(), newMode) == 0;
}

std::optional<std::filesystem::path> moveAside(const std::filesystem::path& path) {
    std::string base = path.string() + ".corrupt-" + timeStamp();
    for (int attempt = 1; attempt < 1000; ++attempt) {
        std::string target = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            return target;
        // Some file systems lack the no-replace rename; a hard link refuses to replace as well.
        if (errno == EINVAL && ::link(path.c_str(), target.c_str()) == 0)
            return ::unlink(path.c_str()) == 0 ? std::optional<std::filesystem::path>(target) : std::nullopt;
        if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
}

} // namespace prf
