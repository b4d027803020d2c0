// memoleaf on a real X server with a window manager, started in an empty program directory: note 1
// at one sixth of the screen takes typed text, F2 opens note 2 cascaded from it, F5 takes its title
// bar away, Alt+F11 hides it and Alt+X ends the program. Screenshots of a note, its system menu and
// its pop-up menu are kept, in English and with the German language library.
#include "tests/control/ProcessHarness.h"
#include "tests/support/Shell.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

std::string windowName(const std::string& id) {
    return trimmed(commandOutput("xdotool getwindowname " + id + " 2>/dev/null"));
}

int visibleWindows() {
    return std::atoi(
        commandOutput("xdotool search --onlyvisible --class memoleaf 2>/dev/null | wc -l").c_str());
}

struct Screen {
    int width = 0, height = 0;
};

Screen screen() {
    const std::string info = commandOutput("xwininfo -root");
    return {xwininfoField(info, "Width:"), xwininfoField(info, "Height:")};
}

std::string pixel(const fs::path& shot, int x, int y) {
    return commandOutput("convert " + shot.string() + " -format '%[pixel:p{" + std::to_string(x) + "," +
                         std::to_string(y) + "}]' info:");
}

fs::path shoot(const std::string& name) {
    const fs::path artifacts = std::getenv("MEMOLEAF_ARTIFACT_DIR");
    fs::create_directories(artifacts);
    const fs::path shot = artifacts / name;
    commandOutput("import -window root " + shot.string());
    EXPECT_TRUE(fs::exists(shot)) << shot;
    return shot;
}

void key(const std::string& keys) {
    commandOutput("xdotool key --delay 60 " + keys);
}

// A click that opens a menu: one more memoleaf window becomes visible.
void openMenuBy(const std::string& action, const std::string& what) {
    const int before = visibleWindows();
    commandOutput(action);
    EXPECT_TRUE(EventuallyOnScreen([&] { return visibleWindows() > before; }, 10s)) << what << " opens";
}

void closeMenu(int windows) {
    key("Escape");
    EXPECT_TRUE(EventuallyOnScreen([&] { return visibleWindows() == windows; }, 10s)) << "the menu closes";
}

// Runs the whole visit; name is "Note" in English, "Notiz" in German.
void visit(ProgramDirectory& dir, const std::string& name, const std::string& language) {
    const pid_t memoleaf = dir.startMemoleaf();
    std::string first;
    ASSERT_TRUE(
        EventuallyOnScreen([&] { return !(first = firstWindowMatching("^" + name + " 1$")).empty(); }, 30s))
        << "note 1 appears";
    const Screen s = screen();
    const WindowGeometry one = windowGeometry(first);
    EXPECT_EQ(one.w, s.width / 6);
    EXPECT_EQ(one.h, s.height / 6);
    EXPECT_TRUE(
        EventuallyOnScreen([&] { return trimmed(commandOutput("xdotool getactivewindow")) == first; }, 10s))
        << "note 1 has the focus";
    const fs::path note = shoot("note-" + language + ".png");
    EXPECT_NE(pixel(note, one.x + one.w / 2, one.y + one.h / 2).find("srgb(255,255,140)"), std::string::npos)
        << "a yellow note";

    commandOutput("xdotool type --delay 60 Hello");
    key("F2");
    std::string second;
    ASSERT_TRUE(
        EventuallyOnScreen([&] { return !(second = firstWindowMatching("^" + name + " 2")).empty(); }, 10s))
        << "F2 opens note 2";
    // Note 1 lost the focus: its title is its headline now.
    EXPECT_TRUE(EventuallyOnScreen([&] { return windowName(first) == name + " 1 - \"Hello\""; }, 10s))
        << windowName(first);
    WindowGeometry two;
    EXPECT_TRUE(EventuallyOnScreen(
        [&] {
            two = windowGeometry(second);
            return two.x == one.x + 10 && two.y == one.y + 10;
        },
        10s))
        << "half a title bar right and below: " << two.x << "," << two.y;
    EXPECT_EQ(two.w, one.w);
    EXPECT_EQ(two.h, one.h);

    const int windows = visibleWindows();
    openMenuBy("xdotool mousemove " + std::to_string(two.x + 14) + " " + std::to_string(two.y + 14) +
                   " click 1",
               "the system menu");
    shoot("note-system-menu-" + language + ".png");
    closeMenu(windows);
    // Shift+Esc: the window manager keeps Alt+Space for its own window menu.
    openMenuBy("xdotool key shift+Escape", "the system menu from the keyboard");
    closeMenu(windows);
    openMenuBy("xdotool mousemove " + std::to_string(two.x + two.w / 2) + " " +
                   std::to_string(two.y + two.h / 2) + " click 3",
               "the pop-up menu");
    shoot("note-popup-menu-" + language + ".png");
    closeMenu(windows);

    // The active title bar is dark blue; without it the text area reaches the top border.
    const auto titleColour = [&] {
        return pixel(shoot("note-titlebar-" + language + ".png"), two.x + 60, two.y + 10);
    };
    EXPECT_NE(titleColour().find("srgb(0,0,128)"), std::string::npos);
    key("F5");
    EXPECT_TRUE(
        EventuallyOnScreen([&] { return titleColour().find("srgb(255,255,140)") != std::string::npos; }, 10s))
        << "F5 takes the title bar away";
    key("alt+F11");
    EXPECT_TRUE(EventuallyOnScreen([&] { return firstWindowMatching("^" + name + " 2").empty(); }, 10s))
        << "Alt+F11 hides note 2";

    commandOutput("xdotool mousemove " + std::to_string(one.x + 30) + " " +
                  std::to_string(one.y + one.h - 20) + " click 1");
    EXPECT_TRUE(
        EventuallyOnScreen([&] { return trimmed(commandOutput("xdotool getactivewindow")) == first; }, 10s));
    key("alt+x");
    const std::optional<int> status = WaitForExit(memoleaf, 20s);
    ASSERT_TRUE(status.has_value()) << "Alt+X ends memoleaf";
    EXPECT_EQ(*status, 0);
    EXPECT_TRUE(fs::exists(dir.path() / "MEMOLEAF.INI"));
}

} // namespace

TEST(NoteEndToEnd, AFirstStartShowsNoteOneAndTheKeysWork) {
    ProgramDirectory dir;
    visit(dir, "Note", "en");
}

TEST(NoteEndToEnd, TheGermanLibraryNamesTheNotes) {
    ProgramDirectory dir;
    fs::copy_file(MEMOLEAF_GERMAN_LIBRARY, dir.path() / "MEMOLEAF.DLL");
    visit(dir, "Notiz", "de");
}
