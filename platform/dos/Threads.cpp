// Threads and the process. Thread ids are ours: 1 is the process's first thread, others count
// up from 2 and map to the system thread for joining and for priority changes.
#include "platform/dos/CritSec.h"
#include "platform/dos/Dos.h"

#include <limits.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <time.h>
#include <vector>

namespace {

constexpr LONG maxPriorityDelta = 31;
constexpr int niceRange = 20;

// Shared by the table and the new thread's Start, so it lasts until both have let go. systemId is
// valid only once `started` is true; both are written under Threads::lock.
struct ThreadRecord {
    pthread_t thread{};
    pid_t systemId = 0;
    bool started = false;
};

struct Threads {
    std::mutex lock;
    std::condition_variable changed;
    std::map<TID, std::shared_ptr<ThreadRecord>> byId;
    TID next = 2;
};

Threads& threads() {
    static Threads instance;
    return instance;
}

struct Start {
    PFNTHREAD entry;
    ULONG argument;
    std::shared_ptr<ThreadRecord> record;
};

// Takes over the Start passed by DosCreateThread. The lock is held there until the table entry and
// *ptid are written, so `entry` begins only after both. The system id is noted here because gettid
// reports only the calling thread.
void* runThread(void* raw) {
    std::unique_ptr<Start> start(static_cast<Start*>(raw));
    {
        std::lock_guard guard(threads().lock);
        start->record->systemId = gettid();
        start->record->started = true;
    }
    threads().changed.notify_all();
    start->entry(start->argument);
    return nullptr;
}

// Raises the request to the system's minimum and rounds it up to pages: with 4096-byte pages and a
// minimum of 16384, 20000 becomes 20480 and 0 becomes 16384.
std::size_t stackSize(ULONG requested) {
    std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    std::size_t size = std::max<std::size_t>(requested, PTHREAD_STACK_MIN);
    return (size + page - 1) / page * page;
}

std::shared_ptr<ThreadRecord> findThread(TID tid) {
    std::lock_guard guard(threads().lock);
    auto found = threads().byId.find(tid);
    return found == threads().byId.end() ? nullptr : found->second;
}

// PM's deltas span -31..31 within a class; the nice scale spans 20 steps each way.
int niceChange(LONG delta) {
    // A higher delta means a lower nice value. The division truncates toward zero: 31 gives -620 /
    // 31 = -20, 10 gives -200 / 31 = -6, and 1 gives 0, no change.
    return -(delta * niceRange) / maxPriorityDelta;
}

// Id 0 is the calling thread; a result of 0 means the id is unknown.
pid_t systemThreadOf(ULONG id) {
    if (id == 0) return gettid();
    std::unique_lock guard(threads().lock);
    auto found = threads().byId.find(id);
    if (found == threads().byId.end()) return 0;
    std::shared_ptr<ThreadRecord> record = found->second;
    // A thread just created may not have noted its system id yet. The wait releases the lock,
    // which that thread needs to do so.
    threads().changed.wait(guard, [&] { return record->started; });
    return record->systemId;
}

} // namespace

APIRET DosCreateThread(TID* ptid, PFNTHREAD entry, ULONG argument, ULONG flags, ULONG cbStack) {
    DosCritSecGate();
    if (!ptid || !entry || flags != CREATE_READY) return ERROR_INVALID_PARAMETER;
    auto record = std::make_shared<ThreadRecord>();
    auto start = std::make_unique<Start>(Start{entry, argument, record});
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, stackSize(cbStack));
    // Held from before the creation until *ptid is set: the new thread stops at this lock in
    // runThread, so it cannot free its Start before release() below.
    std::lock_guard guard(threads().lock);
    int rc = pthread_create(&record->thread, &attributes, runThread, start.get());
    pthread_attr_destroy(&attributes);
    if (rc != 0) return ERROR_NOT_ENOUGH_MEMORY;
    start.release(); // the thread owns it now
    TID tid = threads().next++;
    threads().byId.emplace(tid, record);
    *ptid = tid;
    return NO_ERROR;
}

