/*
 * Checks, converts and cuts texts held as plain byte strings. Validation walks the text one
 * sequence at a time and stops at the first bad one; conversion turns each byte into a code point,
 * through the table for the upper half, and encodes that as UTF-8. The cut looks only at the top
 * bits of single bytes, so it relies on text that is already well formed. Nothing is kept between
 * calls.
 */
#include "store/TextCodec.h"

#include <array>

namespace {

// Code page 850: the characters of bytes 0x80 to 0xFF. The lower half is ASCII.
constexpr std::array<char16_t, 128> Cp850Upper = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C,
    0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580, 0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6,
    0x00A7, 0x00F7, 0x00B8, 0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

// Three bytes are the most it writes, enough up to U+FFFF; the table's highest entry is 0x25A0.
// 0x00E9 becomes C3 A9, and 0x2591 becomes E2 96 91.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool continuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Length of the well-formed sequence at the start of s, or 0.
std::size_t sequenceAt(std::string_view s) {
    // char may be signed, and 0xC3 would then be negative and pass as ASCII below. s must not be
    // empty, since byte 0 is read unchecked.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80) return 1;
    // C0 and C1 could only start overlong forms and F5 upwards only values above U+10FFFF; 80 to
    // BF cannot lead. All of them give 0.
    std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                         : lead >= 0xE0 && lead <= 0xEF ? 3
                         : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                        : 0;
    // Checked before the other bytes are read; a sequence broken off by the end of the text is
    // invalid.
    if (length == 0 || s.size() < length) return 0;
    for (std::size_t i = 1; i < length; ++i)
        if (!continuation(byte(i))) return 0;
    // No overlong forms, no surrogates, nothing above U+10FFFF.
    if (lead == 0xE0 && byte(1) < 0xA0) return 0;
    // ED A0 80 would decode to U+D800, the first surrogate.
    if (lead == 0xED && byte(1) > 0x9F) return 0;
    if (lead == 0xF0 && byte(1) < 0x90) return 0;
    if (lead == 0xF4 && byte(1) > 0x8F) return 0;
    return length;
}

} // namespace

bool IsValidUtf8(std::string_view text) {
    while (!text.empty()) {
        std::size_t length = sequenceAt(text);
        if (length == 0) return false;
        text.remove_prefix(length);
    }
    return true;
}

std::string Cp850ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Byte 0x82 takes entry 2, 0x00E9, and goes out as C3 A9.
        appendUtf8(out, byte < 0x80 ? byte : Cp850Upper[byte - 0x80]);
    }
    return out;
}

std::size_t Utf8PrefixLength(std::string_view text, std::size_t max) {
    if (text.size() <= max) return text.size();
    // text[end] is the first byte left out; while it is a continuation byte, the cut lies inside a
    // character. For 61 C3 A9 and max 2, A9 moves the end back to 1, where C3 stops it, and only
    // the 61 stays.
    std::size_t end = max;
    while (end > 0 && continuation(static_cast<unsigned char>(text[end])))
        --end;
    return end;
}
