/*
 * Runs the palette program and a probe program as separate processes on a real display and drags
 * fonts and colours from one to the other with a simulated pointer. The tools xdotool and xwininfo
 * tell where the palettes are, and the probe prints where its sample is and what was dropped on
 * it. Each test waits for the probe's READY line before it goes on. Screenshots are kept in the
 * artifact directory.
 */
#include "tests/drg/TestProcess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Returns what the command printed; the exit status is not looked at, and a pipe that cannot be
// opened gives an empty string.
std::string output(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe)) text += buffer;
        pclose(pipe);
    }
    return text;
}

// An empty window id means that no window was found; numbers that were not reported stay 0.
struct Geometry {
    std::string window;
    int x = 0, y = 0, width = 0, height = 0;
};

Geometry findWindow(const std::string& title) {
    Geometry g;
    // The search waits for a visible window whose whole title matches, and the first id it prints
    // is taken.
    std::istringstream ids(output("xdotool search --sync --onlyvisible --name '^" + title + "$' 2>/dev/null"));
    ids >> g.window;
    std::map<std::string, int> values;
    std::istringstream info(output("xwininfo -id " + g.window));
    for (std::string line; std::getline(info, line);) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        // Cuts at the first colon and drops the indent, so "  Width: 300" is stored as "Width"
        // with 300.
        std::string key = line.substr(0, colon);
        key.erase(0, key.find_first_not_of(' '));
        values[key] = std::atoi(line.c_str() + colon + 1);
    }
    g.x = values["Absolute upper-left X"], g.y = values["Absolute upper-left Y"];
    g.width = values["Width"], g.height = values["Height"];
    return g;
}

std::string artifact(const std::string& name) {
    const char* dir = std::getenv("MEMOLEAF_ARTIFACT_DIR");
    fs::create_directories(dir ? dir : ".");
    return (fs::path(dir ? dir : ".") / name).string();
}

std::string probePath() { return std::string(std::getenv("MEMOLEAF_TEST_BIN")) + "/desk-probe"; }

class PaletteEndToEnd : public testing::Test {
protected:
    void SetUp() override { std::this_thread::sleep_for(std::chrono::seconds(1)); } // the window manager settles
};

TEST_F(PaletteEndToEnd, FontsAndColoursDroppedFromThePaletteChangeAWindowOfAnotherProcess) {
    TestProcess probe({probePath(), fs::temp_directory_path().string()});
    // Cuts off the word READY and leaves the four numbers.
    std::istringstream ready(probe.waitFor("READY").substr(5));
    int listX, listY, sampleX, sampleY;
    ASSERT_TRUE(ready >> listX >> listY >> sampleX >> sampleY);
    TestProcess palettes({std::string(std::getenv("MEMOLEAF_PROGRAM_DIR")) + "/memoleaf-palette"});
    const Geometry fonts = findWindow("Font Palette");
    const Geometry colours = findWindow("Color Palette");
    ASSERT_FALSE(fonts.window.empty());
    ASSERT_FALSE(colours.window.empty());
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_TRUE(shell("import -window " + fonts.window + " '" + artifact("font-palette.png") + "'"));
    EXPECT_TRUE(shell("import -window " + colours.window + " '" + artifact("color-palette.png") + "'"));

    // The sample at the bottom of the font palette carries "10.Helv" at first.
    ASSERT_TRUE(dragWithPointer(1, fonts.x + fonts.width / 2, fonts.y + fonts.height - 40, sampleX, sampleY));
    // The bytes in hexadecimal are the text "10.Helv" and its closing zero.
    EXPECT_EQ(probe.waitFor("PRESPARAM"), "PRESPARAM 1 31302e48656c7600");

    // The first cell is the note yellow (red FF, green FF, blue 8C), the second white.
    const int cellX = colours.x + (colours.width - 292) / 2 + 20, cellY = colours.y + 11 + 20;
    ASSERT_TRUE(dragWithPointer(1, cellX, cellY, sampleX, sampleY, "ctrl"));
    // The bytes come in the order blue, green, red, so the yellow reads 8c ff ff.
    EXPECT_EQ(probe.waitFor("PRESPARAM"), "PRESPARAM 2 8cffff") << "Ctrl: the text colour";
    ASSERT_TRUE(dragWithPointer(1, cellX + 36, cellY, sampleX, sampleY));
    EXPECT_EQ(probe.waitFor("PRESPARAM"), "PRESPARAM 3 ffffff") << "the background";
    shell("import -window root '" + artifact("palette-drops.png") + "'");
}

TEST_F(PaletteEndToEnd, TheWindowListMenu) {
    TestProcess probe({probePath(), fs::temp_directory_path().string(), "window-list"});
    ASSERT_FALSE(probe.waitFor("READY").empty());
    EXPECT_EQ(probe.waitFor("MENU"), "MENU 1|Desk Probe|Font Palette|Color Palette");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::string shot = artifact("window-list-menu.png");
    EXPECT_TRUE(shell("import -window root '" + shot + "'"));
}

} // namespace
