// The rules of threads and locks, checked as the program runs where MEMOLEAF_THREAD_CHECKS is set
// (debug and sanitizer builds); docs/threads.md lists them.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace dos {

#ifdef MEMOLEAF_THREAD_CHECKS
inline constexpr bool ThreadChecks = true;
#else
inline constexpr bool ThreadChecks = false;
#endif

// A thread that breaks a rule would go on to corrupt what the rule guards: the program names the
// rule and ends at once, where a debugger or the sanitizer's report shows the thread.
[[noreturn]] inline void threadRuleBroken(const char* rule) {
    std::fprintf(stderr, "memoleaf: thread rule broken: %s\n", rule);
    std::abort();
}

} // namespace dos
