/*
 * Drives the real palette program and a probe program on a live X display, with the pointer moved
 * by tools as a user would move it. Windows are found by title or tray name, their geometry is
 * read from xwininfo, and the drag and click points are worked out from it. The probe prints a
 * line for what reaches it, and the tests compare that line as text. Programs have to be up before
 * their windows are looked for, and the environment must name the directories of the test and
 * program binaries.
 */
#include "tests/platform/qt/drg/TestProcess.h"

#include <gtest/gtest.h>

#include "tests/support/Shell.h"
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// An empty window id means that no window was found; the numbers are then all 0 and must not be
// used as a place on the screen.
struct Geometry {
    std::string window;
    int x = 0, y = 0, width = 0, height = 0;
};

// Splits each xwininfo line at its first colon and strips the indent from the key, so "  Width:
// 260" is stored as Width = 260. Lines without a number are stored as 0 and do no harm. A key that
// is absent also reads as 0.
Geometry findWindowById(const std::string& window) {
    Geometry g;
    g.window = window;
    std::map<std::string, int> values;
    std::istringstream info(commandOutput("xwininfo -id " + g.window));
    for (std::string line; std::getline(info, line);) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) continue;
        std::string key = line.substr(0, colon);
        key.erase(0, key.find_first_not_of(' '));
        values[key] = std::atoi(line.c_str() + colon + 1);
    }
    g.x = values["Absolute upper-left X"], g.y = values["Absolute upper-left Y"];
    g.width = values["Width"], g.height = values["Height"];
    return g;
}

// The title goes into a quoted shell command as an anchored pattern, so it must hold no quote or
// pattern characters. With --sync the search waits for a match; if several windows match, the
// first id is taken.
Geometry findWindow(const std::string& title) {
    std::string window;
    std::istringstream ids(
        commandOutput("xdotool search --sync --onlyvisible --name '^" + title + "$' 2>/dev/null"));
    ids >> window;
    return window.empty() ? Geometry{} : findWindowById(window);
}

std::string artifact(const std::string& name) {
    const char* dir = std::getenv("MEMOLEAF_ARTIFACT_DIR");
    fs::create_directories(dir ? dir : ".");
    return (fs::path(dir ? dir : ".") / name).string();
}

std::string probePath() {
    return std::string(std::getenv("MEMOLEAF_TEST_BIN")) + "/desk-probe";
}

class PaletteEndToEnd : public testing::Test {};

TEST_F(PaletteEndToEnd, FontsAndColoursDroppedFromThePaletteChangeAWindowOfAnotherProcess) {
    TestProcess probe({probePath(), fs::temp_directory_path().string()});
    // Cuts off the five letters of READY; the stream skips the blanks between the four numbers
    // that follow.
    std::istringstream ready(probe.waitFor("READY").substr(5));
    int listX, listY, sampleX, sampleY;
    ASSERT_TRUE(ready >> listX >> listY >> sampleX >> sampleY);
    ASSERT_FALSE(shownWindow("Desk Probe").empty()) << "the probe's window is on the screen";
    TestProcess palettes({std::string(std::getenv("MEMOLEAF_PROGRAM_DIR")) + "/memoleaf-palette"});
    const Geometry fonts = findWindow("Font Palette");
    const Geometry colours = findWindow("Color Palette");
    ASSERT_FALSE(fonts.window.empty());
    ASSERT_FALSE(colours.window.empty());
    EXPECT_TRUE(screenshotOnceDrawn(fonts.window, artifact("font-palette.png")));
    EXPECT_TRUE(screenshotOnceDrawn(colours.window, artifact("color-palette.png")));

    // The sample at the bottom of the font palette carries "10.Helv" at first.
    ASSERT_TRUE(dragWithPointer(1, fonts.x + fonts.width / 2, fonts.y + fonts.height - 40, sampleX, sampleY));
    // The probe prints the value in hex: the seven characters of the font name and its zero byte,
    // 8 bytes in all.
    EXPECT_EQ(probe.waitFor("PRESPARAM"), "PRESPARAM 1 31302e48656c7600");

    // The first cell is the note yellow (red FF, green FF, blue 8C), the second white.
    const int cellX = colours.x + (colours.width - 292) / 2 + 20, cellY = colours.y + 11 + 20;
    // Half of what the window has beyond 292 is the left edge of the cells: in a window 320 wide
    // the press lands at 14 + 20 = 34. The colour arrives with its blue byte first, hence 8cffff
    // for red FF, green FF, blue 8C.
    ASSERT_TRUE(dragWithPointer(1, cellX, cellY, sampleX, sampleY, "ctrl"));
    EXPECT_EQ(probe.waitFor("PRESPARAM"), "PRESPARAM 2 8cffff") << "Ctrl: the text colour";
    // 36 further right lies the second cell, and without Ctrl the same drop sets another
    // parameter, 3 instead of 2.
    ASSERT_TRUE(dragWithPointer(1, cellX + 36, cellY, sampleX, sampleY));
    EXPECT_EQ(probe.waitFor("PRESPARAM"), "PRESPARAM 3 ffffff") << "the background";
    shell("import -window root '" + artifact("palette-drops.png") + "'");
}

