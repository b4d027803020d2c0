/*
 * Turns the words of a command line into a LeafctlRequest and sends nothing. ParseLeafctl works on
 * copies of the words cut to 255 bytes, looks the first one up in the table, checks how many words
 * follow and then reads the note number and up to two texts. TextArgument joins quoted words into
 * one text, and ParseNumber reads the same text again as a number, so the request carries both
 * forms and the command decides which one counts.
 */
#include "control/LeafctlCommand.h"

#include <algorithm>
#include <vector>

const std::array<LeafctlCommandEntry, 24> LeafctlCommands = {{
    {"CREATE", CMD_CREATE, 0, true},
    {"DELETE", CMD_DELETE, 1, true},
    {"SHOW", CMD_SHOW, 1, false},
    {"HIDE", CMD_HIDE, 1, false},
    {"CENTER", CMD_CENTER, 1, false},
    {"SETSIZEX", CMD_SETSIZEX, 2, false},
    {"SETSIZEY", CMD_SETSIZEY, 2, false},
    {"SETSIZEXY", CMD_SETSIZEXY, 3, false},
    {"SETPOSX", CMD_SETPOSX, 2, false},
    {"SETPOSY", CMD_SETPOSY, 2, false},
    {"SETPOSXY", CMD_SETPOSXY, 3, false},
    {"GETSIZEX", CMD_GETSIZEX, 1, true},
    {"GETSIZEY", CMD_GETSIZEY, 1, true},
    {"GETPOSX", CMD_GETPOSX, 1, true},
    {"GETPOSY", CMD_GETPOSY, 1, true},
    {"GETDESKTOPX", CMD_GETDESKTOPX, 0, true},
    {"GETDESKTOPY", CMD_GETDESKTOPY, 0, true},
    {"NOOP", CMD_NOOP, 0, false},
    {"EXIT", CMD_EXIT, 0, false},
    {"EXIST", CMD_EXIST, 1, true},
    {"LOAD", CMD_LOAD, 2, true},
    {"EMPTY", CMD_EMPTY, 1, true},
    {"DISPLAY", CMD_DISPLAY, 1, false},
    {"APPENDTEXT", CMD_APPENDTEXT, 2, true},
}};

namespace {

// Starts as the identity, so a byte without an upper-case rule, such as a digit, passes through
// UpperCased unchanged.
constexpr std::array<UCHAR, 256> makeUpperCase() {
    std::array<UCHAR, 256> table{};
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<UCHAR>(i);
    for (int c = 'a'; c <= 'z'; ++c)
        table[c] = static_cast<UCHAR>(c - 'a' + 'A');
    table[132] = 142; // a umlaut
    table[148] = 153; // o umlaut
    table[129] = 154; // u umlaut
    return table;
}

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The inner min keeps the unsigned subtraction from wrapping: with limit 255 and 250 bytes in s at
// most 5 more are added, and a full s gets none.
void appendLimited(std::string& s, std::string_view more, std::size_t limit) {
    s.append(CutAtCharacter(more, limit - std::min(limit, s.size())));
}

std::vector<std::string> cutWords(std::span<const std::string> words) {
    std::vector<std::string> cut;
    for (const std::string& word : words)
        cut.emplace_back(CutAtCharacter(word, LeafctlTextLimit));
    return cut;
}

// The result points into the static table, so it stays valid for the whole run and is not freed;
// null means that no entry matches.
const LeafctlCommandEntry* findCommand(std::string_view word) {
    const std::string upper = UpperCased(word);
    const auto it = std::find_if(LeafctlCommands.begin(), LeafctlCommands.end(),
                                 [&](const LeafctlCommandEntry& e) { return e.word == upper; });
    return it == LeafctlCommands.end() ? nullptr : &*it;
}

} // namespace

const std::array<UCHAR, 256> LeafctlUpperCase = makeUpperCase();

std::string UpperCased(std::string_view text) {
    std::string out(text);
    // The cast to UCHAR is needed where char is signed: byte 132 would otherwise become a negative
    // index.
    for (char& c : out)
        c = static_cast<char>(LeafctlUpperCase[static_cast<UCHAR>(c)]);
    return out;
}