APIRET DosWaitThread(TID* ptid, ULONG option) {
    DosCritSecGate();
    if (!ptid || (option != DCWW_WAIT && option != DCWW_NOWAIT)) return ERROR_INVALID_PARAMETER;
    // The join runs without the table lock, so other threads can be created and found during a
    // long wait. The entry goes only after a successful join; a thread still running keeps its id
    // and can be waited for again.
    std::shared_ptr<ThreadRecord> record = findThread(*ptid);
    if (!record || pthread_equal(record->thread, pthread_self())) return ERROR_INVALID_THREADID;
    int rc = option == DCWW_WAIT ? pthread_join(record->thread, nullptr)
                                 : pthread_tryjoin_np(record->thread, nullptr);
    if (rc == EBUSY) return ERROR_THREAD_NOT_TERMINATED;
    if (rc != 0) return ERROR_INVALID_THREADID;
    std::lock_guard guard(threads().lock);
    threads().byId.erase(*ptid);
    return NO_ERROR;
}

APIRET DosSetPriority(ULONG scope, ULONG priorityClass, LONG delta, ULONG id) {
    DosCritSecGate();
    if (scope != PRTYS_THREAD) return ERROR_INVALID_SCOPE;
    if (priorityClass != PRTYC_NOCHANGE && priorityClass != PRTYC_REGULAR) return ERROR_INVALID_PCLASS;
    if (delta < -maxPriorityDelta || delta > maxPriorityDelta) return ERROR_INVALID_PDELTA;
    pid_t target = systemThreadOf(id);
    if (target == 0) return ERROR_INVALID_THREADID;
    // -1 is also a valid nice value, so only errno, cleared first, tells a failure.
    errno = 0;
    int current = getpriority(PRIO_PROCESS, static_cast<id_t>(target));
    if (current == -1 && errno != 0) return ERROR_INVALID_THREADID;
    int wanted = std::clamp(current + niceChange(delta), -niceRange, niceRange - 1);
    // Raising the priority needs a privilege a desktop user rarely has; the change is best effort.
    setpriority(PRIO_PROCESS, static_cast<id_t>(target), wanted);
    return NO_ERROR;
}

APIRET DosSleep(ULONG milliseconds) {
    DosCritSecGate();
    if (milliseconds == 0) {
        sched_yield();
        return NO_ERROR;
    }
    timespec left{static_cast<time_t>(milliseconds / 1000),
                  static_cast<long>(milliseconds % 1000) * 1000000L};
    // nanosleep writes the unslept time back to `left`, so after a signal only the rest is slept.
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
    return NO_ERROR;
}

namespace {

struct ExitList {
    std::mutex lock;
    std::vector<PFNEXITLIST> routines;
};

ExitList& exitList() {
    static ExitList instance;
    return instance;
}

// The list is emptied under the lock and run outside it, so a routine may call DosExitList without
// deadlock. One that calls DosExit finds an empty list and does not start the routines again.
void runExitList() {
    std::vector<PFNEXITLIST> routines;
    {
        std::lock_guard guard(exitList().lock);
        routines.swap(exitList().routines);
    }
    for (PFNEXITLIST routine : routines)
        routine(TC_EXIT);
}

} // namespace

APIRET DosExitList(ULONG orderCode, PFNEXITLIST routine) {
    DosCritSecGate();
    if (!routine) return ERROR_INVALID_PARAMETER;
    std::lock_guard guard(exitList().lock);
    auto& routines = exitList().routines;
    switch (orderCode) {
    case EXLST_ADD: routines.push_back(routine); return NO_ERROR;
    case EXLST_REMOVE: std::erase(routines, routine); return NO_ERROR;
    default: return ERROR_INVALID_PARAMETER;
    }
}

void DosExit(ULONG action, ULONG result) {
    DosCritSecGate();
    // On Linux the first thread's id equals the process id, so EXIT_THREAD from it ends the whole
    // process. Other threads end alone, and `result` is dropped.
    if (action == EXIT_THREAD && getpid() != gettid()) pthread_exit(nullptr);
    runExitList();
    // Other threads may still be running: leave without running static destructors under them.
    std::fflush(nullptr);
    _exit(static_cast<int>(result));
}

APIRET DosQueryExecutablePath(ULONG cb, PCH buffer) {
    DosCritSecGate();
    if (!buffer || cb == 0) return ERROR_INVALID_PARAMETER;
    char path[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    if (length < 0) return ERROR_FILE_NOT_FOUND;
    // readlink adds no terminator; one byte of cb is kept for it, and a longer path is cut off
    // without an error.
    std::size_t copied = std::min<std::size_t>(static_cast<std::size_t>(length), cb - 1);
    std::memcpy(buffer, path, copied);
    buffer[copied] = '\0';
    return NO_ERROR;
}
