/*
 * Checks event and mutex semaphores within one process, each fixture running its tests once with
 * private and once with shared semaphores. Events are tested for staying posted, counting posts
 * and releasing several waiters; mutexes for ownership, nesting and hand-over when a thread ends.
 * Short-lived second threads play the other party, and they are joined before their results are
 * read. A last test covers the checks on handles that are closed or of the wrong kind.
 */
#include "platform/dos/Dos.h"

#include "tests/support/Blocked.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

class EventSem : public ::testing::TestWithParam<ULONG> {
protected:
    void SetUp() override { ASSERT_EQ(DosCreateEventSem(nullptr, &hev, GetParam(), FALSE), NO_ERROR); }
    // The close must succeed, so a test has to leave the semaphore open and without waiters.
    void TearDown() override { EXPECT_EQ(DosCloseEventSem(hev), NO_ERROR); }
    HEV hev = 0;
};

TEST_P(EventSem, StaysPostedUntilResetAndCountsPosts) {
    EXPECT_EQ(DosWaitEventSem(hev, SEM_IMMEDIATE_RETURN), ERROR_TIMEOUT);
    EXPECT_EQ(DosPostEventSem(hev), NO_ERROR);
    // The code tells that the event was posted before, yet the post still counts: the reset below
    // reports 2.
    EXPECT_EQ(DosPostEventSem(hev), ERROR_ALREADY_POSTED);
    EXPECT_EQ(DosWaitEventSem(hev, SEM_IMMEDIATE_RETURN), NO_ERROR);
    EXPECT_EQ(DosWaitEventSem(hev, SEM_INDEFINITE_WAIT), NO_ERROR) << "a wait does not reset it";
    ULONG posts = 0;
    EXPECT_EQ(DosResetEventSem(hev, &posts), NO_ERROR);
    EXPECT_EQ(posts, 2u);
    // The first reset also cleared the count, so the second one has nothing to undo and reports 0.
    EXPECT_EQ(DosResetEventSem(hev, &posts), ERROR_ALREADY_RESET);
    EXPECT_EQ(posts, 0u);
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(DosWaitEventSem(hev, 50), ERROR_TIMEOUT);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);
}

TEST_P(EventSem, OnePostReleasesEveryWaiter) {
    std::atomic<int> released{0};
    // Sized once at construction, because atomics can be neither copied nor moved when a vector
    // grows.
    std::vector<std::atomic<pid_t>> tids(4);
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i) {
        // The index is captured by value, since the loop changes it while the threads start.
        waiters.emplace_back([&, i] {
            tids[i] = CurrentThreadId();
            if (DosWaitEventSem(hev, 10000) == NO_ERROR) ++released;
        });
    }
    // The post must come after all four threads are asleep. A thread arriving later would find the
    // event already posted and prove nothing about waking.
    EXPECT_TRUE(Eventually([&] {
        for (const auto& tid : tids)
            if (!tid || !BlockedOnFutex(tid)) return false;
        return true;
    })) << "every waiter sleeps on the semaphore";
    // The refused close leaves the semaphore usable, as the post that follows shows.
    EXPECT_EQ(DosCloseEventSem(hev), ERROR_SEM_BUSY) << "closing under waiters";
    EXPECT_EQ(DosPostEventSem(hev), NO_ERROR);
    for (std::thread& t : waiters)
        t.join();
    EXPECT_EQ(released, 4);
}

INSTANTIATE_TEST_SUITE_P(PrivateAndShared, EventSem, ::testing::Values(0u, DC_SEM_SHARED));

class MutexSem : public ::testing::TestWithParam<ULONG> {
protected:
    void SetUp() override { ASSERT_EQ(DosCreateMutexSem(nullptr, &hmtx, GetParam(), FALSE), NO_ERROR); }
    void TearDown() override { EXPECT_EQ(DosCloseMutexSem(hmtx), NO_ERROR); }

    // Makes the request in a new thread and waits for that thread to end. On success the thread
    // releases the mutex again, so the caller finds the ownership as it was.
    APIRET requestFromOtherThread(ULONG timeout) {
        APIRET rc = NO_ERROR;
        std::thread([&] {
            rc = DosRequestMutexSem(hmtx, timeout);
            if (rc == NO_ERROR) DosReleaseMutexSem(hmtx);
        }).join();
        return rc;
    }

    HMTX hmtx = 0;
};

