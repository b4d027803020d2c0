// Child processes for the end-to-end tests: started with a pipe on their stdout, read line by
// line with a deadline, ended with the test.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

class TestProcess {
public:
    explicit TestProcess(const std::vector<std::string>& argv) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(fds[1], STDOUT_FILENO);
            close(fds[0]);
            close(fds[1]);
            std::vector<char*> args;
            for (const std::string& a : argv)
                args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
        close(fds[1]);
        out_ = fds[0];
    }
    ~TestProcess() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
    }
    TestProcess(const TestProcess&) = delete;
    TestProcess& operator=(const TestProcess&) = delete;

    // The next line starting with prefix (earlier lines are kept in seen()); empty on time-out.
    std::string waitFor(const std::string& prefix, std::chrono::seconds timeout = std::chrono::seconds(15)) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            for (std::size_t i = next_; i < lines_.size(); ++i) {
                if (lines_[i].rfind(prefix, 0) == 0) {
                    next_ = i + 1;
                    return lines_[i];
                }
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !readSome(static_cast<int>(left.count()))) return {};
        }
    }
    const std::vector<std::string>& seen() const { return lines_; }

private:
    bool readSome(int timeoutMs) {
        pollfd p{out_, POLLIN, 0};
        if (poll(&p, 1, timeoutMs) <= 0) return false;
        char buffer[4096];
        const ssize_t n = read(out_, buffer, sizeof buffer);
        if (n <= 0) return false;
        partial_.append(buffer, static_cast<std::size_t>(n));
        for (std::size_t end; (end = partial_.find('\n')) != std::string::npos; partial_.erase(0, end + 1))
            lines_.push_back(partial_.substr(0, end));
        return true;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    std::string partial_;
    std::vector<std::string> lines_;
    std::size_t next_ = 0;
};

// Runs a shell command (xdotool, import); true when it succeeded.
inline bool shell(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

// Presses `button` at (x1, y1), moves in steps to (x2, y2) and releases there, holding `key` at the
// release when given.
inline bool dragWithPointer(int button, int x1, int y1, int x2, int y2, const std::string& key = "") {
    std::string command = "xdotool mousemove " + std::to_string(x1) + " " + std::to_string(y1) +
                          " sleep 0.3 mousedown " + std::to_string(button);
    for (int step = 1; step <= 10; ++step) {
        const int x = x1 + (x2 - x1) * step / 10, y = y1 + (y2 - y1) * step / 10;
        command += " sleep 0.1 mousemove " + std::to_string(x) + " " + std::to_string(y);
    }
    if (!key.empty())
        command +=
            " keydown " + key + " sleep 0.3 mousemove " + std::to_string(x2 + 1) + " " + std::to_string(y2);
    command += " sleep 0.4 mouseup " + std::to_string(button);
    if (!key.empty()) command += " sleep 0.2 keyup " + key;
    return shell(command);
}
