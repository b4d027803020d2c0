// The objects live in the system's POSIX shared-memory directory; they are opened there by path
// so that one creation can be made complete under a temporary name and then linked into place.
#include "platform/dos/UserObject.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <memory>
#include <string_view>
#include <utility>

namespace dos {

namespace {

constexpr const char* objectDirectory = "/dev/shm/";

std::string userPrefix() {
    return std::string("memoleaf.") + std::to_string(geteuid()) + ".";
}

// Serialises the removal of dead objects with the creation of new ones among the user's processes.
class UserGuard {
public:
    // Closing fd_ frees the lock. Guards must not nest: flock treats a second opening of the file
    // as another holder, so an inner guard would block on the outer one forever. removeIfDead
    // therefore leaves the locking to its callers.
    UserGuard() {
        std::string path = std::string(objectDirectory) + userPrefix() + "lock";
        fd_ = Fd(open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
        struct stat st {};
        if (!fd_ || fstat(fd_.get(), &st) != 0 || st.st_uid != geteuid()) {
            fd_ = Fd();
            return;
        }
        while (flock(fd_.get(), LOCK_EX) != 0 && errno == EINTR) {
        }
    }

private:
    Fd fd_;
};

struct DirCloser {
    void operator()(DIR* dir) const { closedir(dir); }
};

// Other users can create files in this directory too, so owner and mode are checked on the opened
// file.
bool ownedPrivately(const struct stat& st) {
    return S_ISREG(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

// The creator holds an exclusive lock for as long as it keeps its descriptor, and the system drops
// it when the process ends. A shared lock can be had only after that; it is given back at once,
// and two probes at a time do not disturb each other.
bool creatorEnded(int fd) {
    if (flock(fd, LOCK_SH | LOCK_NB) != 0) return false;
    flock(fd, LOCK_UN);
    return true;
}

// A path can come to name a new file after `fd` was opened; device and inode number tell the two
// apart.
bool sameObject(const std::string& path, int fd) {
    struct stat byPath {
    }, byFd{};
    return lstat(path.c_str(), &byPath) == 0 && fstat(fd, &byFd) == 0 && byPath.st_dev == byFd.st_dev &&
           byPath.st_ino == byFd.st_ino;
}

// Removes the object at `path` if its creator has ended; tells whether the name is free now.
bool removeIfDead(const std::string& path) {
    Fd fd(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd) return errno == ENOENT;
    struct stat st {};
    if (fstat(fd.get(), &st) != 0 || !ownedPrivately(st) || !creatorEnded(fd.get())) return false;
    if (sameObject(path, fd.get())) unlink(path.c_str());
    return true;
}

// Process id and counter keep the names of running processes apart. The "new." part makes the
// leftovers of a creator that died early a kind of their own, which sweepDeadUserObjects("new")
// clears.
std::string temporaryPath() {
    static std::atomic<unsigned> counter{0};
    return std::string(objectDirectory) + userPrefix() + "new." + std::to_string(getpid()) + "." +
           std::to_string(counter++);
}

Fd createTemporary(const std::string& path, std::size_t size, int& error) {
    // Between its creation and its lock the file looks like a dead creator's leftover: a sweep
    // in that moment would remove it. The sweeps hold the guard, so the two steps do too.
    UserGuard guard;
    Fd fd(open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    // The umask may have taken bits from the mode given to open; fchmod sets it exactly. The lock
    // taken last stays with the returned descriptor and marks the creator as alive.
    if (!fd || fchmod(fd.get(), 0600) != 0 || ftruncate(fd.get(), static_cast<off_t>(size)) != 0 ||
        flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        // Saved before unlink can change errno. If the open itself failed, there is no file of
        // ours to remove.
        error = errno;
        if (fd) unlink(path.c_str());
        return Fd();
    }
    return fd;
}

} // namespace

Fd& Fd::operator=(Fd&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.release();
    }
    return *this;
}

Fd::~Fd() {
    if (fd_ >= 0) ::close(fd_);
}

int Fd::release() {
    return std::exchange(fd_, -1);
}

// Gives up the descriptor even when closing fails, so the destructor does not close it again; an
// empty Fd counts as success.
bool Fd::close() {
    const int fd = release();
    return fd < 0 || ::close(fd) == 0;
}

Mapping::Mapping(Mapping&& other) noexcept
    : base_(std::exchange(other.base_, nullptr)), size_(std::exchange(other.size_, 0)) {}

Mapping& Mapping::operator=(Mapping&& other) noexcept {
    if (this != &other) {
        if (base_) munmap(base_, size_);
        base_ = std::exchange(other.base_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

Mapping::~Mapping() {
    if (base_) munmap(base_, size_);
}

std::string userObjectPath(const char* kind, const std::string& key) {
    return std::string(objectDirectory) + userPrefix() + kind + "." + key;
}

// Fills the object under a temporary name and then links it to `path`; link fails on an existing
// name instead of replacing it. The lock belongs to the open file, not to a name, so it holds
// across the link. The caller must keep the returned descriptor for as long as the object is to
// count as alive.
Fd createUserObject(const std::string& path, std::size_t size, const std::function<bool(int fd)>& prepare,
                    int& error) {
    std::string temporary = temporaryPath();
    Fd fd = createTemporary(temporary, size, error);
    if (!fd) return fd;
    if (!prepare(fd.get())) {
        error = ENOMEM;
        unlink(temporary.c_str());
        return Fd();
    }
    UserGuard guard;
    bool linked = link(temporary.c_str(), path.c_str()) == 0;
    error = linked ? 0 : errno;
    // A name left by an ended creator is removed and the link tried once more; with a live creator
    // EEXIST stays.
    if (error == EEXIST && removeIfDead(path)) {
        linked = link(temporary.c_str(), path.c_str()) == 0;
        error = linked ? 0 : errno;
    }
    unlink(temporary.c_str());
    return linked ? std::move(fd) : Fd();
}

Fd openUserObject(const std::string& path, bool writable, int& error) {
    Fd fd(open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_NOFOLLOW | O_CLOEXEC));
    if (!fd) {
        error = errno == ELOOP ? EACCES : errno;
        return fd;
    }
    struct stat st {};
    if (fstat(fd.get(), &st) != 0 || !ownedPrivately(st)) {
        error = EACCES;
        return Fd();
    }
    // A leftover is reported as absent. removeIfDead opens the path afresh under the guard, since
    // the name may by now belong to a new, live object.
    if (creatorEnded(fd.get())) {
        UserGuard guard;
        removeIfDead(path);
        error = ENOENT;
        return Fd();
    }
    error = 0;
    return fd;
}

bool userObjectCreatorEnded(int fd) {
    return creatorEnded(fd);
}

std::size_t userObjectSize(int fd) {
    struct stat st {};
    return fstat(fd, &st) == 0 ? static_cast<std::size_t>(st.st_size) : 0;
}

Mapping mapUserObject(int fd, std::size_t size, bool writable, int& error) {
    // Touching mapped pages past the end of the file raises SIGBUS, so a file shorter than `size`
    // is refused.
    if (size == 0 || userObjectSize(fd) < size) {
        error = EINVAL;
        return Mapping();
    }
    void* base = mmap(nullptr, size, PROT_READ | (writable ? PROT_WRITE : 0), MAP_SHARED, fd, 0);
    if (base == MAP_FAILED) {
        error = errno;
        return Mapping();
    }
    error = 0;
    return Mapping(base, size);
}

void removeUserObject(const std::string& path, int fd) {
    if (sameObject(path, fd)) unlink(path.c_str());
}

void sweepDeadUserObjects(const char* kind) {
    std::string prefix = userPrefix() + kind + ".";
    std::unique_ptr<DIR, DirCloser> dir(opendir(objectDirectory));
    if (!dir) return;
    UserGuard guard;
    // Entries are picked by user and kind alone; removeIfDead then keeps those whose creator still
    // holds its lock.
    while (const dirent* entry = readdir(dir.get())) {
        if (std::string_view(entry->d_name).starts_with(prefix)) {
            removeIfDead(std::string(objectDirectory) + entry->d_name);
        }
    }
}

} // namespace dos
