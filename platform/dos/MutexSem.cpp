// Mutex semaphores: a robust pthread mutex, owned by a thread, requested recursively. When the
// owner ends without releasing it, the next requester makes it consistent and owns it.
#include "platform/dos/CritSec.h"
#include "platform/dos/Dos.h"
#include "platform/dos/SemTable.h"
#include "platform/dos/SemWait.h"

#include <unistd.h>

#include <cerrno>
#include <time.h>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

using dos::Sem;
using dos::SemKind;
using dos::SemState;

namespace {

// Limit of the recursion depth. The request after the 65535th by the same owner gets
// ERROR_TOO_MANY_SEM_REQUESTS and leaves the depth as it is.
constexpr std::uint32_t maxRequests = 0xFFFF;

std::uint32_t thisPid() {
    return static_cast<std::uint32_t>(getpid());
}
std::uint32_t thisTid() {
    return static_cast<std::uint32_t>(gettid());
}

// Needs no lock: a thread writes only its own ids here or clears them while it holds the mutex, so
// no other thread can make this pair match the caller.
bool ownedByCaller(const SemState& state) {
    return state.ownerTid == thisTid() && state.ownerPid == thisPid();
}

void initMutex(SemState& state, bool shared) {
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    // Recursion is counted in depth, outside the mutex, so the pthread mutex is locked once per
    // owner. The error-checking type makes a second lock by the same thread return EDEADLK instead
    // of hanging.
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_ERRORCHECK);
    pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST);
    pthread_mutexattr_setpshared(&attributes, shared ? PTHREAD_PROCESS_SHARED : PTHREAD_PROCESS_PRIVATE);
    pthread_mutex_init(&state.mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

// Call it only with the mutex held. Setting the depth to 1 also drops the count of an owner that
// died: if it had requested five times, its successor still releases once.
void becomeOwner(SemState& state) {
    state.ownerPid = thisPid();
    state.ownerTid = thisTid();
    state.depth = 1;
}

// The deadline is on the real-time clock: pthread_mutex_timedlock is the timed lock every tool
// (the thread sanitizer included) understands.
timespec realtimeDeadline(ULONG milliseconds) {
    timespec at{};
    clock_gettime(CLOCK_REALTIME, &at);
    at.tv_sec += milliseconds / 1000;
    at.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
    // One carry is enough, as both parts are below a second. With 2500 ms at 10.7 s, the sum is 12
    // s and 1200000000 ns, which becomes 13 s and 200000000 ns.
    if (at.tv_nsec >= 1000000000L) {
        at.tv_sec += 1;
        at.tv_nsec -= 1000000000L;
    }
    return at;
}

// The thread sanitizer never saw the lock of an owner in another process; tell it that the caller
// holds the mutex now.
void noteHandOver([[maybe_unused]] SemState& state, [[maybe_unused]] std::uint32_t deadOwnerPid) {
#if defined(__SANITIZE_THREAD__)
    if (deadOwnerPid != thisPid()) {
        __tsan_mutex_pre_lock(&state.mutex, 0);
        __tsan_mutex_post_lock(&state.mutex, 0, 0);
    }
#endif
}

int lockWithin(SemState& state, ULONG timeout) {
    if (timeout == SEM_INDEFINITE_WAIT) return pthread_mutex_lock(&state.mutex);
    if (timeout == SEM_IMMEDIATE_RETURN) return pthread_mutex_trylock(&state.mutex);
    timespec deadline = realtimeDeadline(timeout);
    return pthread_mutex_timedlock(&state.mutex, &deadline);
}

} // namespace

APIRET DosCreateMutexSem(PCSZ name, HMTX* phmtx, ULONG attributes, BOOL owned) {
    DosCritSecGate();
    return dos::createSem(SemKind::Mutex, attributes, name, phmtx, [owned](SemState& state, bool shared) {
        initMutex(state, shared);
        // The handle is not yet handed out, so nobody can compete for this lock and it does not
        // wait.
        if (owned && pthread_mutex_lock(&state.mutex) == 0) becomeOwner(state);
    });
}

APIRET DosOpenMutexSem(PCSZ name, HMTX* phmtx) {
    DosCritSecGate();
    return dos::openSem(SemKind::Mutex, name, phmtx);
}

APIRET DosCloseMutexSem(HMTX hmtx) {
    DosCritSecGate();
    return dos::closeSem(SemKind::Mutex, hmtx);
}

APIRET DosRequestMutexSem(HMTX hmtx, ULONG timeout) {
    DosCritSecGate();
    std::shared_ptr<Sem> sem = dos::findSem(SemKind::Mutex, hmtx);
    if (!sem) return ERROR_INVALID_HANDLE;
    SemState& state = *sem->state;
    if (ownedByCaller(state)) {
        if (state.depth >= maxRequests) return ERROR_TOO_MANY_SEM_REQUESTS;
        ++state.depth;
        return NO_ERROR;
    }
    dos::WaitScope waiting(*sem);
    int rc = lockWithin(state, timeout);
    if (rc == EOWNERDEAD) {
        // The owner fields still name the dead owner here, since becomeOwner runs later.
        if (timeout != SEM_INDEFINITE_WAIT) noteHandOver(state, state.ownerPid);
        // EOWNERDEAD means the caller already holds the lock. Without this call the next unlock
        // would make the mutex permanently unusable.
        rc = pthread_mutex_consistent(&state.mutex);
    }
    if (rc == EBUSY || rc == ETIMEDOUT) return ERROR_TIMEOUT;
    if (rc != 0) return ERROR_INVALID_HANDLE;
    becomeOwner(state);
    return NO_ERROR;
}

APIRET DosReleaseMutexSem(HMTX hmtx) {
    DosCritSecGate();
    std::shared_ptr<Sem> sem = dos::findSem(SemKind::Mutex, hmtx);
    if (!sem) return ERROR_INVALID_HANDLE;
    SemState& state = *sem->state;
    if (!ownedByCaller(state)) return ERROR_NOT_OWNER;
    if (--state.depth > 0) return NO_ERROR;
    // The owner is cleared while the mutex is still held. After the unlock another thread may
    // already have entered its ids, and clearing then would wipe them out. Inner releases return
    // above: depth 3 becomes 2 and nothing is unlocked.
    state.ownerTid = 0;
    state.ownerPid = 0;
    pthread_mutex_unlock(&state.mutex);
    dos::wakeSleepers(*sem);
    return NO_ERROR;
}
