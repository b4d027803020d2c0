/*
 * Turns a wait in milliseconds into a fixed point on the monotonic clock and tells how much of it
 * is left, so repeated waits can share one deadline.
 */
#include "platform/dos/Timeout.h"
#include "platform/dos/Dos.h"

namespace dos {

namespace {

constexpr long nanosPerSecond = 1000000000L;

} // namespace

Deadline::Deadline(ULONG milliseconds) : indefinite_(milliseconds == SEM_INDEFINITE_WAIT) {
    clock_gettime(CLOCK_MONOTONIC, &at_);
    at_.tv_sec += milliseconds / 1000;
    at_.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
    // One carry is enough, as both parts are below a second: 700000000 + 500000000 ns becomes 1 s
    // and 200000000 ns.
    if (at_.tv_nsec >= nanosPerSecond) {
        at_.tv_sec += 1;
        at_.tv_nsec -= nanosPerSecond;
    }
}

std::optional<timespec> Deadline::remaining() const {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    timespec left{at_.tv_sec - now.tv_sec, at_.tv_nsec - now.tv_nsec};
    // Borrows a second: 5.2 s minus 3.7 s gives 2 s and -500000000 ns, which becomes 1 s and
    // 500000000 ns.
    if (left.tv_nsec < 0) {
        left.tv_sec -= 1;
        left.tv_nsec += nanosPerSecond;
    }
    if (left.tv_sec < 0 || (left.tv_sec == 0 && left.tv_nsec == 0)) return std::nullopt;
    return left;
}

} // namespace dos
