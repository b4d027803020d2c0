/*
 * Runs the built memoleaf and leafctl as child processes for tests, from a temporary copy of both
 * programs. Each start goes through spawn, which wires the child's output and environment and
 * hands back a pid that somebody must collect with WaitForExit or KillAndReap. The standard error
 * of each memoleaf started from one ProgramDirectory gathers in a single file under its root. The
 * destructor turns unexpected lines there into test failures and then deletes the root, so
 * whatever a process writes later goes unchecked.
 */
#include "ProcessHarness.h"
#include "tests/support/ErrorLines.h"
#include "tests/support/Wait.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace fs = std::filesystem;

namespace {

fs::path programSource() {
    const char* dir = std::getenv("MEMOLEAF_PROGRAM_DIR");
    if (!dir) throw std::runtime_error("MEMOLEAF_PROGRAM_DIR is not set");
    return dir;
}

// The result points into program and args, so both must outlive its use.
std::vector<char*> argvOf(const std::string& program, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// This process's environment with the changes applied.
std::vector<std::string> environmentWith(const EnvironmentChanges& changes) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        // An entry named in the changes is dropped whether it gets a new value or none; keeping it
        // would give the child two entries of one name.
        if (std::none_of(changes.begin(), changes.end(), [&](const auto& c) { return c.first == name; }))
            env.push_back(entry);
    }
    for (const auto& [name, value] : changes)
        if (value) env.push_back(name + "=" + *value);
    return env;
}

// Spawns program with stdout to outFd (or /dev/null when -1), stderr to errFd and the environment
// changed as given.
pid_t spawn(const std::string& program, const std::vector<std::string>& args, int outFd, int errFd,
            const EnvironmentChanges& changes = {}) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, outFd, STDOUT_FILENO);
    else
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    // With -1 the child keeps the test's own standard error. The dup2 actions also clear
    // close-on-exec on the copy, so descriptors opened with O_CLOEXEC still arrive as the child's
    // streams.
    if (errFd >= 0) posix_spawn_file_actions_adddup2(&actions, errFd, STDERR_FILENO);
    auto argv = argvOf(program, args);
    std::vector<std::string> env = environmentWith(changes);
    std::vector<char*> envp;
    for (std::string& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawn returns the error number itself, and it takes the path as given, without a PATH
    // search.
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) throw std::runtime_error("cannot start " + program);
    return pid;
}

} // namespace

ProgramDirectory::ProgramDirectory(const std::string& name) {
    // mkdtemp replaces the X's in place, so it needs a writable string, which afterwards holds the
    // real name.
    std::string pattern = (fs::temp_directory_path() / "memoleaf-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary directory");
    root_ = pattern;
    dir_ = root_ / name;
    fs::create_directories(dir_);
    for (const char* program : {"memoleaf", "leafctl"})
        fs::copy_file(programSource() / program, dir_ / program);
    // The toolkit's offscreen platform, which the tests without a display run on, cannot raise
    // windows, and says so whenever a note is put on top.
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if (platform && std::string(platform) == "offscreen")
        expected_.push_back("This plugin does not support raise()");
}

