// What every user journey needs: the real memoleaf in a fresh program directory on the test's X
// display, a tray on that display, the windows as xdotool and xwininfo see them, and screenshots
// kept in MEMOLEAF_ARTIFACT_DIR. memoleaf's standard error is checked when the journey ends
// (ProgramDirectory): a warning of the toolkit fails the journey.
#pragma once

#include "tests/control/ProcessHarness.h"
#include "tests/platform/qt/drg/TestProcess.h"
#include "tests/support/FileText.h"
#include "tests/support/Shell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace journey {

namespace fs = std::filesystem;

struct Geometry {
    int x = -1, y = -1, w = -1, h = -1;
    bool operator==(const Geometry&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Geometry& g) {
    return out << g.w << "x" << g.h << "+" << g.x << "+" << g.y;
}

inline int infoField(const std::string& info, const std::string& label) {
    const auto at = info.find(label);
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + label.size());
}

inline Geometry geometry(const std::string& id) {
    const std::string info = commandOutput("xwininfo -id " + id + " 2>/dev/null");
    return {infoField(info, "Absolute upper-left X:"), infoField(info, "Absolute upper-left Y:"),
            infoField(info, "Width:"), infoField(info, "Height:")};
}

// The visible windows whose name matches the pattern (an extended regular expression), as X ids.
inline std::vector<std::string> windowsMatching(const std::string& pattern) {
    std::istringstream ids(
        commandOutput("xdotool search --onlyvisible --name '" + pattern + "' 2>/dev/null"));
    std::vector<std::string> found;
    for (std::string id; ids >> id;)
        found.push_back(id);
    return found;
}

// The one visible window whose name matches, once there is exactly one; "" otherwise.
inline std::string window(const std::string& pattern, std::chrono::milliseconds timeout = 15s) {
    std::vector<std::string> found;
    EventuallyOnScreen([&] { return (found = windowsMatching(pattern)).size() == 1; }, timeout);
    return found.size() == 1 ? found.front() : "";
}

inline bool gone(const std::string& pattern) {
    return EventuallyOnScreen([&] { return windowsMatching(pattern).empty(); });
}

inline std::string windowName(const std::string& id) {
    return trimmed(commandOutput("xdotool getwindowname " + id + " 2>/dev/null"));
}

inline std::string activeWindow() {
    return trimmed(commandOutput("xdotool getactivewindow 2>/dev/null"));
}

inline bool becomesActive(const std::string& id) {
    return EventuallyOnScreen([&] { return activeWindow() == id; });
}

inline void keys(const std::string& keys) {
    commandOutput("xdotool key --delay 80 " + keys);
}

inline void type(const std::string& text) {
    commandOutput("xdotool type --delay 50 '" + text + "'");
}

inline void click(int x, int y, int button = 1) {
    commandOutput("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click " +
                  std::to_string(button));
}

inline void doubleClick(int x, int y) {
    commandOutput("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) +
                  " click --repeat 2 --delay 80 1");
}

inline int visibleMemoleafWindows() {
    return std::atoi(
        commandOutput("xdotool search --onlyvisible --class memoleaf 2>/dev/null | wc -l").c_str());
}

// Runs an xdotool command line that opens a menu and `levels` of its submenus: true once as many
// more memoleaf windows are visible.
inline bool opensMenu(const std::string& xdotool, int levels = 1) {
    const int before = visibleMemoleafWindows();
    commandOutput("xdotool " + xdotool);
    return EventuallyOnScreen([&] { return visibleMemoleafWindows() >= before + levels; });
}

inline fs::path artifactDir() {
    const char* dir = std::getenv("MEMOLEAF_ARTIFACT_DIR");
    const fs::path path = fs::path(dir ? dir : ".") / "journeys";
    fs::create_directories(path);
    return path;
}

// A picture of the whole screen, kept as an artefact; the journey name leads the file name.
inline fs::path shoot(const std::string& name) {
    const fs::path shot = artifactDir() / (name + ".png");
    commandOutput("import -window root '" + shot.string() + "' 2>/dev/null");
    EXPECT_TRUE(fs::exists(shot)) << shot;
    return shot;
}

