/*
 * Folds case by asking the installed backend for each character passed to the callback, which
 * returns it unchanged when running headless.
 */
#include "platform/win/CaseFold.h"

#include "platform/text/Utf8.h"
#include "platform/win/Backend.h"
#include "platform/win/Win.h"

#include <algorithm>

namespace win {
namespace {

char32_t foldThroughBackend(char32_t c) {
    Backend* toolkit = WinQueryBackend();
    return toolkit ? toolkit->foldCase(c) : c;
}

} // namespace

std::string foldCase(std::string_view text) {
    return utf8::fold(text, foldThroughBackend);
}

} // namespace win

// Folds in place without adding a terminator: a 5-byte text gets at most 5 bytes back. Null text
// gives 0.
ULONG WinFoldText(PCHAR text, ULONG length) {
    if (!text) return 0;
    const std::string folded = win::foldCase(std::string_view(text, length));
    std::copy_n(folded.data(), std::min<std::size_t>(folded.size(), length), text);
    return length;
}
