// Which of the toolkit's platforms a program's windows go to. Only X11 lets a program place its
// own windows, so in a Wayland session windows go to XWayland, unless QT_QPA_PLATFORM names
// another platform.
#pragma once

#include <string>
#include <string_view>

struct DisplayPlatformChoice {
    std::string platform; // to put into QT_QPA_PLATFORM; empty leaves it as it is
    std::string notice;   // the one line for standard error in a Wayland session; empty otherwise
};

DisplayPlatformChoice ChooseDisplayPlatform(const char* program, std::string_view requested,
                                            std::string_view display, std::string_view waylandDisplay);

// The same for this process's environment, carried out (before the first window); the notice is
// written to standard error.
void WinChooseDisplayPlatform(const char* program);
