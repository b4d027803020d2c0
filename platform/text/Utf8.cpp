/*
 * Checks, measures, repairs, decodes, encodes and case-folds UTF-8, and turns code page 850 bytes
 * into it. The strict rules sit in prefixAt; validAt reduces its answer to a length or 0, and
 * validation, counting and decoding build on that, while sanitize and cutOffAt also use the
 * partial length. Loops over text advance by that length, or by one byte where nothing matches, so
 * bad input cannot stall them. No state is kept between calls.
 */
#include "platform/text/Utf8.h"

namespace utf8 {

namespace {

// The bytes that may follow a lead byte in second place; later places take 80..BF.
struct SecondByte {
    unsigned char low, high;
};

// Only four lead bytes narrow the range. E0 9F BF, for example, would decode to U+07FF, which fits
// in two bytes, so E0 needs at least A0 next.
SecondByte secondByteOf(unsigned char lead) {
    switch (lead) {
    case 0xE0: return {0xA0, 0xBF}; // below: overlong
    case 0xED: return {0x80, 0x9F}; // above: surrogates
    case 0xF0: return {0x90, 0xBF}; // below: overlong
    case 0xF4: return {0x80, 0x8F}; // above: beyond U+10FFFF
    default: return {0x80, 0xBF};
    }
}

// C0 and C1 could only begin overlong ASCII (C1 BF would be 7F), and F5 upwards would exceed
// U+10FFFF.
bool isLead(unsigned char c) {
    return c >= 0xC2 && c <= 0xF4;
}

// How far the bytes at s[i] follow a valid character: the bytes matched, and whether they make
// the whole character.
struct Prefix {
    std::size_t bytes;
    bool complete;
};

// Requires i < s.size(). A byte that can start nothing gives 0 bytes; E2 82 gives 2 bytes,
// incomplete, whether the text ends there or a wrong byte follows.
Prefix prefixAt(std::string_view s, std::size_t i) {
    const auto lead = static_cast<unsigned char>(s[i]);
    if (lead < 0x80) return {1, true};
    if (!isLead(lead)) return {0, false};
    const std::size_t n = sequenceLength(lead);
    std::size_t k = 1;
    for (; k < n && i + k < s.size(); ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        const SecondByte range = k == 1 ? secondByteOf(lead) : SecondByte{0x80, 0xBF};
        // The offending byte is not counted, so the caller looks at it again as a possible start:
        // in E2 41 the 41 survives as a letter.
        if (c < range.low || c > range.high) return {k, false};
    }
    return {k, k == n};
}

// Code points of the bytes 80..FF of code page 850.
constexpr char16_t kCp850High[128] = {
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

} // namespace

bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Judges the lead byte alone; whether the right bytes follow is for prefixAt to check.
std::size_t sequenceLength(unsigned char lead) {
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 1;
}

bool isValid(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = validAt(s, i);
        if (n == 0) return false;
        i += n;
    }
    return true;
}

std::size_t validAt(std::string_view s, std::size_t i) {
    const Prefix p = prefixAt(s, i);
    return p.complete ? p.bytes : 0;
}

// Comparing with the end of s separates a cut from damage: E2 82 alone is cut off, but in E2 82 41
// the match stops before the end, so the answer is false.
bool cutOffAt(std::string_view s, std::size_t i) {
    const Prefix p = prefixAt(s, i);
    return !p.complete && p.bytes > 0 && i + p.bytes == s.size();
}

// s[max] is the first byte left out; if it is a continuation byte, the cut lies inside a character
// and moves back to its lead. For 61 E2 82 AC and max 3 the result is 1.
std::size_t fitPrefix(std::string_view s, std::size_t max) {
    if (max >= s.size()) return s.size();
    while (max > 0 && isContinuation(static_cast<unsigned char>(s[max])))
        --max;
    return max;
}

std::size_t characterCount(std::string_view s) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < s.size(); ++count) {
        const std::size_t n = validAt(s, i);
        i += n ? n : 1;
    }
    return count;
}

std::string sanitize(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        const Prefix p = prefixAt(s, i);
        if (p.complete) {
            out.append(s, i, p.bytes);
        } else {
            out += kReplacement;
        }
        // Skipping the whole matched start yields one replacement for it: E2 82 41 becomes U+FFFD
        // and A.
        i += p.bytes ? p.bytes : 1;
    }
    return out;
}

// Requires i < s.size(). The length from validAt guarantees that b reads inside s. E2 82 AC gives
// 2000 + 80 + 2C, which is U+20AC.
char32_t decodeAt(std::string_view s, std::size_t i) {
    const std::size_t n = validAt(s, i);
    auto b = [&](std::size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(s[i + k])); };
    switch (n) {
    case 1: return b(0);
    case 2: return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    case 3: return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    case 4: return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
    default: return 0xFFFD;
    }
}

std::string encode(char32_t c) {
    // Replacing these values first keeps the result valid UTF-8 for every input.
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
    std::string out;
    auto put = [&](char32_t bits) { out += static_cast<char>(bits); };
    if (c < 0x80) {
        put(c);
    } else if (c < 0x800) {
        put(0xC0 | (c >> 6));
        put(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        // U+20AC splits into 2, 02 and 2C, giving E2 82 AC.
        put(0xE0 | (c >> 12));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    } else {
        put(0xF0 | (c >> 18));
        put(0x80 | ((c >> 12) & 0x3F));
        put(0x80 | ((c >> 6) & 0x3F));
        put(0x80 | (c & 0x3F));
    }
    return out;
}

std::string fold(std::string_view s, char32_t (*foldChar)(char32_t)) {
    // Reads come from s and writes go to out; since lengths never change, i means the same place
    // in both.
    std::string out(s);
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            if (c >= 'A' && c <= 'Z') out[i] = static_cast<char>(c + 0x20);
            ++i;
            continue;
        }
        // Two-byte characters (Latin, Greek, Cyrillic ...) are folded in place without a detour.
        if (c >= 0xC2 && c <= 0xDF && i + 1 < s.size() &&
            isContinuation(static_cast<unsigned char>(s[i + 1]))) {
            const char32_t folded =
                foldChar((char32_t{c & 0x1Fu} << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu));
            // The result must still need two bytes, otherwise the character is left alone.
            if (folded >= 0x80 && folded < 0x800) {
                out[i] = static_cast<char>(0xC0 | (folded >> 6));
                out[i + 1] = static_cast<char>(0x80 | (folded & 0x3F));
            }
            i += 2;
            continue;
        }
        const std::size_t n = validAt(s, i);
        if (n == 0) {
            ++i;
            continue;
        }
        const std::string folded = encode(foldChar(decodeAt(s, i)));
        // A replacement of another length would shift all later positions.
        if (folded.size() == n) out.replace(i, n, folded);
        i += n;
    }
    return out;
}

std::string fromCp850(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        if (b < 0x80)
            out += byte;
        else
            out += encode(kCp850High[b - 0x80]);
    }
    return out;
}

} // namespace utf8
