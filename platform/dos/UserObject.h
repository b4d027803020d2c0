// Objects in shared memory that belong to the current user: kept in a directory of the user's
// own, created exclusively with mode 0600, and kept alive by their creator, who holds an
// exclusive lock on them that the system drops when the creator ends.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace dos {

// A file descriptor that closes itself.
class Fd {
public:
    Fd() = default;
    explicit Fd(int fd) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(other.release()) {}
    Fd& operator=(Fd&& other) noexcept;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd();
    int get() const { return fd_; }
    int release();
    // Closes now, for callers that must know whether the last writes reached the file.
    bool close();
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

// A mapping that unmaps itself unless released.
class Mapping {
public:
    Mapping() = default;
    Mapping(void* base, std::size_t size) : base_(base), size_(size) {}
    Mapping(Mapping&& other) noexcept;
    Mapping& operator=(Mapping&& other) noexcept;
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;
    ~Mapping();
    void* base() const { return base_; }
    std::size_t size() const { return size_; }
    // Leaves the pages mapped for the rest of the process.
    void leak() { base_ = nullptr; }

private:
    void* base_ = nullptr;
    std::size_t size_ = 0;
};

// The directories of the user's objects, the one for new objects first. Their places follow from
// the user id alone, never from the session's environment, so that every process of the user
// (one started by cron or over ssh too) finds the same: "memoleaf" in /run/user/UID where the
// system keeps that directory for the user, else /dev/shm/memoleaf-UID. The second serves as
// well, where it is already the user's, for the objects of processes that started before the
// first existed. Each is checked to be the user's own directory, open to nobody else. Empty when
// none can be had: userObjectProblem says why.
std::vector<std::string> userObjectDirectories();
// Why the user has no directory for objects ("/dev/shm/memoleaf-1000 belongs to another user
// (uid 1001)"), or empty.
std::string userObjectProblem();
// Keeps this process's objects in `directory` alone, apart from the user's other processes (a
// fuzzer must not reach their windows). Call before the first object is made or opened.
void useUserObjectDirectory(const std::string& directory);

// The full path of the user's object of the given kind and key ("sem", "mem"; key made of
// [0-9a-f] only) where a new one is made; empty when the user has no directory for objects.
std::string userObjectPath(const char* kind, const std::string& key);
// Every path where the object may be, the one of userObjectPath first.
std::vector<std::string> userObjectPaths(const char* kind, const std::string& key);
// Who holds the object at `path` when another user does: "PATH belongs to another user (uid N)";
// else empty.
std::string foreignObject(const std::string& path);

// Creates the object of `path`, sized and zero-filled, locked by the caller for as long as the
// returned descriptor stays open. `prepare` fills it in before it appears under its name.
// Fails with EEXIST when a live object holds the name; a dead creator's object is replaced.
Fd createUserObject(const std::string& path, std::size_t size, const std::function<bool(int fd)>& prepare,
                    int& error);

// Opens an existing object of this user for reading and writing (or reading only). A dead
// creator's object is removed and reported as ENOENT.
Fd openUserObject(const std::string& path, bool writable, int& error);

// True once the creator of the object held by fd has ended or removed it.
bool userObjectCreatorEnded(int fd);

// The object's size in bytes, or 0.
std::size_t userObjectSize(int fd);

// Maps the first `size` bytes of the object.
Mapping mapUserObject(int fd, std::size_t size, bool writable, int& error);

// Removes the name of the object held by `fd`, if the name still refers to it.
void removeUserObject(const std::string& path, int fd);

// Removes every object of `kind` whose creator has ended.
void sweepDeadUserObjects(const char* kind);

} // namespace dos
