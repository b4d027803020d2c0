/*
 * Tests a critical section that nests for its holder and stops other threads, both at the gate and
 * on entering. The test thread takes the section, and a second thread publishes its id and then
 * blocks. The tests wait until that thread is seen sleeping on a futex before they leave the
 * section, so they do not depend on guessed delays for the blocking itself.
 */
#include "platform/dos/CritSec.h"
#include "platform/dos/Dos.h"

#include "tests/support/Blocked.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Starts a thread that passes the gate and records that it got through.
struct GateProbe {
    // Both atomics are declared before the thread because members are initialised in order and the
    // thread writes to them as soon as it starts.
    std::atomic<bool> passed{false};
    std::atomic<pid_t> tid{0};
    std::thread thread{[this] {
        tid = CurrentThreadId();
        DosCritSecGate();
        passed = true;
    }};
    // The thread sleeps at the gate (it only sleeps there once its id is known).
    bool waiting() const { return tid && BlockedOnFutex(tid) && !passed; }
    ~GateProbe() {
        if (thread.joinable()) thread.join();
    }
};

TEST(CritSec, OtherThreadsWaitAtTheGateUntilTheLastExit) {
    ASSERT_EQ(DosEnterCritSec(), NO_ERROR);
    ASSERT_EQ(DosEnterCritSec(), NO_ERROR);
    DosCritSecGate(); // the holder passes through its own section
    GateProbe probe;
    EXPECT_TRUE(Eventually([&] { return probe.waiting(); })) << "the other thread stops at the gate";
    ASSERT_EQ(DosExitCritSec(), NO_ERROR);
    // Two enters and one exit leave a depth of one, so the gate has to stay shut for the whole 100
    // ms.
    EXPECT_FALSE(Eventually([&] { return probe.passed.load(); }, 100ms)) << "nested enters count";
    ASSERT_EQ(DosExitCritSec(), NO_ERROR);
    probe.thread.join();
    EXPECT_TRUE(probe.passed);
}

TEST(CritSec, ExitWithoutEnterIsRefused) {
    EXPECT_EQ(DosExitCritSec(), ERROR_CRITSEC_UNDERFLOW);
    ASSERT_EQ(DosEnterCritSec(), NO_ERROR);
    APIRET fromOther = NO_ERROR;
    // The join comes before the result is read, so a plain variable is enough.
    std::thread([&] { fromOther = DosExitCritSec(); }).join();
    EXPECT_EQ(fromOther, ERROR_CRITSEC_UNDERFLOW) << "only the holder leaves the section";
    EXPECT_EQ(DosExitCritSec(), NO_ERROR);
}

TEST(CritSec, AnotherThreadsEnterWaitsForTheHolder) {
    ASSERT_EQ(DosEnterCritSec(), NO_ERROR);
    std::atomic<bool> entered{false};
    std::atomic<pid_t> tid{0};
    std::thread other([&] {
        tid = CurrentThreadId();
        DosEnterCritSec();
        entered = true;
        DosExitCritSec();
    });
    EXPECT_TRUE(Eventually([&] { return tid && BlockedOnFutex(tid); })) << "the other thread waits to enter";
    EXPECT_FALSE(entered);
    ASSERT_EQ(DosExitCritSec(), NO_ERROR);
    other.join();
    EXPECT_TRUE(entered);
}

} // namespace
