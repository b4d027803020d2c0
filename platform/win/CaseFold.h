// Text without regard to case, for searches and mnemonics: the toolkit's case folding behind the
// backend, each character keeping its byte length (utf8::fold). Headless, only ASCII letters fold.
#pragma once

#include <string>
#include <string_view>

namespace win {

std::string foldCase(std::string_view text);

} // namespace win
