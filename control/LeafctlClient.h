// One leafctl run: the main sequence from finding the block to reading the result.
#pragma once

#include "platform/Types.h"

#include <span>
#include <string>
#include <string_view>
#include <vector>

struct LeafctlOutcome {
    int exitCode;         // the Result, or one of the LEAFCTL_EXIT_* codes
    std::string output;   // for standard output: the value of a command that yields one
    std::string messages; // for standard error: the framed messages
};

// The words of the command line (argv without argv[0]).
std::vector<std::string> LeafctlWords(int argc, char** argv);

// Sends the request to the note manager of programDirectory; a LOAD file name is made absolute
// against currentDirectory. Never exits the process.
LeafctlOutcome RunLeafctl(std::span<const std::string> words, std::string_view programDirectory,
                          std::string_view currentDirectory);

// Sends one request that has no arguments, such as the desktop entry's actions, to the note
// manager of programDirectory.
LeafctlOutcome SendControlCommand(std::string_view programDirectory, LONG code);
