// A wait on one semaphore that another thread of the process can cut short: the window layer's
// waits that also end when a message arrives. The sleeper is woken by a release of the mutex, a
// post of the event (from any process of the user) or interrupt(), never by a clock.
#pragma once

#include "platform/dos/SemTable.h"

namespace dos {

class SemWait {
public:
    SemWait(SemKind kind, LHANDLE handle);
    SemWait(const SemWait&) = delete;
    SemWait& operator=(const SemWait&) = delete;

    bool valid() const { return sem_ != nullptr; }
    // The wake count now: taken before looking at what the wait is for, then handed to sleep().
    std::uint32_t ticket() const;
    // Sleeps until a wake that came after the ticket was taken.
    void sleep(std::uint32_t ticket);
    // Any thread: ends the sleep (and any other sleep on the same semaphore, which looks again).
    void interrupt();

private:
    std::shared_ptr<Sem> sem_;
    std::optional<WaitScope> scope_;
};

// Wakes the sleepers of SemWait on this semaphore: called after each release and each post.
void wakeSleepers(Sem& sem);

} // namespace dos
