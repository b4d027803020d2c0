// leafctl: sends one request to the memoleaf installed beside it and exits with the result.
#include "control/ControlBlock.h"
#include "control/LeafctlClient.h"
#include "platform/dos/Dos.h"

#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
    char path[4096] = {};
    DosQueryExecutablePath(sizeof path, path);
    char current[4096] = {};
    const bool haveCurrent = getcwd(current, sizeof current) != nullptr;
    const auto words = LeafctlWords(argc, argv);
    const LeafctlOutcome outcome = RunLeafctl(words, ProgramDirectoryOf(path), haveCurrent ? current : "");
    std::fwrite(outcome.output.data(), 1, outcome.output.size(), stdout);
    std::fwrite(outcome.messages.data(), 1, outcome.messages.size(), stderr);
    std::fflush(nullptr);
    // The system keeps the low 8 bits; the whole value is printed for the commands that yield one.
    return outcome.exitCode;
}
