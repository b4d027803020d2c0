// Cases that need root (another user's files, a small file system of the test's own) skip on a
// developer's machine, but CI runs as root and must run them: under CI=true they fail instead.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>

inline bool RunningInCi() {
    const char* ci = std::getenv("CI");
    return ci && std::string(ci) == "true";
}

#define REQUIRE_ROOT(what)                                                                                   \
    do {                                                                                                     \
        if (::geteuid() != 0) {                                                                              \
            if (RunningInCi())                                                                               \
                FAIL() << "CI runs as root, yet this runs as uid " << ::geteuid() << ": " << what;           \
            GTEST_SKIP() << "needs root: " << what;                                                          \
        }                                                                                                    \
    } while (false)
