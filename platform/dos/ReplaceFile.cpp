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
#include <climits>
#include <cstdlib>
#include <cstring>
#include <deque>

namespace dos {
namespace {

// replaceFileContents builds names from this marker and the suffix length, and
// isReplacementLeftover recognises them by the same two, so they must change together.
constexpr const char* TempMarker = ".tmp-";
constexpr std::size_t TempSuffixLength = 6; // the XXXXXX of mkostemp

// Works on the text alone: "notes.txt" gives ".", "/notes.txt" gives "/", and "/" gives itself, so
// climbing stops at the root.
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
    return ::stat(path.c_str(), &old) == 0 ? (old.st_mode & 07777) : newMode;
}

// Bounds the walk in resolveForWriting, so two links pointing at each other end in ELOOP.
constexpr int MaxLinks = 40;

// The parts of a path between its slashes, without the empty ones and ".".
std::deque<std::string> componentsOf(const std::string& path) {
    // ".." is kept, since its meaning depends on the links before it: "a//./b/../c" gives a, b,
    // .., c.
    std::deque<std::string> parts;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos) end = path.size();
        std::string part = path.substr(start, end - start);
        if (!part.empty() && part != ".") parts.push_back(std::move(part));
        start = end + 1;
    }
    return parts;
}

bool readLink(const std::string& link, std::string& text) {
    text.assign(PATH_MAX, '\0');
    const ssize_t length = ::readlink(link.c_str(), text.data(), text.size());
    if (length < 0) return false;
    // readlink adds no terminator; its result alone tells where the text ends.
    text.resize(static_cast<std::size_t>(length));
    return true;
}

std::string realDirectory(const std::string& dir) {
    char real[PATH_MAX];
    return ::realpath(dir.c_str(), real) ? std::string(real) : dir;
}

// The first directory from dir up to the root that someone other than the user or root could
// change, with the reason; empty when there is none. A missing directory is left to the write,
// which fails there.
std::string unsafeDirectory(std::string dir) {
    for (;;) {
        struct stat info {};
        if (::stat(dir.c_str(), &info) != 0) return {};
        if (info.st_uid != ::geteuid() && info.st_uid != 0) return dir + " belongs to another user";
        const bool othersWrite = (info.st_mode & (S_IWGRP | S_IWOTH)) != 0;
        // The sticky bit counts only on root's directories: /tmp with mode 1777 passes, while the
        // same mode on the user's own directory is refused.
        const bool rootSticky = info.st_uid == 0 && (info.st_mode & S_ISVTX) != 0;
        if (othersWrite && !rootSticky) return dir + " can be changed by other users";
        if (dir == "/") return {};
        dir = directoryOf(dir);
    }
}

void syncDirectory(const std::string& dir) {
    Fd fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0) ::fsync(fd.get());
}

} // namespace

WriteTarget resolveForWriting(const std::string& path) {
    struct stat info {};
    // A path that is no link, or does not exist, is returned as given, without the directory
    // checks below.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return {path, 0, {}};
    // The first link must be the user's own; one made by root is refused here, though root's links
    // are accepted further along.
    if (info.st_uid != ::geteuid()) return {path, EPERM, path + " is a link made by another user"};
    // From here resolved is the directory reached so far with its links already followed, which is
    // why ".." below can simply drop its last part.
    std::string resolved = realDirectory(directoryOf(path));
    std::deque<std::string> pending;
    int links = 0;
    std::string link = path;
    // Component by component, so that a link inside the target's directories is seen too.
    for (;;) {
        if (++links > MaxLinks) return {path, ELOOP, {}};
        std::string text;
        if (!readLink(link, text)) return {path, errno, {}};
        // An absolute target starts again at the root; a relative one continues from the directory
        // holding the link.
        if (text.starts_with('/')) resolved = "/";
        std::deque<std::string> parts = componentsOf(text);
        // The link's parts go before those still waiting: if "cur" in "cur/x" leads to "v2/data",
        // the queue becomes v2, data, x.
        pending.insert(pending.begin(), parts.begin(), parts.end());
        link.clear();
        while (link.empty() && !pending.empty()) {
            const std::string part = pending.front();
            pending.pop_front();
            if (part == "..") {
                resolved = directoryOf(resolved);
                continue;
            }
            const std::string next = resolved == "/" ? "/" + part : resolved + "/" + part;
            struct stat step {};
            // A part that does not exist is taken as an ordinary name, so a dangling link still
            // resolves to the file a write would create.
            if (::lstat(next.c_str(), &step) == 0 && S_ISLNK(step.st_mode)) {
                if (step.st_uid != ::geteuid() && step.st_uid != 0)
                    return {path, EPERM, next + " is a link made by another user"};
                link = next;
            } else {
                resolved = next;
            }
        }
        if (link.empty()) break;
    }
    if (std::string why = unsafeDirectory(directoryOf(resolved)); !why.empty()) return {path, EPERM, why};
    return {resolved, 0, {}};
}

int replaceFileContents(const std::string& path, const void* bytes, std::size_t size, mode_t newMode) {
    const WriteTarget resolved = resolveForWriting(path);
    if (resolved.error) return resolved.error;
    const std::string& target = resolved.path;
    const std::string dir = directoryOf(target);
    // The temporary file sits beside the target because rename cannot cross file systems. For
    // "/a/notes.txt" it is "/a/.notes.txt.tmp-XXXXXX", whose last six characters mkostemp replaces
    // in place.
    std::string temp = dir + "/." + fileNameOf(target) + TempMarker + std::string(TempSuffixLength, 'X');
    Fd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd.get() < 0) return errno;
    // The order matters: permissions are set before any content is written, and the data is
    // flushed and closed without error before the rename makes it visible. The first failure skips
    // the rest, so the old file stays.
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
    // ".notes.txt.tmp-a1B2c3" has its marker at 10, and 10 + 5 + 6 is its length of 21. Searching
    // from the end allows a target whose own name contains the marker; a marker at 1 would leave
    // no target name.
    std::size_t marker = fileName.rfind(TempMarker);
    return fileName.size() > 1 && fileName[0] == '.' && marker != std::string::npos && marker > 1 &&
           fileName.size() == marker + std::strlen(TempMarker) + TempSuffixLength;
}

} // namespace dos

namespace {

APIRET fromErrno(int error) {
    switch (error) {
    case 0: return NO_ERROR;
    case ENOENT:
    // The target itself need not exist, so ENOENT points to its directory.
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EPERM: return ERROR_NOT_OWNER;
    default: return ERROR_WRITE_FAULT;
    }
}

} // namespace

APIRET DosReplaceFile(PCSZ name, const void* data, ULONG cb) {
    DosCritSecGate();
    if (!name || (!data && cb > 0)) return ERROR_INVALID_PARAMETER;
    // A new file is readable and writable by the user alone; an existing one keeps its mode.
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
        // lstat and the regular-file test leave links and directories alone even when their names
        // match. Only files actually unlinked are counted.
        if (dos::isReplacementLeftover(name) && ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            ::unlink(path.c_str()) == 0)
            ++removed;
    }
    ::closedir(stream);
    return removed;
}
