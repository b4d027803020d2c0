// memoleaf under Xvfb with a window manager and a system tray: its tray menu opens new notes, shows
// a note and runs the launchers, and a second start opens exactly one new note.
#include "ProcessHarness.h"
#include "tests/support/HeldSignals.h"
#include "tests/support/Shell.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace {

std::string artifact(const std::string& name) {
    const char* dir = std::getenv("MEMOLEAF_ARTIFACT_DIR");
    return std::string(dir ? dir : ".") + "/" + name;
}

bool shell(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

struct TrayIcon {
    int x = 0, y = 0;
    bool found = false;
};

std::size_t indentOf(const std::string& line) {
    const auto at = line.find_first_not_of(' ');
    return at == std::string::npos ? line.size() : at;
}

// The id of memoleaf's window among the descendants of the tray's panel, or empty. The listing
// goes on with the panel's siblings after its own subtree: a note listed below the panel is no
// icon, and before the icon is docked it is the only memoleaf window there.
std::string dockedIconId() {
    std::istringstream tree(commandOutput("xwininfo -root -tree"));
    std::size_t panelIndent = std::string::npos;
    for (std::string line; std::getline(tree, line);) {
        if (panelIndent == std::string::npos) {
            if (line.find("(\"panel\" \"trayer\")") != std::string::npos) panelIndent = indentOf(line);
            continue;
        }
        if (indentOf(line) <= panelIndent) return {};
        if (line.find("(\"memoleaf\"") == std::string::npos) continue;
        std::istringstream words(line);
        std::string id;
        words >> id;
        return id;
    }
    return {};
}

// The centre of memoleaf's icon, once it is docked in the tray's panel, shown, and laid out (the
// tray moves a new icon into its place after docking it).
TrayIcon findTrayIcon() {
    TrayIcon icon;
    std::string lastInfo;
    EventuallyOnScreen([&] {
        const std::string id = dockedIconId();
        if (id.empty()) return false;
        const std::string info = commandOutput("xwininfo -id " + id);
        if (info.find("Map State: IsViewable") == std::string::npos) return false;
        const auto value = [&](const std::string& key) {
            const auto at = info.find(key);
            return at == std::string::npos ? 0 : std::atoi(info.c_str() + at + key.size());
        };
        const bool settled = info == lastInfo;
        lastInfo = info;
        if (!settled) return false;
        icon.x = value("Absolute upper-left X:") + value("Width:") / 2;
        icon.y = value("Absolute upper-left Y:") + value("Height:") / 2;
        icon.found = true;
        return true;
    });
    return icon;
}

// The number of memoleaf's windows on screen; a pop-up menu is one more.
int shownWindows() {
    const std::string ids = commandOutput("xdotool search --onlyvisible --classname memoleaf 2>/dev/null");
    return static_cast<int>(std::count(ids.begin(), ids.end(), '\n'));
}

// Opens the tray menu, saves a picture of the screen, then picks the item `downs` places down.
// Two clicks on one spot within the toolkit's double-click time make a double click, which opens
// no menu: the clicks go to two spots of the icon in turn, further apart than a double click's.
bool choose(const TrayIcon& icon, int downs, const std::string& picture = "") {
    static int clicks = 0;
    const int offset = ++clicks % 2 ? -4 : 4;
    const int before = shownWindows();
    if (!shell("xdotool mousemove " + std::to_string(icon.x + offset) + " " +
               std::to_string(icon.y + offset) + " click 3"))
        return false;
    if (!EventuallyOnScreen([&] { return shownWindows() > before; })) return false;
    if (!picture.empty()) screenshotOnceDrawn("root", artifact(picture));
    std::string keys;
    for (int i = 0; i < downs; ++i)
        keys += " Down";
    return shell("xdotool key" + keys + " Return");
}

class Process {
public:
    explicit Process(const std::string& command) {
        const std::string c = "exec " + command + " >/dev/null 2>&1";
        const char* argv[] = {"/bin/sh", "-c", c.c_str(), nullptr};
        posix_spawn(&pid_, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ);
    }
    ~Process() { KillAndReap(pid_); }
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

private:
    pid_t pid_ = -1;
};

// Hides the note and waits until X has taken its window off the screen.
bool hide(const ProgramDirectory& dir, const std::string& n) {
    dir.leafctl({"HIDE", n});
    return EventuallyOnScreen([&] {
        return commandOutput("xdotool search --onlyvisible --name '^Note " + n + "' 2>/dev/null").empty();
    });
}

// The process that runs the program at `path`, or 0.
pid_t runningFrom(const std::filesystem::path& path) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        if (std::filesystem::read_symlink(entry.path() / "exe", error) == path) return std::stoi(name);
    }
    return 0;
}

