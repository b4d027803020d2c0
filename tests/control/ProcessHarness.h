// Runs the real memoleaf and leafctl of the build in a fresh program directory. Every wait has a
// time-out, after which the process is killed and the wait reports failure.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

using namespace std::chrono_literals;

struct LeafctlRun {
    bool finished = false; // false: killed at the time-out
    int exitStatus = -1;   // the 8 bits the system delivers
    std::string output;    // standard output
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

    // Starts memoleaf (its output goes to memoleaf.log in the directory) and returns its pid.
    pid_t startMemoleaf() const;
    // Starts leafctl with the arguments; its standard output is discarded.
    pid_t startLeafctl(const std::vector<std::string>& args) const;
    LeafctlRun leafctl(const std::vector<std::string>& args, std::chrono::milliseconds timeout = 15s) const;
    // Starts memoleaf and waits until it answers a request.
    pid_t startReady() const;

private:
    std::filesystem::path root_;
    std::filesystem::path dir_;
};

// The exit status once the process ended, or nothing when it still runs after the time-out.
std::optional<int> WaitForExit(pid_t pid, std::chrono::milliseconds timeout);
// Ends a process of the test for good and reaps it.
void KillAndReap(pid_t pid);
