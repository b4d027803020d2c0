#include "platform/palette/SingleInstance.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

namespace palette {

namespace {

// An abstract socket for the user and the display: it goes with the process that holds it.
sockaddr_un address(socklen_t& length) {
    const char* display = std::getenv("DISPLAY");
    const std::string name = "memoleaf-palette-" + std::to_string(getuid()) + "-" + (display ? display : "");
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    const std::size_t n = std::min(name.size(), sizeof a.sun_path - 1);
    std::memcpy(a.sun_path + 1, name.data(), n);
    length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + n);
    return a;
}

// Anybody may bind or reach an abstract name: only a peer of this user counts.
bool sameUser(int fd) {
    ucred peer{};
    socklen_t size = sizeof peer;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == getuid();
}

bool isWanted(char c) {
    return c == kFonts || c == kColors || c == kBoth;
}

} // namespace

SingleInstance::SingleInstance(std::function<void(Wanted)> show) : show_(std::move(show)) {}

SingleInstance::~SingleInstance() {
    notifier_.reset();
    if (listening_ >= 0) close(listening_);
}

bool SingleInstance::first(Wanted wanted) {
    socklen_t length = 0;
    const sockaddr_un a = address(length);
    const int client = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (client >= 0) {
        const bool handed = connect(client, reinterpret_cast<const sockaddr*>(&a), length) == 0 &&
                            sameUser(client) && write(client, &wanted, 1) == 1;
        close(client);
        if (handed) return false;
    }
    listening_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listening_ >= 0 && bind(listening_, reinterpret_cast<const sockaddr*>(&a), length) == 0 &&
        listen(listening_, 4) == 0) {
        notifier_ = std::make_unique<QSocketNotifier>(listening_, QSocketNotifier::Read);
        QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { accept(); });
    }
    // Without the socket (the name taken by another user) this instance still shows its palettes.
    show_(wanted);
    return true;
}

void SingleInstance::accept() {
    const int peer = accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC);
    if (peer < 0) return;
    char wanted = 0;
    // The request is one byte, written at once by a peer that closes right after.
    timeval wait{1, 0};
    setsockopt(peer, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    const bool read1 = sameUser(peer) && read(peer, &wanted, 1) == 1;
    close(peer);
    if (read1 && isWanted(wanted)) show_(static_cast<Wanted>(wanted));
}

} // namespace palette
