// The round trip of a hand-over served while the window thread waits for a mutex another thread
// holds: posted from a server thread, served by the waiting thread, answered with an event. It
// measures how soon the wait wakes for a message.
#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

#include "platform/dos/Dos.h"
#include "platform/win/Win.h"

namespace {

constexpr ULONG kHandOver = WM_USER + 1001;
constexpr MSGRANGE kRanges[] = {{kHandOver, kHandOver}};
HEV answered = NULLHANDLE;

MRESULT handOverProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg != kHandOver) return WinDefWindowProc(h, msg, mp1, mp2);
    DosPostEventSem(answered);
    return 0;
}

void HandOverDuringAMutexWait(benchmark::State& state) {
    const HAB hab = WinInitialize(0);
    const HMQ hmq = WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "HandOver", handOverProc, 0, 0);
    const HWND window = WinCreateWindow(HWND_OBJECT, "HandOver", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 0, 0, 0);
    HMTX mutex = NULLHANDLE;
    DosCreateMutexSem(nullptr, &mutex, 0, FALSE);
    DosCreateEventSem(nullptr, &answered, 0, FALSE);
    HEV held = NULLHANDLE;
    DosCreateEventSem(nullptr, &held, 0, FALSE);
    std::atomic<bool> stop{false};
    std::thread server([&] {
        DosRequestMutexSem(mutex, SEM_INDEFINITE_WAIT);
        DosPostEventSem(held);
        for (auto _ : state) {
            ULONG posts = 0;
            DosResetEventSem(answered, &posts);
            WinPostMsg(window, kHandOver, 0, 0);
            DosWaitEventSem(answered, SEM_INDEFINITE_WAIT);
        }
        stop = true;
        DosReleaseMutexSem(mutex);
    });
    DosWaitEventSem(held, SEM_INDEFINITE_WAIT);
    QMSG msg{};
    while (WinRequestMutexSemOrMsg(hab, mutex, kRanges, 1, &msg) == ERROR_INTERRUPT)
        WinDispatchMsg(hab, &msg);
    server.join();
    if (!stop) state.SkipWithError("the wait ended before the server let the mutex go");
    DosReleaseMutexSem(mutex);
    DosCloseMutexSem(mutex);
    DosCloseEventSem(answered);
    DosCloseEventSem(held);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
}
BENCHMARK(HandOverDuringAMutexWait)->Unit(benchmark::kMicrosecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
