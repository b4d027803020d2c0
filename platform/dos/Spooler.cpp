// `lp` is started directly, with a fixed argument vector and no shell: nothing the caller passes
// reaches its command line. Its report of the job id goes to /dev/null; its errors to ours.
#include "platform/dos/Spooler.h"
#include "platform/dos/Dos.h"
#include "platform/dos/Programs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace dos {

namespace {

// Recognises printer device names and runs `lp` as a child process fed through a pipe.
// startSpooler returns the pipe's write end and the child's process id; the caller writes the
// print data there. The caller must close that end before finishSpooler, since `lp` reads until
// end of input and the wait would otherwise not return.
constexpr std::array<std::string_view, 4> devices = {"PRN", "LPT1", "LPT2", "LPT3"};

std::string upperCase(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

bool isExecutableFile(const std::string& path) {
    struct stat st {};
    // The regular-file test matters because directories can pass the X_OK check too.
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Searches PATH as a shell would, skipping empty (current directory) entries.
std::optional<std::string> findSpooler() {
    const char* path = std::getenv("PATH");
    std::string_view dirs = path ? path : "/usr/bin:/bin";
    while (!dirs.empty()) {
        std::size_t end = dirs.find(':');
        std::string_view dir = dirs.substr(0, end);
        // Without a further colon this was the last entry, and the empty rest ends the loop.
        // "/bin::/usr/bin" yields "/bin", an empty entry that is skipped, then "/usr/bin".
        dirs = end == std::string_view::npos ? std::string_view() : dirs.substr(end + 1);
        if (dir.empty()) continue;
        std::string candidate = std::string(dir) + "/lp";
        if (isExecutableFile(candidate)) return candidate;
    }
    return std::nullopt;
}

} // namespace

bool isSpoolerDevice(PCSZ name) {
    std::string_view text(name);
    // Removes a single colon: "lpt1:" matches LPT1, "PRN::" matches nothing.
    if (text.ends_with(':')) text.remove_suffix(1);
    std::string upper = upperCase(text);
    for (std::string_view device : devices) {
        if (upper == device) return true;
    }
    return false;
}

APIRET startSpooler(Fd& input, pid_t& spooler) {
    std::optional<std::string> program = findSpooler();
    if (!program) return ERROR_FILE_NOT_FOUND;
    int ends[2];
    // Close-on-exec keeps the write end out of the started program; if `lp` held a copy, it would
    // never see the end of its input.
    if (pipe2(ends, O_CLOEXEC) != 0) return ERROR_TOO_MANY_OPEN_FILES;
    Fd readEnd(ends[0]), writeEnd(ends[1]);
    ProgramStart how;
    how.input = readEnd.get();
    how.quietOutput = true;
    spooler = startProgram(*program, {}, how);
    if (spooler < 0) return errno == ENOENT ? ERROR_FILE_NOT_FOUND : ERROR_ACCESS_DENIED;
    // Only the write end leaves this function. The parent's read end closes on return, so writes
    // fail once `lp` has gone instead of filling a pipe nobody reads.
    input = std::move(writeEnd);
    return NO_ERROR;
}

APIRET finishSpooler(pid_t spooler) {
    int status = 0;
    while (waitpid(spooler, &status, 0) < 0) {
        // A signal that interrupts the wait is no failure; the wait starts again.
        if (errno != EINTR) return ERROR_WRITE_FAULT;
    }
    // Ending by a signal counts as a failure, just like a non-zero exit code.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? NO_ERROR : ERROR_WRITE_FAULT;
}

} // namespace dos