std::string TooFewParametersMessage(int least) {
    return "This command needs at least " + std::to_string(least) + " additional parameter(s).";
}

std::string FramedMessage(std::string_view text) {
    std::string out = "\r\n";
    out += text;
    out += "\r\n\r\n\a";
    return out;
}

// Reading stops at the first character that is no digit, so "12ab" gives 12. "$1F" gives 31,
// "70000" gives 70000 - 65536 = 4464, and "-1" gives 65535, which a receiver can read back as a
// signed 16-bit -1.
USHORT ParseNumber(std::string_view text) {
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // Unsigned arithmetic wraps modulo 2^32, which keeps the low 16 bits exact.
    std::uint32_t value = 0;
    if (!text.empty() && text.front() == '$') {
        text.remove_prefix(1);
        for (char c : text) {
            const int digit = hexValue(c);
            if (digit < 0) break;
            value = value * 16 + static_cast<std::uint32_t>(digit);
        }
    } else {
        for (char c : text) {
            if (c < '0' || c > '9') break;
            value = value * 10 + static_cast<std::uint32_t>(c - '0');
        }
    }
    if (negative) value = 0u - value;
    return static_cast<USHORT>(value & 0xFFFF);
}

// The words "a and b" become "a b" with both marks, then a b without them, and index ends two
// further on. A missing word reads as empty, but index still advances past it.
std::string TextArgument(std::span<const std::string> words, std::size_t& index, std::size_t limit) {
    const auto wordAt = [&](std::size_t i) { return i < words.size() ? std::string_view(words[i]) : ""; };
    std::string s;
    appendLimited(s, wordAt(index), limit);
    ++index;
    if (!s.empty() && s.front() == '"') {
        // A size of 1 means that s is only the opening mark, which must not be taken for the
        // closing one, so at least one more word is joined. If none follows, the added space ends
        // the loop and the text is a single space.
        while (s.size() == 1 || (s.back() != '"' && index < words.size())) {
            appendLimited(s, " ", limit);
            appendLimited(s, wordAt(index), limit);
            ++index;
        }
    }
    if (!s.empty() && s.back() == '"') s.pop_back();
    if (!s.empty() && s.front() == '"') s.erase(0, 1);
    return s;
}

LeafctlRequest ParseLeafctl(std::span<const std::string> wholeWords) {
    const std::vector<std::string> words = cutWords(wholeWords);
    LeafctlRequest request;
    if (words.empty()) return request;
    // WAIT has no table entry, so it must be recognised before the lookup, which would leave it as
    // not understood.
    if (UpperCased(words[0]) == "WAIT") {
        request.kind = LeafctlRequest::Wait;
        return request;
    }
    request.command = findCommand(words[0]);
    if (!request.command) return request;
    // Counts words before quoted ones are joined: a quoted text that arrives as three words counts
    // as three. The command stays set in the request, so its leastParameters is at hand for the
    // message.
    if (static_cast<int>(words.size()) - 1 < request.command->leastParameters) {
        request.kind = LeafctlRequest::TooFewParameters;
        return request;
    }
    request.kind = LeafctlRequest::Command;
    if (words.size() > 1) request.noteNumber = ParseNumber(words[1]);
    if (words.size() > 2) {
        // Both calls share index, so the second text begins after the last word of a quoted first
        // one. For SETSIZEX 5 200 the first number is 200, and the absent second text is empty and
        // gives 0.
        std::size_t index = 2;
        request.hasTexts = true;
        request.text1 = TextArgument(words, index);
        request.text2 = TextArgument(words, index);
        request.number1 = ParseNumber(request.text1);
        request.number2 = ParseNumber(request.text2);
    }
    // Reads the name again from the whole words, because the copies are cut and a shortened path
    // would name another file. LOAD needs two parameters, so the word at index 2 exists here.
    if (request.command->code == CMD_LOAD) {
        std::size_t index = 2;
        request.fileName = TextArgument(wholeWords, index, std::string::npos);
    }
    return request;
}
