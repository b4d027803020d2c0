// Objects in the system's shared-memory directory that belong to the current user: created
// exclusively with mode 0600 under a name that carries the user id, and kept alive by their
// creator, who holds an exclusive lock on them that the system drops when the creator ends.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>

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

// The full path of the user's object of the given kind and key ("sem", "mem"; key made of
// [0-9a-f] only).
std::string userObjectPath(const char* kind, const std::string& key);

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
