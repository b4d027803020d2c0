/*
 * Compares the calling thread with the claimed window thread in checked builds.
 */
#include "core/WindowThread.h"

#ifdef MEMOLEAF_THREAD_CHECKS

#include "platform/dos/ThreadRules.h"

#include <unistd.h>

#include <atomic>
#include <string>

namespace {
std::atomic<pid_t> windowThread{0};
}

void ClaimWindowThread() {
    windowThread = gettid();
}

void RequireWindowThread(const char* operation) {
    const pid_t owner = windowThread.load();
    // Before any claim the owner is 0 and the process id stands in, which on Linux is the first
    // thread's id.
    if (gettid() == (owner ? owner : getpid())) return;
    const std::string rule = std::string(operation) + " off the window thread";
    dos::threadRuleBroken(rule.c_str());
}

#endif
