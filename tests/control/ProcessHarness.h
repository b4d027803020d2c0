// Runs the real memoleaf and leafctl of the build in a fresh program directory. Every wait has a
// time-out, after which the process is killed and the wait reports failure. A line of memoleaf's
// standard error that reports an error or a warning fails the test, unless the test expected it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace std::chrono_literals;

// Environment changes for a started program: a value sets the variable, nothing removes it.
using EnvironmentChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;

struct LeafctlRun {
    bool finished = false; // false: killed at the time-out
    int exitStatus = -1;   // the 8 bits the system delivers
    std::string output;    // standard output
    std::string errors;    // standard error
};

class ProgramDirectory {
public:
    // A new directory named name inside a private temporary directory, holding copies of
    // memoleaf and leafctl from MEMOLEAF_PROGRAM_DIR.
    explicit ProgramDirectory(const std::string& name = "notes");
    ~ProgramDirectory();
    ProgramDirectory(const ProgramDirectory&) = delete;
    ProgramDirectory& operator=(const ProgramDirectory&) = delete;

    const std::filesystem::path& path() const { return dir_; }

    // Starts memoleaf and returns its pid; its standard output and error are kept for the test.
    pid_t startMemoleaf(const EnvironmentChanges& changes = {},
                        const std::vector<std::string>& args = {}) const;
    // Starts leafctl with the arguments; its output is discarded.
    pid_t startLeafctl(const std::vector<std::string>& args) const;
    LeafctlRun leafctl(const std::vector<std::string>& args, std::chrono::milliseconds timeout = 15s) const;
    // Starts memoleaf and waits until it answers a request.
    pid_t startReady() const;

    // Everything the memoleafs started here wrote on their standard error so far.
    std::string memoleafErrors() const;
    // Lines with this text on memoleaf's standard error are part of the test, not a fault.
    void expectInErrors(std::string text) { expected_.push_back(std::move(text)); }

private:
    std::filesystem::path root_;
    std::filesystem::path dir_;
    std::vector<std::string> expected_;
};

// The exit status once the process ended, or nothing when it still runs after the time-out.
std::optional<int> WaitForExit(pid_t pid, std::chrono::milliseconds timeout);
// Stops the process (SIGSTOP) and returns once every thread of it has stopped; false if that does
// not happen within the time-out.
bool StopProcess(pid_t pid, std::chrono::milliseconds timeout = 10s);
// Ends a process of the test for good and reaps it.
void KillAndReap(pid_t pid);
