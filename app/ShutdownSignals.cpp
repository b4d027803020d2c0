#include "app/ShutdownSignals.h"

#include "platform/win/Win.h"

#include <pthread.h>
#include <signal.h>

#include <thread>

namespace {

sigset_t shutdownSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

} // namespace

void BlockShutdownSignals() {
    const sigset_t set = shutdownSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

// The signals are taken by sigwait on a thread of their own, so that no handler runs in the
// middle of a window call: the window thread only sees an ordinary WM_QUIT.
void PostQuitOnShutdownSignals(HMQ windowQueue) {
    std::thread([windowQueue] {
        const sigset_t set = shutdownSignals();
        for (;;) {
            int signal = 0;
            if (sigwait(&set, &signal) == 0) WinPostQueueMsg(windowQueue, WM_QUIT, MPVOID, MPVOID);
        }
    }).detach();
}
