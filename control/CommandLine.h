// The options of memoleaf and leafctl. Without any, both behave as they always did: memoleaf
// starts (or opens a new note in the one running here), leafctl reads its command words.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

struct MemoleafOptions {
    std::string dir;        // --dir DIR: another set of notes
    bool showAll = false;   // --show-all: the running memoleaf shows every note
    bool notesList = false; // --notes-list: the running memoleaf opens its notes list
    bool help = false;
    std::string problem; // an option not understood; the start ends with the usage
};

// argv without argv[0].
MemoleafOptions ParseMemoleafOptions(std::span<const std::string> args);
std::string MemoleafUsage();

// leafctl takes --dir DIR (or --dir=DIR) before its command word; the rest are the command's words.
struct LeafctlOptions {
    std::string dir;
    std::vector<std::string> words;
    std::string problem; // --dir without its directory
};
LeafctlOptions SplitLeafctlOptions(std::span<const std::string> args);

// A newcomer's call (no words, or --help / -h as the command word) gets the usage after the message.
bool WantsLeafctlUsage(std::span<const std::string> words);
// The usage text, naming the directory whose memoleaf this leafctl talks to.
std::string LeafctlUsage(std::string_view programDirectory);
