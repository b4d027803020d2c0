// Whether another thread of the test has gone to sleep waiting for a lock, a condition or a
// semaphore: the kernel shows it inside the futex call. Tests wait for that instead of sleeping
// and hoping the thread got there.
#pragma once

#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <fstream>
#include <string>

// The kernel's id of the calling thread.
inline pid_t CurrentThreadId() {
    return static_cast<pid_t>(syscall(SYS_gettid));
}

// Whether the thread tid of this process is asleep in a futex wait.
inline bool BlockedOnFutex(pid_t tid) {
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/syscall");
    long number = -1;
    return in >> number && number == SYS_futex;
}
