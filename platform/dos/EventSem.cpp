// Manual-reset event semaphores: a post count that waiters sleep on as a futex. No lock is held
// while waiting, so a waiter that dies in another process leaves nothing behind.
#include "platform/dos/CritSec.h"
#include "platform/dos/Dos.h"
#include "platform/dos/SemTable.h"
#include "platform/dos/SemWait.h"
#include "platform/dos/Timeout.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>

using dos::Sem;
using dos::SemKind;
using dos::SemState;

namespace {

// A count that reaches 65535 stays there. If it wrapped to 0, waiters would read a posted
// semaphore as reset.
constexpr std::uint32_t maxPosts = 0xFFFF;

std::uint32_t* futexWord(SemState& state) {
    return reinterpret_cast<std::uint32_t*>(&state.posts);
}

// Waker and waiter must use the same flag, or the wake finds nobody. The private form is matched
// by this process's addresses, which does not work for a word that several processes map.
int futexOp(const Sem& sem, int op) {
    return sem.shared ? op : op | FUTEX_PRIVATE_FLAG;
}

void wakeAll(Sem& sem) {
    syscall(SYS_futex, futexWord(*sem.state), futexOp(sem, FUTEX_WAKE), INT_MAX, nullptr);
}

// The kernel compares the word with 0 before sleeping, so a post that lands between the caller's
// load and this call makes it return at once instead of being missed. The result can be ignored
// because DosWaitEventSem reads the count again.
void sleepWhileReset(Sem& sem, const timespec* limit) {
    syscall(SYS_futex, futexWord(*sem.state), futexOp(sem, FUTEX_WAIT), 0u, limit);
}

// Counts one post, saturating; returns the count before it.
std::uint32_t countPost(SemState& state) {
    std::uint32_t before = state.posts.load();
    while (!state.posts.compare_exchange_weak(before, before < maxPosts ? before + 1 : before)) {
    }
    return before;
}

} // namespace

APIRET DosCreateEventSem(PCSZ name, HEV* phev, ULONG attributes, BOOL posted) {
    DosCritSecGate();
    return dos::createSem(SemKind::Event, attributes, name, phev,
                          [posted](SemState& state, bool) { state.posts.store(posted ? 1 : 0); });
}

APIRET DosOpenEventSem(PCSZ name, HEV* phev) {
    DosCritSecGate();
    return dos::openSem(SemKind::Event, name, phev);
}

APIRET DosCloseEventSem(HEV hev) {
    DosCritSecGate();
    return dos::closeSem(SemKind::Event, hev);
}

APIRET DosPostEventSem(HEV hev) {
    DosCritSecGate();
    std::shared_ptr<Sem> sem = dos::findSem(SemKind::Event, hev);
    if (!sem) return ERROR_INVALID_HANDLE;
    // Waiters sleep only while the count is 0, so only the post from 0 to 1 has to wake them. A
    // post at 3 still raises the count to 4 but reports ERROR_ALREADY_POSTED.
    std::uint32_t before = countPost(*sem->state);
    if (before != 0) return ERROR_ALREADY_POSTED;
    wakeAll(*sem);
    dos::wakeSleepers(*sem);
    return NO_ERROR;
}

APIRET DosResetEventSem(HEV hev, ULONG* postCount) {
    DosCritSecGate();
    std::shared_ptr<Sem> sem = dos::findSem(SemKind::Event, hev);
    if (!sem) return ERROR_INVALID_HANDLE;
    // A single exchange reads and clears, so no post can fall between the two and go unreported.
    std::uint32_t before = sem->state->posts.exchange(0);
    if (postCount) *postCount = before;
    return before == 0 ? ERROR_ALREADY_RESET : NO_ERROR;
}

APIRET DosQueryEventSem(HEV hev, ULONG* postCount) {
    DosCritSecGate();
    if (!postCount) return ERROR_INVALID_PARAMETER;
    std::shared_ptr<Sem> sem = dos::findSem(SemKind::Event, hev);
    if (!sem) return ERROR_INVALID_HANDLE;
    *postCount = sem->state->posts.load();
    return NO_ERROR;
}

APIRET DosWaitEventSem(HEV hev, ULONG timeout) {
    DosCritSecGate();
    std::shared_ptr<Sem> sem = dos::findSem(SemKind::Event, hev);
    if (!sem) return ERROR_INVALID_HANDLE;
    dos::WaitScope waiting(*sem);
    dos::Deadline deadline(timeout);
    // The deadline is fixed once and the time left is taken anew after each wake, so early wakes
    // do not lengthen the wait. The count is read before the time, so a post seen at the limit
    // wins over ERROR_TIMEOUT.
    while (sem->state->posts.load() == 0) {
        if (deadline.indefinite()) {
            sleepWhileReset(*sem, nullptr);
            continue;
        }
        std::optional<timespec> left = deadline.remaining();
        if (!left) return ERROR_TIMEOUT;
        sleepWhileReset(*sem, &*left);
    }
    return NO_ERROR;
}
