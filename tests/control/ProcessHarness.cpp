#include "ProcessHarness.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace fs = std::filesystem;

namespace {

fs::path programSource() {
    const char* dir = std::getenv("MEMOLEAF_PROGRAM_DIR");
    if (!dir) throw std::runtime_error("MEMOLEAF_PROGRAM_DIR is not set");
    return dir;
}

std::vector<char*> argvOf(const std::string& program, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// Spawns program with stdout to outFd (or /dev/null when -1) and stderr to errFd.
pid_t spawn(const std::string& program, const std::vector<std::string>& args, int outFd, int errFd) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    if (errFd >= 0) posix_spawn_file_actions_adddup2(&actions, errFd, STDERR_FILENO);
    auto argv = argvOf(program, args);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error("cannot start " + program);
    return pid;
}

} // namespace

ProgramDirectory::ProgramDirectory(const std::string& name) {
    std::string pattern = (fs::temp_directory_path() / "memoleaf-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary directory");
    root_ = pattern;
    dir_ = root_ / name;
    fs::create_directories(dir_);
    for (const char* program : {"memoleaf", "leafctl"})
        fs::copy_file(programSource() / program, dir_ / program);
}

ProgramDirectory::~ProgramDirectory() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

pid_t ProgramDirectory::startMemoleaf() const {
    const int log = open((dir_ / "memoleaf.log").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    const pid_t pid = spawn((dir_ / "memoleaf").string(), {}, log, log);
    close(log);
    return pid;
}

pid_t ProgramDirectory::startLeafctl(const std::vector<std::string>& args) const {
    return spawn((dir_ / "leafctl").string(), args, -1, -1);
}

LeafctlRun ProgramDirectory::leafctl(const std::vector<std::string>& args,
                                     std::chrono::milliseconds timeout) const {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    const pid_t pid = spawn((dir_ / "leafctl").string(), args, pipeFds[1], -1);
    close(pipeFds[1]);
    LeafctlRun run;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    char buffer[4096];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        pollfd fd{pipeFds[0], POLLIN, 0};
        if (left.count() <= 0 || poll(&fd, 1, static_cast<int>(left.count())) <= 0) break;
        const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        run.output.append(buffer, static_cast<std::size_t>(n));
    }
    close(pipeFds[0]);
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (const auto status = WaitForExit(pid, std::max(left, std::chrono::milliseconds(0)))) {
        run.finished = true;
        run.exitStatus = *status;
    } else {
        KillAndReap(pid);
    }
    return run;
}

pid_t ProgramDirectory::startReady() const {
    const pid_t pid = startMemoleaf();
    const LeafctlRun waited = leafctl({"WAIT"}, 20s);
    const LeafctlRun ready = leafctl({"NOOP"}, 20s);
    if (!waited.finished || !ready.finished || ready.exitStatus != 0) {
        KillAndReap(pid);
        throw std::runtime_error("memoleaf did not answer NOOP");
    }
    return pid;
}

std::optional<int> WaitForExit(pid_t pid, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(200us);
    }
}

void KillAndReap(pid_t pid) {
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}
