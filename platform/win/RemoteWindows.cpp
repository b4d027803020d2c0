#include "platform/win/RemoteWindows.h"

#include "platform/dos/Dos.h"
#include "platform/dos/UserObject.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <mutex>
#include <signal.h>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace win::remote {
namespace {

constexpr std::uint32_t kMagic = 0x4D4C5752; // identifies a request of this protocol
enum class Op : std::uint32_t { Post = 1, Focus = 2 };

// Sent as raw bytes, so both processes must agree on the layout. Four 4-byte fields put mp1 at
// offset 16, which leaves no padding: 32 bytes in all. Swapping fields of equal size would still
// pass the size check below.
struct Request {
    std::uint32_t magic;
    Op op;
    std::uint32_t hwnd;
    std::uint32_t msg;
    std::uint64_t mp1;
    std::uint64_t mp2;
};
static_assert(sizeof(Request) == RequestSize);

// A directory that is ours alone, or empty when none can be had safely.
std::string privateDirectory(const std::string& path) {
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return {};
    struct stat st {};
    // lstat does not follow a symbolic link, so a link in place of the directory is refused. Any
    // permission for group or others is refused too: 0755 & 077 leaves 055.
    if (lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077))
        return {};
    return path;
}

// The endpoints live beside the user's shared objects, in the place that follows from the user id
// alone: a second start from cron or ssh finds the first one's endpoint, and no other user can
// take the place first. The first directory holds this process's endpoint.
std::vector<std::string> endpointDirectories() {
    std::vector<std::string> dirs;
    for (const std::string& objects : dos::userObjectDirectories()) {
        std::string dir = privateDirectory(objects + "/windows");
        if (!dir.empty()) dirs.push_back(std::move(dir));
    }
    return dirs;
}

std::string endpointDirectory() {
    const std::vector<std::string> dirs = endpointDirectories();
    return dirs.empty() ? std::string() : dirs.front();
}

std::string endpointOf(pid_t pid) {
    return endpointDirectory() + "/" + std::to_string(pid) + ".sock";
}

bool fillAddress(sockaddr_un& address, const std::string& path) {
    address = {};
    address.sun_family = AF_UNIX;
    // The terminating zero must fit as well, so a path as long as sun_path is already too long.
    if (path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool sameUser(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    return getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == geteuid();
}

bool readAll(int fd, void* data, std::size_t size) {
    auto* p = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = read(fd, p, size);
        // Zero means the peer has closed, and a receive timeout arrives as an error; both end the
        // read. Only an interrupted call is tried again, with p and size unchanged.
        if (n <= 0 && !(n < 0 && errno == EINTR)) return false;
        if (n > 0) p += n, size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool writeAll(int fd, const void* data, std::size_t size) {
    auto* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = write(fd, p, size);
        if (n <= 0 && !(n < 0 && errno == EINTR)) return false;
        if (n > 0) p += n, size -= static_cast<std::size_t>(n);
    }
    return true;
}

void serveConnection(int fd) {
    std::uint8_t request[RequestSize];
    std::uint32_t answer = 0;
    timeval timeout{2, 0};
    // Connections are served in turn, so without a timeout a peer that connects and sends nothing
    // would block all the others.
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    if (sameUser(fd) && readAll(fd, request, sizeof request)) answer = serve(request);
    writeAll(fd, &answer, sizeof answer);
    close(fd);
}

void acceptLoop(int listener) {
    for (;;) {
        const int fd = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd >= 0)
            serveConnection(fd);
        else if (errno != EINTR && errno != ECONNABORTED)
            return;
    }
}

// path is set only once the socket is bound and listening, and remove clears it, so the exit
// handler and the destructor can both run and the file is unlinked once.
struct Endpoint {
    std::mutex lock;
    std::string path;
    bool listening = false;
    ~Endpoint() { remove(); }
    void remove() {
        if (!path.empty()) unlink(path.c_str());
        path.clear();
    }
};

Endpoint& endpoint() {
    static Endpoint instance;
    return instance;
}

// A process that ends through DosExit runs no static destructors: its endpoint goes here.
void removeEndpoint(ULONG) {
    endpoint().remove();
}

// The process id an endpoint's name carries, or 0.
pid_t endpointPid(const std::string& name) {
    if (!name.ends_with(".sock")) return 0;
    const std::string digits = name.substr(0, name.size() - 5);
    // "1234.sock" gives 1234, while "12a.sock" and ".sock" give 0. Callers must rule out 0,
    // because kill would take it as the whole process group.
    if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
    return static_cast<pid_t>(std::strtol(digits.c_str(), nullptr, 10));
}

// Endpoints of processes that were killed before they could remove theirs.
void sweepDeadEndpoints() {
    for (const std::string& dir : endpointDirectories()) {
        DIR* d = opendir(dir.c_str());
        if (!d) continue;
        while (const dirent* entry = readdir(d)) {
            const pid_t pid = endpointPid(entry->d_name);
            if (pid > 0 && kill(pid, 0) != 0 && errno == ESRCH) unlink((dir + "/" + entry->d_name).c_str());
        }
        closedir(d);
    }
}

// Asks the process behind one endpoint; stale endpoints of ended processes are removed.
std::uint32_t ask(const std::string& path, const Request& request) {
    sockaddr_un address;
    if (!fillAddress(address, path)) return 0;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return 0;
    std::uint32_t answer = 0;
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        // A refused connection means that the file is there but nobody listens on it; after other
        // errors the file is left alone.
        if (errno == ECONNREFUSED) unlink(path.c_str());
    } else {
        timeval timeout{2, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        // A read that fails halfway may have filled part of answer, hence the reset to 0.
        if (!sameUser(fd) || !writeAll(fd, &request, sizeof request) || !readAll(fd, &answer, sizeof answer))
            answer = 0;
    }
    close(fd);
    return answer;
}

std::vector<std::string> otherEndpoints() {
    std::vector<std::string> paths;
    const std::string own = endpointOf(getpid());
    for (const std::string& dir : endpointDirectories()) {
        DIR* d = opendir(dir.c_str());
        if (!d) continue;
        while (const dirent* entry = readdir(d)) {
            const std::string name = entry->d_name;
            const std::string path = dir + "/" + name;
            if (name.size() > 5 && name.ends_with(".sock") && path != own) paths.push_back(path);
        }
        closedir(d);
    }
    return paths;
}

BOOL broadcast(const Request& request) {
    for (const std::string& path : otherEndpoints()) {
        if (ask(path, request)) return TRUE;
    }
    return FALSE;
}

} // namespace

