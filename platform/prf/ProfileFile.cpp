// File operations of the profile service, on plain POSIX calls so that every step's error is seen.
#include "platform/prf/ProfileFile.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace prf {
namespace {

class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { close(); }
    int get() const { return fd_; }
    bool close() {
        int fd = fd_;
        fd_ = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int fd_;
};

bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        ssize_t done = ::write(fd, bytes.data(), bytes.size());
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return false;
        bytes = bytes.subspan(static_cast<std::size_t>(done));
    }
    return true;
}

// A new profile is private to its user; a replaced one keeps the permissions it had.
mode_t modeFor(const std::filesystem::path& path) {
    struct stat old {};
    return ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0600;
}

bool syncDirectory(const std::filesystem::path& dir) {
    Fd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd.get() >= 0 && ::fsync(fd.get()) == 0;
}

std::filesystem::path directoryOf(const std::filesystem::path& path) {
    return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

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
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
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

bool replaceFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes) {
    std::filesystem::path dir = directoryOf(path);
    std::string temp = (dir / ("." + path.filename().string() + ".tmp-XXXXXX")).string();
    Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd.get() < 0) return false;
    bool written = ::fchmod(fd.get(), modeFor(path)) == 0 && writeAll(fd.get(), bytes) &&
                   ::fdatasync(fd.get()) == 0 && fd.close() && ::rename(temp.c_str(), path.c_str()) == 0;
    if (!written) {
        ::unlink(temp.c_str());
        return false;
    }
    // The rename is only durable once the directory is; a failure here still leaves a whole file.
    syncDirectory(dir);
    return true;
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
