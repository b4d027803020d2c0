// The process's table of open semaphores. Private semaphores live in the process; shared ones in
// a user object named after their handle, so another process of the user opens them by handle.
#pragma once

#include "platform/Types.h"
#include "platform/dos/UserObject.h"

#include <pthread.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace dos {

enum class SemKind : std::uint32_t { Event = 1, Mutex = 2 };

// The state both kinds share, laid out identically in process memory and in a shared object.
struct SemState {
    std::atomic<std::uint32_t> magic; // set last, once the state is ready
    SemKind kind;
    // Event: the number of posts since the last reset; 0 means reset. Waited on as a futex.
    std::atomic<std::uint32_t> posts;
    // Mutex: a robust mutex, so a dead owner's mutex passes to the next requester.
    pthread_mutex_t mutex;
    std::atomic<std::uint32_t> ownerPid;
    std::atomic<std::uint32_t> ownerTid;
    std::uint32_t depth; // requests of the owner; touched by the owner only
    // Both kinds: counts releases, posts and interrupts, for the sleepers of SemWait (their
    // number is in sleepers). Waited on as a futex.
    std::atomic<std::uint32_t> wakes;
    std::atomic<std::uint32_t> sleepers;
};
static_assert(std::atomic<std::uint32_t>::is_always_lock_free);

// One semaphore open in this process, private or shared.
struct Sem {
    Sem(SemKind kind, bool shared) : kind(kind), shared(shared) {}
    ~Sem();
    Sem(const Sem&) = delete;
    Sem& operator=(const Sem&) = delete;

    SemKind kind;
    bool shared;
    SemState* state = nullptr;
    std::unique_ptr<SemState> privateState;
    Mapping mapping;
    Fd creatorLock; // held by the creator of a shared semaphore: its name lives as long as it
    std::string path;
    std::atomic<int> waiters{0}; // calls of this process waiting on it
    int opens = 1;
};

// Keeps a waiter count for the lifetime of one wait.
class WaitScope {
public:
    explicit WaitScope(Sem& sem) : sem_(sem) { ++sem_.waiters; }
    ~WaitScope() { --sem_.waiters; }
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;

private:
    Sem& sem_;
};

// Creates a semaphore of `kind`, private or shared; `init` prepares its state before the handle
// is published.
APIRET createSem(SemKind kind, ULONG attributes, PCSZ name, LHANDLE* handle,
                 const std::function<void(SemState&, bool shared)>& init);
APIRET openSem(SemKind kind, PCSZ name, LHANDLE* handle);
// Refuses with ERROR_SEM_BUSY while a thread of this process waits on it.
APIRET closeSem(SemKind kind, LHANDLE handle);
std::shared_ptr<Sem> findSem(SemKind kind, LHANDLE handle);

} // namespace dos
