#include "platform/win/CaseFold.h"

#include "platform/text/Utf8.h"
#include "platform/win/Backend.h"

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
