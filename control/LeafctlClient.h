// One leafctl run: the main sequence from finding the block to reading the result.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

struct LeafctlOutcome {
    int exitCode;       // the Result, or one of the LEAFCTL_EXIT_* codes
    std::string output; // everything meant for standard output
};

// The words of the command line (argv without argv[0]), each cut to 255 bytes.
std::vector<std::string> LeafctlWords(int argc, char** argv);

// Sends the request to the note manager of programDirectory. Never exits the process.
LeafctlOutcome RunLeafctl(std::span<const std::string> words, std::string_view programDirectory);