// The condition stores the id it finds, so the last search's result is at hand when the wait ends.
// If the icon never appears, the geometry comes back empty.
Geometry findTrayIcon(const std::string& name) {
    std::string window;
    EventuallyOnScreen([&] { return !(window = trayWindow(name)).empty(); });
    return window.empty() ? Geometry{} : findWindowById(window);
}

TEST_F(PaletteEndToEnd, TheTrayIconOpensTheWindowList) {
    if (!shell("command -v trayer >/dev/null")) GTEST_SKIP() << "no system tray program installed";
    // With exec the shell becomes the tray program, so the process held by the test is the tray
    // itself and not a shell around it.
    TestProcess tray({"/bin/sh", "-c",
                      "exec trayer --edge top --align right --widthtype pixel --width 120 "
                      "--height 32 --transparent false >/dev/null 2>&1"});
    ASSERT_TRUE(EventuallyOnScreen([] { return !trayWindow("").empty(); })) << "the tray is up";
    TestProcess probe({probePath(), fs::temp_directory_path().string()});
    ASSERT_FALSE(probe.waitFor("READY").empty());
    const Geometry icon = findTrayIcon("memoleaf");
    ASSERT_FALSE(icon.window.empty()) << "the icon is docked in the tray";
    // Moves to the middle of the icon, rests 0.2 seconds and then presses the right button.
    ASSERT_TRUE(shell("xdotool mousemove " + std::to_string(icon.x + icon.width / 2) + " " +
                      std::to_string(icon.y + icon.height / 2) + " sleep 0.2 click 3"));
    EXPECT_EQ(probe.waitFor("MENU"), "MENU|Desk Probe|Font Palette|Color Palette");
    EXPECT_TRUE(shell("import -window root '" + artifact("tray-menu.png") + "'"));
}

// Without --sync the search returns at once, so no match counts as 0 instead of waiting for a
// window. Each id is on a line of its own, which is what wc counts.
int windowsNamed(const std::string& title) {
    return std::atoi(
        commandOutput("xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null | wc -l").c_str());
}

// A copy of the palette program in a directory of its own, with the German library beside it or
// without.
fs::path paletteCopy(const std::string& name, bool german) {
    // The process id keeps test runs at the same time apart; copies left by an earlier run with
    // the same id are overwritten.
    const fs::path dir = fs::temp_directory_path() / (name + "-" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::copy_file(std::string(std::getenv("MEMOLEAF_PROGRAM_DIR")) + "/memoleaf-palette",
                  dir / "memoleaf-palette", fs::copy_options::overwrite_existing);
    if (german)
        fs::copy_file(MEMOLEAF_GERMAN_LIBRARY, dir / "MEMOLEAF.DLL", fs::copy_options::overwrite_existing);
    return dir / "memoleaf-palette";
}

// Choosing a palette again raises the one that is open, in the first program, and the second
// start ends at once; with MEMOLEAF.DLL beside it the palettes speak German.
TEST_F(PaletteEndToEnd, OneProgramPerDisplayAndItsTextsFromTheLanguageLibrary) {
    {
        // The first program lives only to the end of this block. The German copy has to start
        // after it is gone, or it would hand over to the running English one and end.
        const fs::path program = paletteCopy("palette-english", false);
        TestProcess first({program.string(), "--colors"});
        ASSERT_FALSE(shownWindow("Color Palette").empty());
        // The first start asks for a palette that is not open yet, the next two for ones that are.
        // A start that keeps running is cut off by timeout, whose exit status then fails the
        // check.
        for (const char* again : {"--fonts", "--colors", "--fonts"})
            EXPECT_TRUE(shell("timeout 10 '" + program.string() + "' " + again))
                << again << " hands over and ends";
        EXPECT_FALSE(shownWindow("Font Palette").empty()) << "the first program shows the font palette";
        EXPECT_EQ(windowsNamed("Color Palette"), 1);
        EXPECT_EQ(windowsNamed("Font Palette"), 1);
    }
    EXPECT_TRUE(EventuallyOnScreen([] { return windowsNamed("Color Palette") == 0; }));
    // Started without an option, the program shows both palettes.
    TestProcess german({paletteCopy("palette-german", true).string()});
    EXPECT_FALSE(shownWindow("Farbpalette").empty());
    EXPECT_FALSE(shownWindow("Schriftpalette").empty());
    EXPECT_TRUE(shell("import -window root '" + artifact("palettes-german.png") + "'"));
}

} // namespace