inline std::string pixel(const fs::path& shot, int x, int y) {
    return commandOutput("convert '" + shot.string() + "' -format '%[pixel:p{" + std::to_string(x) + "," +
                         std::to_string(y) + "}]' info:");
}

struct Point {
    int x = -1, y = -1;
};

inline std::string coordinates(Point p) {
    return std::to_string(p.x) + " " + std::to_string(p.y);
}

// Presses `button` at `from`, moves to `to` in small steps with a rest half-way and before the
// release, as a hand does; Shift, when asked for, is held from before the press to the end. The
// rests are on purpose: a drag by hand pauses, and the drag must not end before the release.
inline void humanDrag(int button, Point from, Point to, bool shift = false) {
    std::string command = "xdotool mousemove " + coordinates(from) + " sleep 0.4";
    if (shift) command += " keydown shift sleep 0.2";
    command += " mousedown " + std::to_string(button);
    constexpr int kSteps = 24;
    for (int step = 1; step <= kSteps; ++step) {
        const Point at{from.x + (to.x - from.x) * step / kSteps, from.y + (to.y - from.y) * step / kSteps};
        command +=
            " sleep " + std::string(step == kSteps / 2 ? "0.6" : "0.04") + " mousemove " + coordinates(at);
    }
    command += " sleep 0.8 mouseup " + std::to_string(button);
    if (shift) command += " sleep 0.2 keyup shift";
    commandOutput(command);
}

// The list's first line lies below its title bar and the filter field above the list.
inline constexpr int kFirstListLine = 32 + 22;

// The notes list, raised, and the middle of its line i.
inline Point listLine(int i) {
    const std::string list = window("^Memoleaf - Notes List$", 30s);
    EXPECT_FALSE(list.empty()) << windowsOnScreen();
    commandOutput("xdotool windowactivate --sync " + list + " 2>/dev/null");
    const Geometry g = geometry(list);
    return {g.x + 60, g.y + kFirstListLine + 16 * i};
}

// Where the files a drag out of memoleaf offers are kept (each drag's in a directory of its own):
// in the runtime directory the harness gives it.
inline fs::path dragParent(const ProgramDirectory& dir) {
    return dir.path().parent_path() / "runtime" / "memoleaf-drag";
}

inline std::vector<fs::path> entries(const fs::path& dir) {
    std::vector<fs::path> found;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(dir, error))
        found.push_back(entry.path());
    std::sort(found.begin(), found.end());
    return found;
}

// A tray at the top right of the screen, for memoleaf's icon to dock in.
class Tray {
public:
    Tray()
        : process_({"/bin/sh", "-c",
                    "exec trayer --edge top --align right --widthtype pixel --width 120 --height 32 "
                    "--transparent false >/dev/null 2>&1"}) {
        EXPECT_TRUE(EventuallyOnScreen([] { return !trayWindow("").empty(); })) << "the tray is up";
    }
    // memoleaf's icon in the tray, once it is docked.
    Geometry icon() const {
        std::string id;
        EventuallyOnScreen([&] { return !(id = trayWindow("memoleaf")).empty(); });
        return id.empty() ? Geometry{} : geometry(id);
    }

private:
    TestProcess process_;
};

// One run of memoleaf in the journey's program directory, ended by the journey.
class Memoleaf {
public:
    explicit Memoleaf(ProgramDirectory& dir, const EnvironmentChanges& changes = {})
        : pid_(dir.startMemoleaf(changes)) {}
    ~Memoleaf() {
        if (pid_ > 0) KillAndReap(pid_);
    }
    Memoleaf(const Memoleaf&) = delete;
    Memoleaf& operator=(const Memoleaf&) = delete;

    // True once memoleaf ended by itself with status 0.
    bool endsCleanly(std::chrono::milliseconds timeout = 20s) {
        const std::optional<int> status = WaitForExit(pid_, timeout);
        if (!status) return false;
        pid_ = -1;
        return *status == 0;
    }

private:
    pid_t pid_;
};

// A leafctl request's answer: its exit status, -1 when it did not finish.
inline int leafctl(const ProgramDirectory& dir, const std::vector<std::string>& args) {
    const LeafctlRun run = dir.leafctl(args);
    return run.finished ? run.exitStatus : -1;
}

} // namespace journey
