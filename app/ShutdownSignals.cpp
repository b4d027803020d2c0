#include "app/ShutdownSignals.h"

#include "platform/dos/Dos.h"
#include "platform/win/Win.h"

#include <pthread.h>
#include <signal.h>

#include <atomic>
#include <thread>

namespace {

std::atomic<HMQ> quitQueue{NULLHANDLE};

sigset_t shutdownSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

// The signals are taken by sigwait on a thread of their own, so that no handler runs in the
// middle of a window call: the window thread only sees an ordinary WM_QUIT.
void takeSignals() {
    const sigset_t set = shutdownSignals();
    for (;;) {
        int signal = 0;
        if (sigwait(&set, &signal) != 0) continue;
        if (const HMQ queue = quitQueue.load())
            WinPostQueueMsg(queue, WM_QUIT, MPVOID, MPVOID);
        else
            DosExit(EXIT_PROCESS, 128 + static_cast<ULONG>(signal));
    }
}

} // namespace

void BlockShutdownSignals() {
    const sigset_t set = shutdownSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
    std::thread(takeSignals).detach();
}

void PostQuitOnShutdownSignals(HMQ windowQueue) {
    quitQueue.store(windowQueue);
}
