// Where a copy of the programs keeps its notes: the program directory of memoleaf and leafctl
// alike, so that both reach the same profile, note files and control block.
//
// A copy in a directory of the user's keeps its notes beside itself. An installed copy (its
// executable under /usr, /usr/local included) cannot: it keeps them in $XDG_DATA_HOME/memoleaf/
// (~/.local/share/memoleaf/). --dir names another directory for either.
#pragma once

#include <string>
#include <string_view>

struct ProgramPlaceInputs {
    std::string_view executable; // the running executable's full path
    std::string_view dirOption;  // the value of --dir; empty when it was not given
    std::string_view current;    // the current directory, against which a relative --dir is taken
    const char* dataHome;        // $XDG_DATA_HOME, or null
    const char* home;            // $HOME, or null
};

struct ProgramPlace {
    std::string directory; // with its trailing '/'; empty when problem says why there is none
    std::string problem;
};

// An executable under /usr is an installed copy, whoever may write there (root can write /usr/bin).
bool IsInstalledExecutable(std::string_view executable);

ProgramPlace DecideProgramPlace(const ProgramPlaceInputs& inputs);

// The same for this process: its executable, its current directory and its environment.
ProgramPlace ThisProgramPlace(std::string_view dirOption);

// Creates the directory of an installed copy or of --dir when it is missing (private to the user);
// the problem, or empty.
std::string MakeProgramDirectory(const std::string& directory);

// The language library: the one in the program directory; for an installed copy without its own
// and a German locale (messages, as LC_ALL, LC_MESSAGES and LANG name it) the one installed in
// <prefix>/share/memoleaf/.
std::string LanguageLibraryPath(std::string_view programDirectory, std::string_view executable,
                                bool ownLibraryExists, std::string_view messagesLocale);

// The locale that names the language of messages, from this process's environment.
std::string MessagesLocale();

// The same for this process.
std::string ThisLanguageLibrary(std::string_view programDirectory);
