// memoleaf on a real X server with a window manager: find across notes brings the hits forward,
// a colour dropped from the palette program on the settings dialog's sample becomes the
// background of every note after OK, and pictures of the three dialogs are kept, in English and
// with the German language library.
#include "tests/control/ProcessHarness.h"
#include "tests/platform/qt/drg/TestProcess.h"
#include "tests/support/Shell.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

std::string active() {
    std::string id = commandOutput("xdotool getactivewindow 2>/dev/null");
    id.erase(id.find_last_not_of('\n') + 1);
    return id;
}

std::string pixel(const WindowGeometry& window, int x, int y) {
    return commandOutput("import -window " + window.id + " -crop 1x1+" + std::to_string(x) + "+" +
                         std::to_string(y) + " -format '%[pixel:p{0,0}]' info: 2>/dev/null");
}

std::string artifact(const std::string& name) {
    const char* dir = std::getenv("MEMOLEAF_ARTIFACT_DIR");
    fs::create_directories(dir ? dir : ".");
    return (fs::path(dir ? dir : ".") / name).string();
}

void click(int button, int x, int y) {
    shell("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.2 click " +
          std::to_string(button));
}

// The number of memoleaf's windows on screen; an open pop-up menu is one more.
int shownWindows() {
    const std::string ids = commandOutput("xdotool search --onlyvisible --classname memoleaf 2>/dev/null");
    return static_cast<int>(std::count(ids.begin(), ids.end(), '\n'));
}

// The product submenu of the note's pop-up menu, then its item by mnemonic; each key goes once
// its menu is on the screen.
void productCommand(const WindowGeometry& note, const std::string& mnemonic) {
    const int before = shownWindows();
    click(3, note.x + note.w / 2, note.y + note.h / 2);
    EXPECT_TRUE(EventuallyOnScreen([&] { return shownWindows() > before; })) << windowsOnScreen();
    shell("xdotool key m");
    EXPECT_TRUE(EventuallyOnScreen([&] { return shownWindows() > before + 1; })) << windowsOnScreen();
    shell("xdotool key " + mnemonic);
}

struct Texts {
    const char* language;
    const char* note;
    const char* find;
    const char* print;
    const char* settings;
    const char* printKey; // the mnemonics of the product submenu's items
    const char* settingsKey;
};

const Texts English{"en", "Note", "Find a Note", "Print Notes", "Memoleaf Settings", "p", "s"};
const Texts German{"de", "Notiz", "Notiz suchen", "Notizen ausdrucken", "Memoleaf Einstellungen", "a", "e"};

