// memoleaf on a real X server: text typed into a note reaches its file about a second after the
// typing stops, with no focus change, and comes back after an exit and a restart.
#include "tests/control/ProcessHarness.h"
#include "tests/support/FileText.h"
#include "tests/support/Shell.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

TEST(StoreDisplay, TypedTextIsSavedWhenTheTypingStopsAndSurvivesARestart) {
    ProgramDirectory dir;
    pid_t pid = dir.startMemoleaf();
    // Its title is "Note 1" until the focus gives it its creation date.
    std::string note;
    ASSERT_TRUE(
        EventuallyOnScreen([&] { return !(note = firstWindowMatching("^Note 1($| )")).empty(); }, 30s));
    ASSERT_TRUE(
        EventuallyOnScreen([&] { return trimmed(commandOutput("xdotool getactivewindow")) == note; }));
    commandOutput("xdotool type --delay 40 'Typed words'");
    EXPECT_TRUE(EventuallyOnScreen([&] { return readFile(dir.path() / "NOTE1") == "Typed words"; }))
        << "saved without a focus change: " << readFile(dir.path() / "NOTE1");

    EXPECT_EQ(dir.leafctl({"EXIT"}).exitStatus, 0);
    EXPECT_EQ(WaitForExit(pid, 20s), std::optional<int>(0));
    pid = dir.startReady();
    EXPECT_EQ(dir.leafctl({"APPENDTEXT", "1", "!"}).exitStatus, 1);
    EXPECT_EQ(readFile(dir.path() / "NOTE1"), "Typed words!");
    EXPECT_EQ(dir.leafctl({"EXIT"}).exitStatus, 0);
    EXPECT_EQ(WaitForExit(pid, 20s), std::optional<int>(0));
}

} // namespace
