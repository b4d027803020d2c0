// The semaphore waits of a thread with a queue: they end on the semaphore or on a posted message
// in their ranges, serve sends from other threads meanwhile and leave every other message queued.
#include <gtest/gtest.h>
#include <thread>

#include "MessageLog.h"
#include "platform/dos/Dos.h"
#include "platform/win/Win.h"

namespace {

// kOther lies one above the single message of the first range, and kSent lies between the two
// ranges, so neither may end a wait by being posted.
constexpr ULONG kWanted = WM_USER + 10, kOther = WM_USER + 11, kSent = WM_USER + 12,
                kAlsoWanted = WM_USER + 20;
// Both ends of a range are included: the first covers just kWanted, the second WM_USER + 20 to
// WM_USER + 25. The waits below pass the count 2 by hand, so it has to change with this array.
constexpr MSGRANGE kRanges[] = {{kWanted, kWanted}, {kAlsoWanted, kAlsoWanted + 5}};

// A semaphore the waiting thread does not have yet, and what gives it to it from another thread.
struct Blocker {
    const char* kind;
    std::function<LHANDLE()> create;  // on the waiting thread
    // A mutex belongs to the thread that requested it, so this has to run on the thread that later
    // calls give. An event needs no owner: being unposted is enough to block the wait.
    std::function<void(LHANDLE)> own; // on the other thread, before it lets the wait go on
    std::function<void(LHANDLE)> give;
    std::function<APIRET(HAB, LHANDLE, QMSG*)> wait;
    std::function<void(LHANDLE)> close; // on the waiting thread, after the wait
};

const Blocker kBlockers[] = {
    {"mutex",
     [] {
         HMTX h = NULLHANDLE;
         // FALSE creates it unowned; otherwise the waiting thread would already have it and the
         // wait would not block.
         DosCreateMutexSem(nullptr, &h, 0, FALSE);
         return h;
     },
     [](LHANDLE h) { DosRequestMutexSem(h, SEM_INDEFINITE_WAIT); }, [](LHANDLE h) { DosReleaseMutexSem(h); },
     [](HAB hab, LHANDLE h, QMSG* m) { return WinRequestMutexSemOrMsg(hab, h, kRanges, 2, m); },
     [](LHANDLE h) {
         // Releasing succeeds only for the owner, so NO_ERROR proves that the wait took the mutex
         // and did not merely see it free.
         EXPECT_EQ(DosReleaseMutexSem(h), NO_ERROR) << "the wait ended owning the mutex";
         DosCloseMutexSem(h);
     }},
    {"event",
     [] {
         HEV h = NULLHANDLE;
         DosCreateEventSem(nullptr, &h, 0, FALSE);
         return h;
     },
     [](LHANDLE) {}, [](LHANDLE h) { DosPostEventSem(h); },
     [](HAB hab, LHANDLE h, QMSG* m) { return WinWaitEventSemOrMsg(hab, h, kRanges, 2, m); },
     [](LHANDLE h) { DosCloseEventSem(h); }},
};

TEST_F(WinTest, SemaphoreWaitsEndOnTheSemaphoreOrOnAMessageOfTheirRanges) {
    const HWND window = recorded(HWND_OBJECT);
    MessageLog::instance().only({kWanted, kOther, kSent, kAlsoWanted});
    for (const Blocker& b : kBlockers) {
        SCOPED_TRACE(b.kind);
        MessageLog::instance().clear();
        const LHANDLE sem = b.create();
        // These two events fix the order of the threads: owned says the semaphore is blocked,
        // interrupted says the first wait has been checked and the semaphore may be given.
        HEV owned = NULLHANDLE, interrupted = NULLHANDLE;
        DosCreateEventSem(nullptr, &owned, 0, FALSE);
        DosCreateEventSem(nullptr, &interrupted, 0, FALSE);
        std::thread other([&] {
            b.own(sem);
            DosPostEventSem(owned);
            WinPostMsg(window, kOther, 0, 0);
            // This returns only once the waiting thread has run the window procedure, so kSent is
            // logged before the message that ends the wait is posted.
            EXPECT_EQ(WinSendMsg(window, kSent, 0, 0), 0u) << "sends are served during the wait";
            WinPostMsg(window, kAlsoWanted + 3, MPFROMLONG(7), 0);
            // Without this pause the semaphore could be given before the first wait ends, and that
            // wait could return NO_ERROR instead of ERROR_INTERRUPT.
            DosWaitEventSem(interrupted, SEM_INDEFINITE_WAIT);
            b.give(sem);
        });
        ASSERT_EQ(DosWaitEventSem(owned, 10000), NO_ERROR);
        QMSG m{};
        EXPECT_EQ(b.wait(hab, sem, &m), ERROR_INTERRUPT);
        EXPECT_EQ(m.msg, kAlsoWanted + 3);
        EXPECT_EQ(m.mp1, MPFROMLONG(7));
        expectSequence({{window, kSent, 0, 0}}, "during the wait");
        DosPostEventSem(interrupted);
        // kOther is still queued here but matches no range, so what ends this second wait is the
        // semaphore.
        EXPECT_EQ(b.wait(hab, sem, &m), NO_ERROR);
        other.join();
        EXPECT_TRUE(WinPeekMsg(hab, &m, NULLHANDLE, 0, 0, PM_REMOVE));
        EXPECT_EQ(m.msg, kOther) << "the message outside the ranges stays queued";
        // An empty queue also shows that the first wait removed the message it returned in m.
        EXPECT_FALSE(WinPeekMsg(hab, &m, NULLHANDLE, 0, 0, PM_REMOVE));
        b.close(sem);
        DosCloseEventSem(owned);
        DosCloseEventSem(interrupted);
    }
}

TEST_F(WinTest, SemaphoreWaitsRefuseBadHandlesAndThreadsWithoutAQueue) {
    QMSG m{};
    EXPECT_EQ(WinRequestMutexSemOrMsg(hab, 0x7777, kRanges, 2, &m), ERROR_INVALID_HANDLE);
    EXPECT_EQ(WinWaitEventSemOrMsg(hab, 0x7777, kRanges, 2, &m), ERROR_INVALID_HANDLE);
    HMTX mutex = NULLHANDLE;
    ASSERT_EQ(DosCreateMutexSem(nullptr, &mutex, 0, TRUE), NO_ERROR);
    // The mutex was created owned by this thread, so this request nests instead of blocking. That
    // makes two requests to undo, hence the two releases below.
    EXPECT_EQ(WinRequestMutexSemOrMsg(hab, mutex, kRanges, 2, &m), NO_ERROR) << "the owner asks again";
    EXPECT_EQ(DosReleaseMutexSem(mutex), NO_ERROR);
    EXPECT_EQ(DosReleaseMutexSem(mutex), NO_ERROR);
    // The new thread has an anchor block but no message queue. The mutex is free by now, so the
    // error can't come from its being held.
    std::thread([&] {
        QMSG n{};
        EXPECT_EQ(WinRequestMutexSemOrMsg(WinInitialize(0), mutex, kRanges, 2, &n), ERROR_INVALID_PARAMETER)
            << "no queue";
    }).join();
    DosCloseMutexSem(mutex);
}

} // namespace
