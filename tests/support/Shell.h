// What a shell command printed on its standard output, for the end-to-end tests that ask xdotool
// and xwininfo about the display.
#pragma once

#include <cstdio>
#include <string>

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