void visit(ProgramDirectory& dir, const Texts& t) {
    const pid_t memoleaf = dir.startMemoleaf();
    const std::string first = shownWindow(std::string(t.note) + " 1");
    ASSERT_FALSE(first.empty()) << windowsOnScreen();
    ASSERT_EQ(dir.leafctl({"CREATE"}).output, "2\n");
    ASSERT_EQ(dir.leafctl({"CREATE"}).output, "3\n");
    dir.leafctl({"APPENDTEXT", "1", "nothing to see"});
    dir.leafctl({"APPENDTEXT", "2", "a Needle in here"});
    dir.leafctl({"APPENDTEXT", "3", "and a needle there"});
    // Side by side, so that each note can be seen; note 1 is clicked once X has moved it.
    const WindowGeometry unmoved = windowGeometry(first);
    for (const char* n : {"1", "2", "3"})
        dir.leafctl({"SETPOSXY", n, std::to_string(100 + 300 * (n[0] - '1')), "600"});
    WindowGeometry one;
    ASSERT_TRUE(EventuallyOnScreen([&] {
        one = windowGeometry(first);
        return one.x != unmoved.x || one.y != unmoved.y;
    })) << windowsOnScreen();
    click(1, one.x + one.w / 2, one.y + one.h / 2);
    ASSERT_TRUE(EventuallyOnScreen([&] { return active() == first; }));

    // Find: both hits come forward, the last of them with the focus.
    shell("xdotool key ctrl+f");
    const std::string find = shownWindow(t.find);
    ASSERT_FALSE(find.empty()) << windowsOnScreen();
    ASSERT_TRUE(EventuallyOnScreen([&] { return active() == find; })) << windowsOnScreen();
    shell("xdotool type --delay 50 needle");
    EXPECT_TRUE(screenshotOnceDrawn(find, artifact(std::string("find-dialog-") + t.language + ".png")));
    shell("xdotool key Return");
    const std::string third = shownWindow(std::string(t.note) + " 3.*");
    EXPECT_TRUE(EventuallyOnScreen([&] { return !third.empty() && active() == third; })) << windowsOnScreen();
    EXPECT_TRUE(screenshotOnceDrawn("root", artifact(std::string("find-hits-") + t.language + ".png")));
    shell("xdotool windowactivate --sync " + find + " key Escape");

    // Print: the dialog lists the notes; Cancel prints nothing.
    productCommand(windowGeometry(third), t.printKey);
    const std::string print = shownWindow(t.print);
    ASSERT_FALSE(print.empty()) << windowsOnScreen();
    EXPECT_TRUE(screenshotOnceDrawn(print, artifact(std::string("print-dialog-") + t.language + ".png")));
    shell("xdotool key Escape");
    ASSERT_TRUE(
        EventuallyOnScreen([&] { return shownWindow(t.print, std::chrono::milliseconds(100)).empty(); }));

    // Settings: green from the palette on the colour sample, then OK.
    TestProcess palettes({std::string(std::getenv("MEMOLEAF_PROGRAM_DIR")) + "/memoleaf-palette"});
    // Both palettes on the screen first: the window manager activates each as it appears, which
    // would close the pop-up menu opened meanwhile.
    ASSERT_FALSE(shownWindow("Font Palette").empty()) << windowsOnScreen();
    const std::string colours = shownWindow("Color Palette");
    ASSERT_FALSE(colours.empty()) << windowsOnScreen();
    productCommand(windowGeometry(third), t.settingsKey);
    const std::string settingsId = shownWindow(t.settings);
    ASSERT_FALSE(settingsId.empty()) << windowsOnScreen();
    const WindowGeometry settings = windowGeometry(settingsId);
    const WindowGeometry palette = windowGeometry(colours);
    // Cell 11 of the grid, row 2 and column 4, is pure green.
    const int cellX = palette.x + (palette.w - 292) / 2 + 20 + 3 * 36, cellY = palette.y + 11 + 20 + 36;
    // The sample's middle, from its place in dialog units (10, 110, 133 x 18 of 321 x 205).
    const double unitX = settings.w / 321.0, unitY = (settings.h - 20) / 205.0;
    const int sampleX = settings.x + static_cast<int>(76 * unitX);
    const int sampleY = settings.y + settings.h - static_cast<int>(119 * unitY);
    ASSERT_TRUE(dragWithPointer(1, cellX, cellY, sampleX, sampleY));
    EXPECT_TRUE(
        screenshotOnceDrawn(settingsId, artifact(std::string("settings-dialog-") + t.language + ".png")));
    shell("xdotool windowactivate --sync " + settingsId + " key Return");
    for (const char* n : {" 1", " 2", " 3"}) {
        const WindowGeometry note = windowGeometry(shownWindow(std::string(t.note) + n + ".*"));
        EXPECT_TRUE(EventuallyOnScreen([&] {
            return pixel(note, note.w / 2, note.h - 12).find("(0,255,0)") != std::string::npos;
        })) << "note"
            << n << " is green: " << pixel(note, note.w / 2, note.h - 12);
    }
    EXPECT_TRUE(
        screenshotOnceDrawn("root", artifact(std::string("settings-applied-") + t.language + ".png")));
    dir.leafctl({"EXIT"});
    EXPECT_TRUE(WaitForExit(memoleaf, 20s).has_value());
}

} // namespace

TEST(DialogsEndToEnd, FindPrintAndSettingsInEnglish) {
    ProgramDirectory dir;
    visit(dir, English);
}

TEST(DialogsEndToEnd, FindPrintAndSettingsInGerman) {
    ProgramDirectory dir;
    fs::copy_file(MEMOLEAF_GERMAN_LIBRARY, dir.path() / "MEMOLEAF.DLL");
    visit(dir, German);
}
