// leafctl's command line as a request: the command table, number and text rules, the messages
// and exit codes. Plain functions without side effects, so tests and the fuzzer call them directly.
#pragma once

#include "protocol/ControlBlock.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

struct LeafctlCommandEntry {
    std::string_view word; // upper case, at most 14 characters
    LONG code;
    int leastParameters; // words needed after the command word
    bool yieldsValue;    // the Result is printed on standard output as well
};

// In the order of their codes: entry k has code k + 1.
extern const std::array<LeafctlCommandEntry, 24> LeafctlCommands;

inline constexpr int LEAFCTL_EXIT_FAILED = 10000;
inline constexpr int LEAFCTL_EXIT_TIMEOUT = 10010;
inline constexpr int LEAFCTL_EXIT_TOOLARGE = 10020;

inline constexpr std::string_view MsgNotRunning = "Memoleaf is not running in the current directory.";
inline constexpr std::string_view MsgIncompatible =
    "The running version of Memoleaf is not compatible with this version of LEAFCTL.";
inline constexpr std::string_view MsgNotUnderstood = "Command not understood.";
inline constexpr std::string_view MsgTimedOut = "Connection attempt to Memoleaf timed out...";
inline constexpr std::string_view MsgTooLarge = "Note number too large.";
inline constexpr std::string_view MsgFileNameTooLong =
    "The file name is too long: with its directory it must fit into 255 bytes.";
inline constexpr std::string_view MsgNoCurrentDirectory = "The current directory cannot be read.";
inline constexpr std::string_view MsgLoadCut =
    "The file did not fit into the note: only its beginning was loaded.";
inline constexpr std::string_view MsgNotLoaded =
    "Nothing was loaded: no such note, or the file cannot be read.";
std::string TooFewParametersMessage(int least);

// CR LF, the text, CR LF, CR LF and a BEL, with no further line end.
std::string FramedMessage(std::string_view text);

// The byte table that upper-cases a-z and the code-page-437 letters for a, o and u umlaut.
extern const std::array<UCHAR, 256> LeafctlUpperCase;
std::string UpperCased(std::string_view text);

// Blanks trimmed, an optional sign, then "$" and hex digits or decimal digits; the low 16 bits of
// the value (exact for any length of digits). No leading number gives 0.
USHORT ParseNumber(std::string_view text);

inline constexpr std::size_t LeafctlTextLimit = 255;

// A text argument starting at words[index]; index moves past every word consumed. A word starting
// with a quotation mark is joined with the following words up to one ending with one. The text is
// cut to limit bytes as it is built, never inside a character.
std::string TextArgument(std::span<const std::string> words, std::size_t& index,
                         std::size_t limit = LeafctlTextLimit);

// What the command line asks for, before anything is sent.
struct LeafctlRequest {
    enum Kind { Wait, Command, NotUnderstood, TooFewParameters } kind = NotUnderstood;
    const LeafctlCommandEntry* command = nullptr;
    LONG noteNumber = 0;   // 0 to 65535; above 9999 is refused after RequestMutex is taken
    bool hasTexts = false; // a third word exists: the texts and numbers are written
    std::string text1, text2;
    LONG number1 = 0, number2 = 0;
    std::string fileName; // LOAD: the first text argument uncut, to be made absolute
};

// words: the command word and what follows it (argv without argv[0]); each is read cut to 255
// bytes, never inside a character.
LeafctlRequest ParseLeafctl(std::span<const std::string> words);