// Its blocked and ignored signals, as DefaultSignals has them.
std::string signalState(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string state;
    for (std::string line; std::getline(status, line);)
        if (line.starts_with("SigBlk:") || line.starts_with("SigIgn:")) state += line + "\n";
    return state;
}

long answer(const ProgramDirectory& dir, const std::vector<std::string>& args) {
    const LeafctlRun run = dir.leafctl(args);
    return run.output.empty() ? -1 : std::stol(run.output);
}

} // namespace

TEST(TrayEndToEnd, TheTrayMenuOpensNotesAndLaunchers) {
    if (!shell("command -v trayer >/dev/null")) GTEST_SKIP() << "no system tray program installed";
    ProgramDirectory dir;
    const pid_t memoleaf = dir.startReady();
    // The tray comes after memoleaf: the icon is docked all the same.
    Process tray(
        "trayer --edge top --align right --widthtype pixel --width 120 --height 32 --transparent false");
    const TrayIcon icon = findTrayIcon();
    ASSERT_TRUE(icon.found) << windowsOnScreen();

    // New Note, the first item.
    ASSERT_TRUE(choose(icon, 1, "tray-menu-one-note.png"));
    EXPECT_TRUE(EventuallyOnScreen([&] { return answer(dir, {"EXIST", "2"}) == 2; })) << "a new note";
    EXPECT_FALSE(shownWindow("Note 2.*").empty());

    // Note 2 hidden, then chosen by its entry: New Note, Show All, Notes List, Recently Deleted,
    // Note 1, Note 2.
    ASSERT_EQ(answer(dir, {"APPENDTEXT", "2", "from the tray"}), 2);
    ASSERT_TRUE(hide(dir, "2"));
    ASSERT_TRUE(choose(icon, 6, "tray-menu-two-notes.png"));
    EXPECT_FALSE(shownWindow("Note 2.*").empty()) << windowsOnScreen();

    // Show All, the second item, shows the hidden note 1.
    ASSERT_TRUE(hide(dir, "1"));
    ASSERT_TRUE(choose(icon, 2));
    EXPECT_FALSE(shownWindow("Note 1.*").empty()) << windowsOnScreen();

    // The palettes begin as fresh programs, though memoleaf holds its shutdown signals back: a
    // plain kill ends them. Font Palette follows New Note, Show All, Notes List, Recently Deleted
    // and the two notes.
    const std::filesystem::path palettes = dir.path() / "memoleaf-palette";
    std::filesystem::copy_file(
        std::filesystem::path(std::getenv("MEMOLEAF_PROGRAM_DIR")) / "memoleaf-palette", palettes);
    ASSERT_TRUE(choose(icon, 7));
    pid_t palette = 0;
    ASSERT_TRUE(EventuallyOnScreen([&] { return (palette = runningFrom(palettes)) != 0; }));
    EXPECT_EQ(signalState(palette), DefaultSignals);
    ASSERT_EQ(kill(palette, SIGTERM), 0);
    EXPECT_TRUE(EventuallyOnScreen([&] { return runningFrom(palettes) == 0; })) << "SIGTERM ended it";

    // A second start opens exactly one new note and ends.
    const pid_t second = dir.startMemoleaf();
    EXPECT_EQ(WaitForExit(second, 30s), std::optional<int>(0));
    EXPECT_TRUE(EventuallyOnScreen([&] { return answer(dir, {"EXIST", "3"}) == 3; }));
    EXPECT_EQ(answer(dir, {"EXIST", "4"}), 0);

    KillAndReap(memoleaf);
}
