// UTF-8, the encoding of every text in the platform layer and the application. Strict: overlong
// forms, surrogates and anything above U+10FFFF are invalid. Stored texts from older systems
// arrive in code page 850 and are read with fromCp850.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace utf8 {

// U+FFFD, which stands for bytes that are not UTF-8.
inline constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

bool isContinuation(unsigned char c);
// Length of the sequence a lead byte starts (1 for a byte that starts none).
std::size_t sequenceLength(unsigned char lead);

bool isValid(std::string_view s);
// Bytes of the valid character at s[i]; 0 when the bytes there are not one, or are cut off.
std::size_t validAt(std::string_view s, std::size_t i);
// Whether s[i..] is the valid beginning of a character that the end of s cuts off.
bool cutOffAt(std::string_view s, std::size_t i);

// The longest prefix of at most max bytes that does not end inside a character.
std::size_t fitPrefix(std::string_view s, std::size_t max);
// Number of characters, counting each byte that is not UTF-8 as one.
std::size_t characterCount(std::string_view s);

// Valid UTF-8: each stretch of bytes that is not a character (the longest start of one, or a
// single byte) becomes one U+FFFD.
std::string sanitize(std::string_view s);

// The code point of the valid character at s[i] (see validAt), U+FFFD when there is none.
char32_t decodeAt(std::string_view s, std::size_t i);
// The UTF-8 form of a code point; U+FFFD for surrogates and values above U+10FFFF.
std::string encode(char32_t c);

// Case folding of s: ASCII letters are lowered here, every other character is folded by
// foldChar (one character to one). Every character keeps its byte length, so positions in the
// folded text are positions in s; a character whose folded form is longer or shorter (ẞ, ſ) stays
// as it is, and so does every byte that is not valid UTF-8.
std::string fold(std::string_view s, char32_t (*foldChar)(char32_t));

// Bytes in code page 850 (DOS and OS/2 Western European) as UTF-8; every byte is a character.
std::string fromCp850(std::string_view bytes);

} // namespace utf8
