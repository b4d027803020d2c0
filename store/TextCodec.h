// The encodings of note texts: UTF-8 in the editor, the profile and the files we write; code page
// 850 in the text files a note manager on OS/2 left behind.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// Well-formed UTF-8: no stray continuation bytes, overlong forms, surrogates or values above
// U+10FFFF.
bool IsValidUtf8(std::string_view text);
// Every byte as the code page 850 character it stands for.
std::string Cp850ToUtf8(std::string_view text);
// The longest prefix of at most max bytes that does not end inside a character.
std::size_t Utf8PrefixLength(std::string_view text, std::size_t max);
