// Handle values: private semaphores count up from 1 with the top bit clear; shared ones are
// random with the top bit set and claimed by creating their object exclusively, so no two
// processes of the user can hand out the same shared handle.
#include "platform/dos/SemTable.h"
#include "platform/dos/Dos.h"

#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace dos {

namespace {

// Keeps the process's map from handle to semaphore. createSem builds a Sem, prepares its state and
// enters it in the map; findSem and openSem look it up, and closeSem counts the opens down until
// the last one drops the entry. One mutex guards the map and the counter for private handles,
// while file work for shared semaphores runs outside it. A shared handle unknown here is looked
// for as a user object and added to the map when its magic and kind fit. The final cleanup runs in
// the Sem destructor, once the last shared_ptr is gone.
constexpr std::uint32_t semMagic = 0x4D534D31; // "MSM1"
constexpr LHANDLE sharedBit = 0x80000000u;
constexpr int handleAttempts = 64;

struct Table {
    std::mutex lock;
    std::unordered_map<LHANDLE, std::shared_ptr<Sem>> sems;
    LHANDLE nextPrivate = 1;
};

Table& table() {
    static Table instance;
    return instance;
}

// A mutex closed while a thread of this process owns it stays in memory: the owner's robust list
// still points into it.
void keepForever(std::unique_ptr<SemState> state) {
    static std::mutex lock;
    // Growing the vector moves only the pointers, so each SemState stays at the address the robust
    // list holds.
    static std::vector<std::unique_ptr<SemState>> kept;
    std::lock_guard guard(lock);
    kept.push_back(std::move(state));
}

std::string handleKey(LHANDLE handle) {
    // Eight hex digits and the terminator: handle 0x8000002a gives "8000002a".
    char key[9];
    std::snprintf(key, sizeof key, "%08x", handle);
    return key;
}

LHANDLE randomSharedHandle() {
    LHANDLE value = 0;
    // A failed or short read is repeated, so a partly filled value is never used.
    while (getrandom(&value, sizeof value, 0) != sizeof value) {
    }
    return value | sharedBit;
}

// One page per shared semaphore. Creator and opener must use the same length, because
// mapUserObject refuses an object smaller than the size asked for.
std::size_t objectSize() {
    return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

// The caller holds t.lock. After 0x7fffffff the mask turns the next value into 0, which the loop
// skips, so counting goes on from 1 past the handles still open.
LHANDLE allocatePrivateHandle(Table& t) {
    while (t.sems.contains(t.nextPrivate) || t.nextPrivate == 0)
        t.nextPrivate = (t.nextPrivate + 1) & ~sharedBit;
    LHANDLE handle = t.nextPrivate;
    t.nextPrivate = (t.nextPrivate + 1) & ~sharedBit;
    return handle;
}

void prepareState(SemState& state, SemKind kind, bool shared,
                  const std::function<void(SemState&, bool)>& init) {
    state.kind = kind;
    init(state, shared);
    // Stored last with release order: whoever reads this magic with acquire order also sees the
    // kind and everything init wrote.
    state.magic.store(semMagic, std::memory_order_release);
}

std::shared_ptr<Sem> createPrivate(SemKind kind, const std::function<void(SemState&, bool)>& init) {
    auto sem = std::make_shared<Sem>(kind, false);
    sem->privateState = std::make_unique<SemState>();
    sem->state = sem->privateState.get();
    prepareState(*sem->state, kind, false, init);
    return sem;
}

std::shared_ptr<Sem> createShared(SemKind kind, const std::function<void(SemState&, bool)>& init,
                                  LHANDLE& handle) {
    // Clears objects and half-made temporaries of ended processes before a new one is added.
    sweepDeadUserObjects("sem");
    sweepDeadUserObjects("new");
    for (int attempt = 0; attempt < handleAttempts; ++attempt) {
        handle = randomSharedHandle();
        auto sem = std::make_shared<Sem>(kind, true);
        sem->path = userObjectPath("sem", handleKey(handle));
        int error = 0;
        // createUserObject runs this on the temporary file, before the object gets its final name;
        // the mapping stays in sem after the call.
        auto prepare = [&](int fd) {
            sem->mapping = mapUserObject(fd, objectSize(), true, error);
            if (!sem->mapping.base()) return false;
            return sem->mapping.base() != nullptr;
        };
        sem->creatorLock = createUserObject(sem->path, objectSize(), prepare, error);
        if (sem->creatorLock) {
            // Ready before its handle is handed out, which is the only way to reach it.
            sem->state = std::construct_at(static_cast<SemState*>(sem->mapping.base()));
            prepareState(*sem->state, kind, true, init);
            return sem;
        }
        // Only a name already taken is worth another random handle; other errors would come back
        // on each attempt.
        if (error != EEXIST) break;
    }
    return nullptr;
}

// The object of the handle, from whichever of the user's places holds it.
Fd openSharedObject(LHANDLE handle) {
    for (const std::string& path : userObjectPaths("sem", handleKey(handle))) {
        int error = 0;
        if (Fd fd = openUserObject(path, true, error)) return fd;
    }
    return Fd();
}

std::shared_ptr<Sem> openShared(SemKind kind, LHANDLE handle) {
    auto sem = std::make_shared<Sem>(kind, true);
    int error = 0;
    Fd fd = openSharedObject(handle);
    if (!fd) return nullptr;
    sem->mapping = mapUserObject(fd.get(), objectSize(), true, error);
    if (!sem->mapping.base()) return nullptr;
    sem->state = static_cast<SemState*>(sem->mapping.base());
    // The handle may name an object that is not ready or is of the other kind; an event's handle
    // opened as a mutex ends here.
    if (sem->state->magic.load(std::memory_order_acquire) != semMagic || sem->state->kind != kind)
        return nullptr;
    return sem;
}

} // namespace

Sem::~Sem() {
    if (!state) return;
    // ownerPid tells whether a thread of this process still holds the mutex; if so, its memory
    // must outlive this Sem.
    bool ownedHere = kind == SemKind::Mutex && state->ownerPid.load() == static_cast<std::uint32_t>(getpid());
    if (ownedHere) {
        // Gives up the mapping without unmapping it, for a shared mutex whose page the owner's
        // robust list still needs.
        mapping.leak();
        if (privateState) keepForever(std::move(privateState));
    } else if (!shared && kind == SemKind::Mutex) {
        // Only private mutexes are destroyed; a shared one may still be in use in another process.
        pthread_mutex_destroy(&state->mutex);
    }
    // Runs while creatorLock is still open, as members are destroyed after this body. Other
    // processes keep their mappings, but the handle can no longer be opened anew.
    if (creatorLock) removeUserObject(path, creatorLock.get());
}

APIRET createSem(SemKind kind, ULONG attributes, PCSZ name, LHANDLE* handle,
                 const std::function<void(SemState&, bool)>& init) {
    if (!handle || (attributes & ~DC_SEM_SHARED) != 0) return ERROR_INVALID_PARAMETER;
    if (name) return ERROR_INVALID_NAME;
    bool shared = (attributes & DC_SEM_SHARED) != 0;
    LHANDLE value = 0;
    std::shared_ptr<Sem> sem = shared ? createShared(kind, init, value) : createPrivate(kind, init);
    if (!sem) return ERROR_NOT_ENOUGH_MEMORY;
    Table& t = table();
    std::lock_guard guard(t.lock);
    // Chosen under the same lock as the insertion below, so two threads cannot get the same
    // number.
    if (!shared) value = allocatePrivateHandle(t);
    t.sems.emplace(value, std::move(sem));
    *handle = value;
    return NO_ERROR;
}

APIRET openSem(SemKind kind, PCSZ name, LHANDLE* handle) {
    if (!handle) return ERROR_INVALID_PARAMETER;
    if (name) return ERROR_INVALID_NAME;
    Table& t = table();
    {
        // A handle already open here only gains a count. The lock ends with this block, so the
        // file calls of openShared do not hold up other threads.
        std::lock_guard guard(t.lock);
        auto found = t.sems.find(*handle);
        if (found != t.sems.end()) {
            if (found->second->kind != kind) return ERROR_INVALID_HANDLE;
            ++found->second->opens;
            return NO_ERROR;
        }
    }
    if ((*handle & sharedBit) == 0) return ERROR_INVALID_HANDLE;
    std::shared_ptr<Sem> sem = openShared(kind, *handle);
    if (!sem) return ERROR_INVALID_HANDLE;
    std::lock_guard guard(t.lock);
    auto [entry, added] = t.sems.emplace(*handle, std::move(sem));
    // Another thread may have opened the same handle while the lock was free; its entry stays and
    // counts this open too.
    if (!added) ++entry->second->opens;
    return NO_ERROR;
}

APIRET closeSem(SemKind kind, LHANDLE handle) {
    Table& t = table();
    // Declared before the guard so that it is destroyed after it: the destructor's unmapping and
    // unlinking run with the table unlocked.
    std::shared_ptr<Sem> last;
    std::lock_guard guard(t.lock);
    auto found = t.sems.find(handle);
    if (found == t.sems.end() || found->second->kind != kind) return ERROR_INVALID_HANDLE;
    if (found->second->waiters > 0) return ERROR_SEM_BUSY;
    // A semaphore created and then opened once more has opens 2: the first close leaves 1, the
    // second removes the entry.
    if (--found->second->opens == 0) {
        last = std::move(found->second);
        t.sems.erase(found);
    }
    return NO_ERROR;
}

std::shared_ptr<Sem> findSem(SemKind kind, LHANDLE handle) {
    Table& t = table();
    std::lock_guard guard(t.lock);
    auto found = t.sems.find(handle);
    if (found == t.sems.end() || found->second->kind != kind) return nullptr;
    // The caller's copy keeps the Sem alive even if another thread closes the handle straight
    // after.
    return found->second;
}

} // namespace dos