std::uint32_t serve(const std::uint8_t* bytes) {
    Request request;
    // The bytes come from a plain array without the alignment of Request, so they are copied, not
    // cast.
    std::memcpy(&request, bytes, sizeof request);
    const HWND hwnd = request.hwnd;
    if (request.magic != kMagic || !WinIsWindow(NULLHANDLE, hwnd)) return 0;
    switch (request.op) {
    // The layer's own messages carry pointers into the process that sent them: from another
    // process only the program's messages come, whose parameters are numbers.
    case Op::Post: return request.msg >= WM_USER && WinPostMsg(hwnd, request.msg, request.mp1, request.mp2);
    case Op::Focus: return WinSetFocus(HWND_DESKTOP, hwnd);
    }
    return 0;
}

bool listen() {
    Endpoint& own = endpoint();
    std::lock_guard guard(own.lock);
    if (own.listening) return true;
    const std::string path = endpointDirectory().empty() ? std::string() : endpointOf(getpid());
    sockaddr_un address;
    if (path.empty() || !fillAddress(address, path)) return false;
    sweepDeadEndpoints();
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    unlink(path.c_str()); // left by an ended process whose id was reused
    // The file mode is set before listening starts, so no connection is accepted under a wider
    // one. The :: selects the socket call, as plain listen would name this function. After a
    // failure listening stays false and a later call can try again.
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        chmod(path.c_str(), 0600) != 0 || ::listen(fd, 8) != 0) {
        close(fd);
        unlink(path.c_str());
        return false;
    }
    own.path = path;
    DosExitList(EXLST_ADD, removeEndpoint);
    // The thread takes over fd and runs until accept fails for good or the process ends.
    std::thread(acceptLoop, fd).detach();
    own.listening = true;
    return true;
}

// TRUE means that another process queued the message, not that it has handled it. FALSE also
// results when msg is below WM_USER, which serve refuses.
BOOL postMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return broadcast(Request{kMagic, Op::Post, hwnd, msg, mp1, mp2});
}

BOOL setFocus(HWND hwnd) {
    return broadcast(Request{kMagic, Op::Focus, hwnd, 0, 0, 0});
}

} // namespace win::remote
