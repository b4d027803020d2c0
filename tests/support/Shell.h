// Shell commands for the end-to-end tests that ask xdotool, xwininfo and ImageMagick about the
// display, and waits for what they report.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>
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
