#include "store/NoteNames.h"

#include "core/NoteTable.h"

#include <charconv>

std::string NoteAppName(LONG noteNumber) {
    return "NOTE" + std::to_string(noteNumber);
}

std::string NoteFileName(LONG noteNumber) {
    return NoteAppName(noteNumber);
}

LONG NoteNumberOfFileName(const std::string& fileName) {
    constexpr std::string_view prefix = "NOTE";
    if (fileName.size() <= prefix.size() || fileName.compare(0, prefix.size(), prefix) != 0) return 0;
    const char* digits = fileName.data() + prefix.size();
    const char* end = fileName.data() + fileName.size();
    // Leading zeros, signs or blanks are not ours: "NOTE07" would be a second name for note 7.
    if (*digits < '1' || *digits > '9') return 0;
    LONG n = 0;
    auto [stop, error] = std::from_chars(digits, end, n);
    if (error != std::errc() || stop != end || n > NoteNumberLimit) return 0;
    return n;
}
