// Atomic replacement of a file, on plain POSIX calls so that every step's error is seen.
#include "platform/dos/ReplaceFile.h"

#include "platform/dos/CritSec.h"
#include "platform/dos/Dos.h"
#include "platform/dos/UserObject.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace dos {
namespace {

// Both constants shape the temporary name in replaceFileContents and are matched again in
// isReplacementLeftover, so the two stay in step. mkostemp requires the six X at the very end.
constexpr const char* TempMarker = ".tmp-";
constexpr std::size_t TempSuffixLength = 6; // the XXXXXX of mkostemp

// Gives "." for "a", "/" for "/a" and "/x" for "/x/a", so the result is never empty and can be
// opened or prefixed as it is.
std::string directoryOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string fileNameOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool writeAll(int fd, const char* bytes, std::size_t size) {
    while (size > 0) {
        ssize_t done = ::write(fd, bytes, size);
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) {
            // A write of 0 bytes sets no errno, so one is supplied for the caller to report.
            if (done == 0) errno = ENOSPC;
            return false;
        }
        bytes += done;
        size -= static_cast<std::size_t>(done);
    }
    return true;
}

mode_t modeFor(const std::string& path, mode_t newMode) {
    struct stat old {};
    // The mask drops the file type and keeps permissions with the set-id and sticky bits: 0100644
    // becomes 0644.
    return ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : newMode;
}

void syncDirectory(const std::string& dir) {
    Fd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) ::fsync(fd.get());
}

} // namespace

std::string finalTarget(const std::string& path) {
    std::string current = path;
    // Each pass follows one link and one more pass must see a non-link, so 39 links in a row
    // resolve and 40 give the empty result.
    for (int links = 0; links < 40; ++links) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
        // Some links, such as those in /proc, report size 0, so 4096 is assumed for them. readlink
        // adds no terminator; the string is cut to the returned length.
        std::string target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 4096) + 1, '\0');
        ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
        if (length < 0) return current;
        target.resize(static_cast<std::size_t>(length));
        // A relative link counts from the directory of the link, not the current one: "/a/l"
        // pointing to "b" leads to "/a/b".
        current = target.starts_with('/') ? target : directoryOf(current) + "/" + target;
    }
    return {};
}

int replaceFileContents(const std::string& path, const void* bytes, std::size_t size, mode_t newMode) {
    const std::string target = finalTarget(path);
    if (target.empty()) return ELOOP;
    const std::string dir = directoryOf(target);
    std::string temp = dir + "/." + fileNameOf(target) + TempMarker + std::string(TempSuffixLength, 'X');
    // mkostemp writes the chosen name into temp, which the rename and unlink below rely on. The
    // file lies in the target's directory because rename cannot cross file systems.
    Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd.get() < 0) return errno;
    // The order matters and the first failure stops the chain. The data must be flushed before the
    // rename, or a crash could leave the new name on incomplete content. fchmod is needed because
    // mkostemp creates the file with 0600.
    bool written = ::fchmod(fd.get(), modeFor(target, newMode)) == 0 &&
                   writeAll(fd.get(), static_cast<const char*>(bytes), size) && ::fdatasync(fd.get()) == 0 &&
                   fd.close() && ::rename(temp.c_str(), target.c_str()) == 0;
    if (!written) {
        // Saved before unlink, which may overwrite errno.
        int error = errno ? errno : EIO;
        ::unlink(temp.c_str());
        return error;
    }
    // The rename is only durable once the directory is; a failure here still leaves a whole file.
    syncDirectory(dir);
    return 0;
}

bool isReplacementLeftover(const std::string& fileName) {
    std::size_t marker = fileName.rfind(TempMarker);
    // ".a.tmp-abc123" has its marker at 2 and length 2 + 5 + 6 = 13, so it matches. A marker at 1
    // would mean an empty target name and is refused.
    return fileName.size() > 1 && fileName[0] == '.' && marker != std::string::npos && marker > 1 &&
           fileName.size() == marker + std::strlen(TempMarker) + TempSuffixLength;
}

} // namespace dos

namespace {

APIRET fromErrno(int error) {
    switch (error) {
    case 0: return NO_ERROR;
    case ENOENT:
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    default: return ERROR_WRITE_FAULT;
    }
}

} // namespace

APIRET DosReplaceFile(PCSZ name, const void* data, ULONG cb) {
    DosCritSecGate();
    // Null data with a size of 0 is accepted and makes the file empty.
    if (!name || (!data && cb > 0)) return ERROR_INVALID_PARAMETER;
    return fromErrno(dos::replaceFileContents(name, data, cb, 0600));
}

ULONG DosRemoveReplacementLeftovers(PCSZ directory) {
    DosCritSecGate();
    if (!directory) return 0;
    const std::string dir = *directory ? directory : ".";
    DIR* stream = ::opendir(dir.c_str());
    if (!stream) return 0;
    ULONG removed = 0;
    while (const dirent* entry = ::readdir(stream)) {
        const std::string name = entry->d_name;
        struct stat info {};
        const std::string path = dir + "/" + name;
        // Since lstat does not follow links, only regular files go; a link or directory with a
        // matching name stays. Files that cannot be removed are not counted.
        if (dos::isReplacementLeftover(name) && ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            ::unlink(path.c_str()) == 0)
            ++removed;
    }
    ::closedir(stream);
    return removed;
}
