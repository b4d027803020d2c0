#include "platform/win/Display.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

std::string_view variable(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// Platforms that draw into memory or a remote viewer rather than onto a local display.
bool needsNoDisplay(std::string_view platform) {
    return !platform.empty() && !platform.starts_with("xcb") && !platform.starts_with("wayland");
}

// Whether a local X server listens for display number (":N" or "unix:N"), under either of the
// names servers use for the socket. Other forms (host:N over TCP) are left to the toolkit.
bool localServerListens(std::string_view display) {
    if (display.starts_with("unix:")) display.remove_prefix(4);
    if (!display.starts_with(':')) return true;
    const std::string number(display.substr(1, display.find('.') - 1));
    const std::string path = "/tmp/.X11-unix/X" + number;
    if (path.size() + 1 >= sizeof(sockaddr_un::sun_path)) return false;
    for (const bool abstract : {true, false}) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path + (abstract ? 1 : 0), path.c_str(), path.size());
        const socklen_t length =
            static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path.size() + (abstract ? 1 : 0));
        const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) return true;
        const bool connected = connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
        close(fd);
        if (connected) return true;
    }
    return false;
}

} // namespace

std::string WinMissingDisplay(const char* program) {
    if (needsNoDisplay(variable("QT_QPA_PLATFORM")) || !variable("WAYLAND_DISPLAY").empty()) return {};
    const std::string_view display = variable("DISPLAY");
    const std::string advice =
        std::string(" (without a desktop, run it under Xvfb: xvfb-run -a ") + program + ")";
    if (display.empty())
        return std::string(program) + ": needs an X display, and DISPLAY is not set" + advice;
    if (!localServerListens(display))
        return std::string(program) +
               ": needs an X display, and none answers on DISPLAY=" + std::string(display) + advice;
    return {};
}
