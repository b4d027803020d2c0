/*
 * Writes the data of a drag to a file in a fresh private directory and cleans up after it. A
 * creation first finds a parent directory that only the user can enter, then makes a subdirectory
 * named after the process id, then writes the file through a descriptor of that subdirectory. The
 * object keeps that descriptor and the file's inode, which later tell whether the file is still
 * the one written. The sweep reads the process id back out of the directory names to find those
 * whose maker has ended.
 */
#include "platform/drg/DragFile.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace drg {
namespace {

constexpr const char* kFolder = "memoleaf-drag";

// A directory of the user's alone: created 0700 when missing, refused when it is a link, belongs
// to someone else or others may enter it.
bool ownDirectory(const std::string& path) {
    if (path.empty() || (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)) return false;
    struct stat st {};
    // Checked after mkdir, so a directory that already existed passes the same test as a new one.
    // Mode 0755 & 077 leaves 055 and is refused; 0700 leaves 0.
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & 077) == 0;
}

std::string cacheDirectory() {
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache && *cache == '/') return cache;
    if (const char* home = std::getenv("HOME"); home && *home == '/') return std::string(home) + "/.cache";
    return {};
}

// Where the drag directories go; empty when no place is the user's own.
std::string dragParent() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/') {
        struct stat st {};
        // The runtime directory itself must be private; only then is a folder in it.
        if (lstat(runtime, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
            (st.st_mode & 077) == 0) {
            const std::string parent = std::string(runtime) + "/" + kFolder;
            if (ownDirectory(parent)) return parent;
        }
    }
    const std::string cache = cacheDirectory();
    // Only the last component is made; when its own parent is missing, mkdir fails and there is no
    // place for drag files.
    if (cache.empty() || (mkdir(cache.c_str(), 0700) != 0 && errno != EEXIST)) return {};
    const std::string parent = cache + "/" + kFolder;
    return ownDirectory(parent) ? parent : std::string();
}

bool plainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = write(fd, data.data(), data.size());
        // A signal before any byte was written is retried. A short write shortens the view: of 10
        // bytes with 4 taken, the next round writes 6.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Empties a drag directory (its entries are files; links are removed, never followed) and
// removes it.
void removeDirectory(int parentFd, const std::string& name) {
    const int fd = openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    if (DIR* dir = fdopendir(fd)) {
        // Names are gathered before anything is unlinked, as removing entries while readdir runs
        // may upset the listing.
        std::vector<std::string> entries;
        while (const dirent* entry = readdir(dir))
            if (plainName(entry->d_name)) entries.emplace_back(entry->d_name);
        for (const std::string& entry : entries)
            unlinkat(fd, entry.c_str(), 0);
        // Also closes fd, which fdopendir took over; only the other branch closes it directly.
        closedir(dir);
    } else {
        close(fd);
    }
    unlinkat(parentFd, name.c_str(), AT_REMOVEDIR);
}

// "<pid>-XXXXXX": the process that made it.
pid_t creatorOf(const std::string& name) {
    char* end = nullptr;
    const long pid = std::strtol(name.c_str(), &end, 10);
    // "4242-ab12Cd" gives 4242; "4242" and "-x" give 0. Only positive values pass, because kill
    // treats 0 and negative numbers as process groups.
    return end && *end == '-' && pid > 0 ? static_cast<pid_t>(pid) : 0;
}

bool running(pid_t pid) {
    // Signal 0 only tests for existence; EPERM means the process exists but belongs to another
    // user.
    return kill(pid, 0) == 0 || errno == EPERM;
}

} // namespace

std::unique_ptr<DragFile> DragFile::create(const std::string& name, std::string_view data) {
    const std::string parent = dragParent();
    if (parent.empty() || !plainName(name)) return nullptr;
    // mkdtemp replaces the X's in place, so dir holds the final path afterwards.
    std::string dir = parent + "/" + std::to_string(getpid()) + "-XXXXXX";
    if (!mkdtemp(dir.data())) return nullptr;
    const int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (dirFd < 0) {
        rmdir(dir.c_str());
        return nullptr;
    }
    // The user's umask decides the mode, as for any file they make; the directory keeps others out.
    const int fd = openat(dirFd, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    struct stat st {};
    const bool written = fd >= 0 && writeAll(fd, data) && fstat(fd, &st) == 0;
    if (fd >= 0) close(fd);
    if (!written) {
        unlinkat(dirFd, name.c_str(), 0);
        close(dirFd);
        rmdir(dir.c_str());
        return nullptr;
    }
    // The object takes over dirFd and closes it in its destructor.
    return std::make_unique<DragFile>(Made{}, std::move(dir), name, dirFd, st.st_ino);
}

DragFile::DragFile(Made, std::string directory, std::string name, int dirFd, std::uint64_t inode)
    : directory_(std::move(directory)), name_(std::move(name)), dirFd_(dirFd), inode_(inode) {}

DragFile::~DragFile() {
    // An entry with another inode is not ours and stays; rmdir then fails on the non-empty
    // directory and leaves it too.
    if (!left()) unlinkat(dirFd_, name_.c_str(), 0);
    close(dirFd_);
    rmdir(directory_.c_str());
}

bool DragFile::left() const {
    struct stat st {};
    return fstatat(dirFd_, name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || st.st_ino != inode_;
}

void SweepDragFiles() {
    const std::string parent = dragParent();
    if (parent.empty()) return;
    const int fd = open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return;
    // closedir closes the duplicate, while fd stays open for the removals below.
    DIR* dir = fdopendir(dup(fd));
    std::vector<std::string> dead;
    while (dir) {
        const dirent* entry = readdir(dir);
        if (!entry) break;
        const pid_t creator = creatorOf(entry->d_name);
        if (creator && creator != getpid() && !running(creator)) dead.emplace_back(entry->d_name);
    }
    if (dir) closedir(dir);
    for (const std::string& name : dead)
        removeDirectory(fd, name);
    close(fd);
}

} // namespace drg
