// Programs the platform starts for the application: the printer spooler, the palettes. Each begins
// as a fresh program would, whatever this process holds back or ignores: no signal blocked and
// every signal at its default action, so that `kill PID` ends it. No shell is involved: the
// arguments reach the program as they are.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace dos {

struct ProgramStart {
    int input = -1;           // becomes the program's standard input; -1 keeps this process's
    bool quietOutput = false; // standard output to /dev/null
    bool ownSession = false;  // a session of its own, away from this process's terminal
};

// Starts the program (a path); its pid, or -1 with errno set (ENOENT, EACCES ...) when it could
// not be started.
pid_t startProgram(const std::string& program, const std::vector<std::string>& args, const ProgramStart& how);

// Starts the program in a session of its own, detached: it may outlive this process, and is
// reaped here when it ends first. False when it could not be started.
bool startDetached(const std::string& program, const std::vector<std::string>& args);

} // namespace dos