TEST_P(MutexSem, OwnerRequestsRecursivelyAndOthersTimeOut) {
    EXPECT_EQ(DosReleaseMutexSem(hmtx), ERROR_NOT_OWNER);
    ASSERT_EQ(DosRequestMutexSem(hmtx, SEM_INDEFINITE_WAIT), NO_ERROR);
    // The owner gets the mutex again without waiting, and its two requests now need two releases.
    ASSERT_EQ(DosRequestMutexSem(hmtx, SEM_IMMEDIATE_RETURN), NO_ERROR);
    EXPECT_EQ(requestFromOtherThread(SEM_IMMEDIATE_RETURN), ERROR_TIMEOUT);
    EXPECT_EQ(requestFromOtherThread(50), ERROR_TIMEOUT);
    APIRET releaseByOther = NO_ERROR;
    std::thread([&] { releaseByOther = DosReleaseMutexSem(hmtx); }).join();
    EXPECT_EQ(releaseByOther, ERROR_NOT_OWNER);
    EXPECT_EQ(DosReleaseMutexSem(hmtx), NO_ERROR);
    EXPECT_EQ(requestFromOtherThread(50), ERROR_TIMEOUT) << "one release of two requests";
    EXPECT_EQ(DosReleaseMutexSem(hmtx), NO_ERROR);
    EXPECT_EQ(requestFromOtherThread(50), NO_ERROR);
    // After two requests and two releases the count is back at zero, so a third release is
    // refused.
    EXPECT_EQ(DosReleaseMutexSem(hmtx), ERROR_NOT_OWNER);
}

TEST_P(MutexSem, AThreadThatEndsOwningItHandsItOn) {
    // The thread ends without a release. The next request must still return plain success, not a
    // special code for a lost owner.
    std::thread([&] { ASSERT_EQ(DosRequestMutexSem(hmtx, SEM_INDEFINITE_WAIT), NO_ERROR); }).join();
    EXPECT_EQ(DosRequestMutexSem(hmtx, SEM_INDEFINITE_WAIT), NO_ERROR);
    EXPECT_EQ(DosReleaseMutexSem(hmtx), NO_ERROR);
}

TEST_P(MutexSem, CreatedOwnedBelongsToTheCreator) {
    HMTX owned = 0;
    ASSERT_EQ(DosCreateMutexSem(nullptr, &owned, GetParam(), TRUE), NO_ERROR);
    APIRET rc = NO_ERROR;
    // The request has to come from another thread, because the creator already owns the mutex and
    // would simply nest.
    std::thread([&] { rc = DosRequestMutexSem(owned, 20); }).join();
    EXPECT_EQ(rc, ERROR_TIMEOUT);
    EXPECT_EQ(DosCloseMutexSem(owned), NO_ERROR) << "closing while owned, as at shutdown";
}

INSTANTIATE_TEST_SUITE_P(PrivateAndShared, MutexSem, ::testing::Values(0u, DC_SEM_SHARED));

TEST(Semaphores, HandlesAreCheckedForKindAndLife) {
    HEV hev = 0;
    HMTX hmtx = 0;
    ASSERT_EQ(DosCreateEventSem(nullptr, &hev, DC_SEM_SHARED, FALSE), NO_ERROR);
    ASSERT_EQ(DosCreateMutexSem(nullptr, &hmtx, 0, FALSE), NO_ERROR);
    EXPECT_EQ(DosPostEventSem(hmtx), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosRequestMutexSem(hev, 0), ERROR_INVALID_HANDLE);
    // The open call takes a pointer to the handle, so a copy is passed and hev itself stays
    // untouched.
    HMTX wrongKind = hev;
    EXPECT_EQ(DosOpenMutexSem(nullptr, &wrongKind), ERROR_INVALID_HANDLE);
    // The flag value is refused, and hev keeps its old handle, which the steps below go on using.
    EXPECT_EQ(DosCreateEventSem(nullptr, &hev, 0x80, FALSE), ERROR_INVALID_PARAMETER);

    // Opening the handle again in the same process adds a second reference, so it takes two closes
    // to remove the semaphore.
    HEV again = hev;
    ASSERT_EQ(DosOpenEventSem(nullptr, &again), NO_ERROR);
    EXPECT_EQ(DosCloseEventSem(hev), NO_ERROR);
    EXPECT_EQ(DosPostEventSem(hev), NO_ERROR) << "still open once";
    EXPECT_EQ(DosCloseEventSem(hev), NO_ERROR);
    EXPECT_EQ(DosCloseMutexSem(hmtx), NO_ERROR);
    // Closed handles of both kinds and the handle 0 are refused alike by event and mutex calls.
    for (LHANDLE gone : {hev, hmtx, LHANDLE{0}}) {
        EXPECT_EQ(DosPostEventSem(gone), ERROR_INVALID_HANDLE);
        EXPECT_EQ(DosWaitEventSem(gone, 0), ERROR_INVALID_HANDLE);
        EXPECT_EQ(DosReleaseMutexSem(gone), ERROR_INVALID_HANDLE);
        EXPECT_EQ(DosCloseEventSem(gone), ERROR_INVALID_HANDLE);
        EXPECT_EQ(DosCloseMutexSem(gone), ERROR_INVALID_HANDLE);
    }
    HEV reopened = hev;
    EXPECT_EQ(DosOpenEventSem(nullptr, &reopened), ERROR_INVALID_HANDLE) << "the last close removes it";
}

} // namespace
