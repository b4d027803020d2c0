// The wake count is a futex word of the semaphore's state, so a release or a post in another
// process wakes the sleeper as well as an interrupt in this one.
#include "platform/dos/SemWait.h"

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <climits>

namespace dos {
namespace {

std::uint32_t* wakeWord(SemState& state) {
    return reinterpret_cast<std::uint32_t*>(&state.wakes);
}

int futexOp(const Sem& sem, int op) {
    return sem.shared ? op : op | FUTEX_PRIVATE_FLAG;
}

} // namespace

SemWait::SemWait(SemKind kind, LHANDLE handle) : sem_(findSem(kind, handle)) {
    if (sem_) scope_.emplace(*sem_);
}

std::uint32_t SemWait::ticket() const {
    return sem_->state->wakes.load();
}

void SemWait::sleep(std::uint32_t ticket) {
    SemState& state = *sem_->state;
    ++state.sleepers;
    syscall(SYS_futex, wakeWord(state), futexOp(*sem_, FUTEX_WAIT), ticket, nullptr);
    --state.sleepers;
}

void SemWait::interrupt() {
    wakeSleepers(*sem_);
}

void wakeSleepers(Sem& sem) {
    SemState& state = *sem.state;
    ++state.wakes;
    if (state.sleepers.load() != 0)
        syscall(SYS_futex, wakeWord(state), futexOp(sem, FUTEX_WAKE), INT_MAX, nullptr);
}

} // namespace dos
