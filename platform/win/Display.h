// Whether this process has a display to show its windows on. The toolkit ends the process with an
// abort when it finds none, so programs ask first and leave with a message of their own.
#pragma once

#include <string>

// Empty when windows can be shown: an X display (DISPLAY) that accepts connections, a Wayland
// session, or a toolkit platform that needs no display (QT_QPA_PLATFORM=offscreen). Otherwise
// the one line to tell the user, starting with program.
std::string WinMissingDisplay(const char* program);
