// The process-wide critical section. The gate's fast path is one atomic load, so platform calls
// cost nothing extra while nobody holds the section.
#include "platform/dos/CritSec.h"
#include "platform/dos/Dos.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// held mirrors depth > 0 for the gate's unlocked look; owner and depth are read and written only
// under lock.
struct CritSec {
    std::atomic<bool> held{false};
    std::mutex lock;
    std::condition_variable released;
    std::thread::id owner;
    unsigned depth = 0;
};

CritSec& critSec() {
    static CritSec section;
    return section;
}

// The caller must hold section.lock; the owner itself gets false, so it can enter again.
bool heldByOther(const CritSec& section) {
    return section.depth > 0 && section.owner != std::this_thread::get_id();
}

} // namespace

void DosCritSecGate() {
    CritSec& section = critSec();
    if (!section.held.load(std::memory_order_acquire)) return;
    std::unique_lock guard(section.lock);
    // The flag says only that some thread holds the section; whether it is this one is checked
    // under the lock.
    section.released.wait(guard, [&] { return !heldByOther(section); });
}

APIRET DosEnterCritSec() {
    CritSec& section = critSec();
    std::unique_lock guard(section.lock);
    section.released.wait(guard, [&] { return !heldByOther(section); });
    section.owner = std::this_thread::get_id();
    // Entries nest: after two, the first exit leaves depth 1 and other threads still wait.
    ++section.depth;
    section.held.store(true, std::memory_order_release);
    return NO_ERROR;
}

APIRET DosExitCritSec() {
    CritSec& section = critSec();
    std::lock_guard guard(section.lock);
    if (section.depth == 0 || section.owner != std::this_thread::get_id()) return ERROR_CRITSEC_UNDERFLOW;
    if (--section.depth > 0) return NO_ERROR;
    section.owner = std::thread::id();
    section.held.store(false, std::memory_order_release);
    // Threads waiting at the gate may all go on, so waking just one could leave others asleep.
    section.released.notify_all();
    return NO_ERROR;
}
