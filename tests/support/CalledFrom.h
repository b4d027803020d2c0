// Shared checks name the line of the test that called them: each takes the call site as a last,
// defaulted argument and opens a CalledFrom with it, so that every failure inside lists that line.
#pragma once

#include <gtest/gtest.h>

#include <source_location>

class CalledFrom : public ::testing::ScopedTrace {
public:
    explicit CalledFrom(const std::source_location& where)
        : ScopedTrace(where.file_name(), static_cast<int>(where.line()), "called from here") {}
};
