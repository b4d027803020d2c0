// The objects live in a directory of the user's own on a memory file system; they are opened there
// by path so that one creation can be made complete under a temporary name and then linked into
// place.
#include "platform/dos/UserObject.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>

namespace dos {

namespace {

struct Place {
    uid_t uid = static_cast<uid_t>(-1);
    std::vector<std::string> directories;
    std::string problem;
};

struct Places {
    std::mutex lock;
    Place current;
    std::optional<std::string> chosen; // a directory this process was told to keep to
};

Places& places() {
    static Places instance;
    return instance;
}

std::string userId() {
    return std::to_string(geteuid());
}

// What keeps `path` from being a directory of the user's own, or empty.
std::string strangeness(const std::string& path, const struct stat& st) {
    if (st.st_uid != geteuid())
        return path + " belongs to another user (uid " + std::to_string(st.st_uid) + ")";
    if (S_ISLNK(st.st_mode)) return path + " is a symbolic link";
    if (!S_ISDIR(st.st_mode)) return path + " is not a directory";
    return {};
}

// Makes `path` (when create is set and it is missing) a directory of the user's own that nobody
// else may enter. Returns what stands in the way, or empty. A directory of the user's own stays
// so: where others may create names (/dev/shm), only its owner can rename or remove it.
std::string ownDirectory(const std::string& path, bool create) {
    if (create && mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return path + ": " + std::strerror(errno);
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0) return path + ": " + std::strerror(errno);
    if (std::string problem = strangeness(path, st); !problem.empty()) return problem;
    if ((st.st_mode & 077) != 0 && chmod(path.c_str(), 0700) != 0) return path + " is open to other users";
    return {};
}

// The runtime directory the system keeps for the user (made at login, removed at the last
// logout): a place nobody else can take first.
std::optional<std::string> systemRuntimeDirectory() {
    const std::string path = "/run/user/" + userId();
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077))
        return std::nullopt;
    return path;
}

Place findPlace() {
    Place place;
    place.uid = geteuid();
    const std::string shared = "/dev/shm/memoleaf-" + userId();
    if (const auto runtime = systemRuntimeDirectory()) {
        const std::string own = *runtime + "/memoleaf";
        place.problem = ownDirectory(own, true);
        if (place.problem.empty()) place.directories.push_back(own);
    }
    if (place.directories.empty()) {
        place.problem = ownDirectory(shared, true);
        if (place.problem.empty()) place.directories.push_back(shared);
    } else if (ownDirectory(shared, false).empty()) {
        place.directories.push_back(shared);
    }
    return place;
}

Place currentPlace() {
    Places& p = places();
    std::lock_guard guard(p.lock);
    // Found again for a process that changed its user.
    if (p.current.uid != geteuid()) {
        if (p.chosen) {
            p.current = {geteuid(), {*p.chosen}, ownDirectory(*p.chosen, true)};
            if (!p.current.problem.empty()) p.current.directories.clear();
        } else {
            p.current = findPlace();
        }
    }
    return p.current;
}

std::string directoryOf(const std::string& path) {
    return path.substr(0, path.rfind('/'));
}

// Serialises the removal of dead objects with the creation of new ones among the user's processes.
class UserGuard {
public:
    explicit UserGuard(const std::string& directory) {
        std::string path = directory + "/lock";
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

std::string temporaryPath(const std::string& directory) {
    static std::atomic<unsigned> counter{0};
    return directory + "/new." + std::to_string(getpid()) + "." + std::to_string(counter++);
}

Fd createTemporary(const std::string& path, std::size_t size, int& error) {
    // Between its creation and its lock the file looks like a dead creator's leftover: a sweep
    // in that moment would remove it. The sweeps hold the guard, so the two steps do too.
    UserGuard guard(directoryOf(path));
    Fd fd(open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!fd || fchmod(fd.get(), 0600) != 0 || ftruncate(fd.get(), static_cast<off_t>(size)) != 0 ||
        flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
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

std::vector<std::string> userObjectDirectories() {
    return currentPlace().directories;
}

std::string userObjectProblem() {
    return currentPlace().problem;
}

void useUserObjectDirectory(const std::string& directory) {
    Places& p = places();
    std::lock_guard guard(p.lock);
    p.chosen = directory;
    p.current.uid = static_cast<uid_t>(-1);
}

std::string userObjectPath(const char* kind, const std::string& key) {
    const std::vector<std::string> directories = userObjectDirectories();
    return directories.empty() ? std::string() : directories.front() + "/" + kind + "." + key;
}

std::vector<std::string> userObjectPaths(const char* kind, const std::string& key) {
    std::vector<std::string> paths;
    for (const std::string& directory : userObjectDirectories())
        paths.push_back(directory + "/" + kind + "." + key);
    return paths;
}

std::string foreignObject(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || st.st_uid == geteuid()) return {};
    return path + " belongs to another user (uid " + std::to_string(st.st_uid) + ")";
}

Fd createUserObject(const std::string& path, std::size_t size, const std::function<bool(int fd)>& prepare,
                    int& error) {
    if (path.empty()) {
        error = EACCES;
        return Fd();
    }
    std::string temporary = temporaryPath(directoryOf(path));
    Fd fd = createTemporary(temporary, size, error);
    if (!fd) return fd;
    if (!prepare(fd.get())) {
        error = ENOMEM;
        unlink(temporary.c_str());
        return Fd();
    }
    UserGuard guard(directoryOf(path));
    bool linked = link(temporary.c_str(), path.c_str()) == 0;
    error = linked ? 0 : errno;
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
    if (creatorEnded(fd.get())) {
        UserGuard guard(directoryOf(path));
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
    const std::string prefix = std::string(kind) + ".";
    for (const std::string& directory : userObjectDirectories()) {
        std::unique_ptr<DIR, DirCloser> dir(opendir(directory.c_str()));
        if (!dir) continue;
        UserGuard guard(directory);
        while (const dirent* entry = readdir(dir.get())) {
            if (std::string_view(entry->d_name).starts_with(prefix))
                removeIfDead(directory + "/" + entry->d_name);
        }
    }
}

} // namespace dos
