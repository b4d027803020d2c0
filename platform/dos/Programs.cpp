// Started with fork and exec rather than posix_spawn: the C library's spawn leaves its own two
// internal signals ignored in the new program. Between the two only async-signal-safe calls run,
// as other threads of this process may hold locks that the child would never see released.
#include "platform/dos/Programs.h"

#include "platform/dos/UserObject.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

extern char** environ;

namespace dos {

namespace {

std::vector<char*> argumentVector(const std::string& program, const std::vector<std::string>& args) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    return argv;
}

// In the child: signals as a fresh program has them, then the descriptors; false with errno set
// when something failed.
bool prepareChild(const ProgramStart& how) {
    // Handled signals go back to their default at exec anyway; ignored ones would stay ignored.
    // Set by the system call itself: the C library's sigaction refuses its two internal signals,
    // which a parent that used posix_spawn leaves ignored in this process.
    struct {
        void (*handler)(int);
        unsigned long flags;
        void (*restorer)();
        unsigned long mask;
    } byDefault{SIG_DFL, 0, nullptr, 0};
    for (int signal = 1; signal < NSIG; ++signal)
        if (signal != SIGKILL && signal != SIGSTOP)
            syscall(SYS_rt_sigaction, signal, &byDefault, nullptr, sizeof byDefault.mask);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (how.ownSession) setsid();
    // dup2 onto itself would keep the close-on-exec flag.
    if (how.input == STDIN_FILENO && fcntl(STDIN_FILENO, F_SETFD, 0) < 0) return false;
    if (how.input > STDIN_FILENO && dup2(how.input, STDIN_FILENO) < 0) return false;
    if (!how.quietOutput) return true;
    const int null = open("/dev/null", O_WRONLY);
    return null >= 0 && dup2(null, STDOUT_FILENO) >= 0;
}

void reapWhenEnded(pid_t pid) {
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
}

// Waits until the child has started the program (the pipe closes at exec) or has written why not.
int startError(int reportEnd) {
    int error = 0;
    ssize_t n = 0;
    while ((n = read(reportEnd, &error, sizeof error)) < 0 && errno == EINTR) {
    }
    return n == sizeof error ? error : 0;
}

} // namespace

pid_t startProgram(const std::string& program, const std::vector<std::string>& args,
                   const ProgramStart& how) {
    std::vector<char*> argv = argumentVector(program, args);
    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) return -1;
    Fd readEnd(report[0]), writeEnd(report[1]);
    const pid_t pid = fork();
    if (pid == 0) {
        if (prepareChild(how)) execve(program.c_str(), argv.data(), environ);
        const int error = errno;
        ssize_t ignored = write(writeEnd.get(), &error, sizeof error);
        (void)ignored;
        _exit(127);
    }
    if (pid < 0) return -1;
    writeEnd = Fd();
    if (const int error = startError(readEnd.get()); error != 0) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        errno = error;
        return -1;
    }
    return pid;
}

bool startDetached(const std::string& program, const std::vector<std::string>& args) {
    ProgramStart how;
    how.ownSession = true;
    const pid_t pid = startProgram(program, args, how);
    if (pid < 0) return false;
    reapWhenEnded(pid);
    return true;
}

} // namespace dos
