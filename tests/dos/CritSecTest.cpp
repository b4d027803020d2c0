#include "platform/dos/CritSec.h"
#include "platform/dos/Dos.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Starts a thread that passes the gate and records that it got through.
struct GateProbe {
    std::atomic<bool> passed{false};
    std::thread thread{[this] {
        DosCritSecGate();
        passed = true;
    }};
    ~GateProbe() {
        if (thread.joinable()) thread.join();
    }
};

TEST(CritSec, OtherThreadsWaitAtTheGateUntilTheLastExit) {
    ASSERT_EQ(DosEnterCritSec(), NO_ERROR);
    ASSERT_EQ(DosEnterCritSec(), NO_ERROR);
    DosCritSecGate(); // the holder passes through its own section
    GateProbe probe;
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(probe.passed);
    ASSERT_EQ(DosExitCritSec(), NO_ERROR);
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(probe.passed) << "nested enters count";
    ASSERT_EQ(DosExitCritSec(), NO_ERROR);
    probe.thread.join();
    EXPECT_TRUE(probe.passed);
}

TEST(CritSec, ExitWithoutEnterIsRefused) {
    EXPECT_EQ(DosExitCritSec(), ERROR_CRITSEC_UNDERFLOW);
    ASSERT_EQ(DosEnterCritSec(), NO_ERROR);
    APIRET fromOther = NO_ERROR;
    std::thread([&] { fromOther = DosExitCritSec(); }).join();
    EXPECT_EQ(fromOther, ERROR_CRITSEC_UNDERFLOW) << "only the holder leaves the section";
    EXPECT_EQ(DosExitCritSec(), NO_ERROR);
}

TEST(CritSec, AnotherThreadsEnterWaitsForTheHolder) {
    ASSERT_EQ(DosEnterCritSec(), NO_ERROR);
    std::atomic<bool> entered{false};
    std::thread other([&] {
        DosEnterCritSec();
        entered = true;
        DosExitCritSec();
    });
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(entered);
    ASSERT_EQ(DosExitCritSec(), NO_ERROR);
    other.join();
    EXPECT_TRUE(entered);
}

} // namespace