ProgramDirectory::~ProgramDirectory() {
    // ADD_FAILURE records a failure without throwing or returning, so the cleanup below still
    // runs.
    for (const std::string& line : ErrorLines(memoleafErrors()))
        if (std::none_of(expected_.begin(), expected_.end(),
                         [&](const std::string& text) { return line.find(text) != std::string::npos; }))
            ADD_FAILURE() << "memoleaf reported on its standard error: " << line;
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

pid_t ProgramDirectory::startMemoleaf(const EnvironmentChanges& changes,
                                      const std::vector<std::string>& args) const {
    // A private runtime directory (the toolkit warns without one), and the kind of every toolkit
    // message on its line.
    fs::create_directories(root_ / "runtime");
    // The mode create_directories leaves depends on the umask, so it is set outright.
    fs::permissions(root_ / "runtime", fs::perms::owner_all);
    EnvironmentChanges env = {{"XDG_RUNTIME_DIR", (root_ / "runtime").string()},
                              {"QT_MESSAGE_PATTERN", "%{type}: %{message}"}};
    env.insert(env.end(), changes.begin(), changes.end());
    // Appending lets several starts share these files without overwriting each other's lines.
    const int out = open((root_ / "memoleaf.out").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    const int err = open((root_ / "memoleaf.err").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    const pid_t pid = spawn((dir_ / "memoleaf").string(), args, out, err, env);
    close(out);
    close(err);
    return pid;
}

std::string ProgramDirectory::memoleafErrors() const {
    std::ifstream in(root_ / "memoleaf.err");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

pid_t ProgramDirectory::startLeafctl(const std::vector<std::string>& args) const {
    return spawn((dir_ / "leafctl").string(), args, -1, -1);
}

// Both pipes are drained together, because a child blocks once a pipe nobody reads is full. One
// deadline covers reading and exit; on a timeout the text read so far is kept.
LeafctlRun ProgramDirectory::leafctl(const std::vector<std::string>& args,
                                     std::chrono::milliseconds timeout) const {
    int out[2], err[2];
    if (pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
    const pid_t pid = spawn((dir_ / "leafctl").string(), args, out[1], err[1]);
    // While the parent holds a write end, read would never report the end of the output.
    close(out[1]);
    close(err[1]);
    LeafctlRun run;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    std::string* texts[2] = {&run.output, &run.errors};
    char buffer[4096];
    while (fds[0].fd >= 0 || fds[1].fd >= 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // The remaining time is cut to whole milliseconds, so 0.4 ms counts as 0 and ends the
        // reading.
        if (left.count() <= 0 || poll(fds, 2, static_cast<int>(left.count())) <= 0) break;
        for (int i = 0; i < 2; ++i) {
            // A closed write end may show up as POLLHUP without POLLIN, so any event leads to a
            // read, which then returns 0.
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                texts[i]->append(buffer, static_cast<std::size_t>(n));
            } else {
                close(fds[i].fd);
                // poll skips negative descriptors, and the loop ends once both are -1.
                fds[i].fd = -1;
            }
        }
    }
    for (const pollfd& fd : fds)
        if (fd.fd >= 0) close(fd.fd);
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
    // WAIT only has to end in time, whatever its status, while NOOP must also return 0. The
    // process is killed before the throw because the caller never receives its pid.
    if (!waited.finished || !ready.finished || ready.exitStatus != 0) {
        KillAndReap(pid);
        throw std::runtime_error("memoleaf did not answer NOOP");
    }
    return pid;
}

std::optional<int> WaitForExit(pid_t pid, std::chrono::milliseconds timeout) {
    int status = 0;
    // waitpid returns 0 while the child still runs. Success reaps it, so the pid must not be used
    // again; after nullopt it is still the caller's to collect.
    if (!Eventually([&] { return waitpid(pid, &status, WNOHANG) == pid; }, timeout)) return std::nullopt;
    // A death by signal is reported as the shell does: SIGKILL (9) gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

namespace {

// True when every thread of the process is in the stopped state.
bool allThreadsStopped(pid_t pid) {
    std::error_code error;
    const fs::path tasks = fs::path("/proc") / std::to_string(pid) / "task";
    // Stays false when the task directory cannot be read, so a vanished process does not count as
    // stopped.
    bool any = false;
    for (const fs::directory_entry& task : fs::directory_iterator(tasks, error)) {
        std::ifstream stat(task.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // The name in parentheses may itself contain ')', so the last one counts: in "12 (a) b) T"
        // it is at index 8 and the state at 10.
        const auto close = line.rfind(')');
        if (close == std::string::npos || close + 2 >= line.size()) return false;
        const char state = line[close + 2];
        if (state != 'T' && state != 't') return false;
        any = true;
    }
    return any;
}

} // namespace

// kill returns before the threads have necessarily stopped, hence the polling. A false after the
// timeout does not undo the SIGSTOP.
bool StopProcess(pid_t pid, std::chrono::milliseconds timeout) {
    if (kill(pid, SIGSTOP) != 0) return false;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!allThreadsStopped(pid)) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(200us);
    }
    return true;
}

// SIGKILL also ends a stopped process. The pid must be a child not yet reaped, since the system
// may reuse the number.
void KillAndReap(pid_t pid) {
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}
