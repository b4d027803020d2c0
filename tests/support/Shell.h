// Shell commands for the end-to-end tests that ask xdotool, xwininfo and ImageMagick about the
// display, and waits for what they report.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/Wait.h"

// What a shell command printed on its standard output.
inline std::string commandOutput(const std::string& command) {
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe))
            text += buffer;
        pclose(pipe);
    }
    return text;
}

// The text without its trailing line ends.
inline std::string trimmed(std::string s) {
    s.erase(s.find_last_not_of('\n') + 1);
    return s;
}

// The X id of the first visible window whose name matches the pattern, or "".
inline std::string firstWindowMatching(const std::string& pattern) {
    return trimmed(
        commandOutput("xdotool search --onlyvisible --name '" + pattern + "' 2>/dev/null | head -n1"));
}

// Waits for a condition that asks another program, asking every 50 ms.
template <class Cond>
bool EventuallyOnScreen(Cond&& cond, std::chrono::milliseconds timeout = std::chrono::seconds(15)) {
    return Eventually(cond, timeout, [] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); });
}

// The X id of the visible window titled exactly title, once there is exactly one; "" when there
// is none within the time-out.
inline std::string shownWindow(const std::string& title,
                               std::chrono::milliseconds timeout = std::chrono::seconds(15)) {
    std::string id;
    EventuallyOnScreen(
        [&] {
            id = commandOutput("xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null");
            id.erase(id.find_last_not_of('\n') + 1);
            return !id.empty() && id.find('\n') == std::string::npos;
        },
        timeout);
    return id.find('\n') == std::string::npos ? id : "";
}

// What is on the screen, for failure messages: every window with a name and its map state.
inline std::string windowsOnScreen() {
    return commandOutput("xwininfo -root -tree 2>&1 | grep '\"' | head -n 40") +
           "active: " + commandOutput("xdotool getactivewindow getwindowname 2>&1");
}

// The number of colours in a picture file (ImageMagick), 0 when it cannot be read.
inline int pictureColours(const std::string& file) {
    return std::atoi(commandOutput("identify -format %k '" + file + "' 2>/dev/null").c_str());
}

// Saves a picture of an X window (an id, or "root") into file once it shows more than minColours
// colours, i.e. has been drawn; false when it is not drawn within the time-out.
inline bool screenshotOnceDrawn(const std::string& window, const std::string& file, int minColours = 8,
                                std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
    return EventuallyOnScreen(
        [&] {
            return std::system(("import -window " + window + " '" + file + "' 2>/dev/null").c_str()) == 0 &&
                   pictureColours(file) > minColours;
        },
        timeout);
}

// The X id of the tray's panel (a trayer started by the test), with an empty name; else of the
// icon docked in it whose class is `name` ("" when none is).
inline std::string trayWindow(const std::string& name) {
    std::istringstream tree(commandOutput("xwininfo -root -tree"));
    bool inPanel = false;
    for (std::string line; std::getline(tree, line);) {
        const bool panel = line.find("(\"panel\" \"trayer\")") != std::string::npos;
        if ((panel && name.empty()) || (inPanel && line.find("(\"" + name + "\"") != std::string::npos)) {
            std::istringstream words(line);
            std::string id;
            words >> id;
            return id;
        }
        inPanel = inPanel || panel;
    }
    return {};
}

// The number xwininfo reports after `label` in `info`, or -1.
inline int xwininfoField(const std::string& info, const std::string& label) {
    const auto at = info.find(label);
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + label.size());
}

// Where the X window `id` stands on the screen, top-down as X counts.
struct WindowGeometry {
    std::string id;
    int x = -1, y = -1, w = -1, h = -1;
};

inline WindowGeometry windowGeometry(const std::string& id) {
    const std::string info = commandOutput("xwininfo -id " + id);
    return {id, xwininfoField(info, "Absolute upper-left X:"), xwininfoField(info, "Absolute upper-left Y:"),
            xwininfoField(info, "Width:"), xwininfoField(info, "Height:")};
}
