// Programs started by the platform begin as fresh programs, whatever this process holds back.
#include "platform/dos/Programs.h"
#include "tests/support/FileText.h"
#include "tests/support/HeldSignals.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(Programs, ADetachedProgramStartsWithDefaultSignals) {
    const fs::path report = fs::temp_directory_path() / ("dos-programs-" + std::to_string(getpid()));
    {
        // The signals are held only around the start, the moment at which a child inherits them.
        const HeldSignals held;
        ASSERT_TRUE(dos::startDetached("/bin/sh", {"-c", ReportSignals(report)}));
    }
    // Nothing waits for a detached program, so the report is polled until both its lines are
    // there; comparing earlier could catch it half written.
    EXPECT_TRUE(Eventually([&] { return std::ranges::count(readFile(report), '\n') == 2; }));
    EXPECT_EQ(readFile(report), DefaultSignals);
    fs::remove(report);
    // A program that cannot be run must show in the return value.
    EXPECT_FALSE(dos::startDetached("/nonexistent/memoleaf-palette", {"--fonts"}));
}

} // namespace
