/*
 * Decides whether QT_QPA_PLATFORM is set to xcb and which line the user gets about it. The
 * decision works on its arguments alone; a thin wrapper feeds it three environment variables, then
 * stores the platform and prints the notice, skipping whichever is empty. The wrapper has to run
 * before the toolkit starts, since the toolkit reads the variable then.
 */
#include "platform/win/DisplayPlatform.h"

#include <cstdio>
#include <cstdlib>

namespace {

std::string_view variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

} // namespace

DisplayPlatformChoice ChooseDisplayPlatform(const char* program, std::string_view requested,
                                            std::string_view display, std::string_view waylandDisplay) {
    const std::string name(program);
    const bool wayland = !waylandDisplay.empty();
    if (!requested.empty()) {
        if (!wayland) return {};
        return {{},
                name + ": runs on the platform QT_QPA_PLATFORM=" + std::string(requested) + " names" +
                    (requested.starts_with("wayland") ? ", where notes cannot keep their places" : "")};
    }
    // Without XWayland's display the toolkit's own choice is the only one that can show windows.
    if (display.empty()) {
        if (!wayland) return {};
        return {{},
                name + ": this Wayland session has no XWayland (DISPLAY is not set): notes cannot keep their "
                       "places"};
    }
    if (!wayland) return {"xcb", {}};
    return {"xcb",
            name + ": runs on X11 through XWayland, where notes keep their places (QT_QPA_PLATFORM=wayland "
                   "chooses Wayland)"};
}

void WinChooseDisplayPlatform(const char* program) {
    const DisplayPlatformChoice choice = ChooseDisplayPlatform(
        program, variable("QT_QPA_PLATFORM"), variable("DISPLAY"), variable("WAYLAND_DISPLAY"));
    // The views passed in point into the environment, which setenv may change; choice owns its
    // strings, so it stays valid for the notice below.
    if (!choice.platform.empty()) setenv("QT_QPA_PLATFORM", choice.platform.c_str(), 1);
    if (!choice.notice.empty()) std::fprintf(stderr, "%s\n", choice.notice.c_str());
}
