// The UTF-8 module against tables of byte sequences: what is valid, where a text may be cut, what
// replaces bytes that are not UTF-8, how text folds, and how code page 850 reads.
#include "platform/text/Utf8.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// One table row. The valid rows expect sanitize() to hand the text back unchanged; the others
// spell out where each replacement character goes.
struct Bytes {
    const char* what;
    // A std::string rather than a char pointer, so that a row may hold a NUL byte; such a row has
    // to pass its length.
    std::string text;
    bool valid;
    std::string sanitized; // sanitize(text)
};

// Stands above kSequences because that table is built from it at start-up, and globals in one
// source file are initialised in the order they are defined.
const std::string R(utf8::kReplacement);

// The number of R's is the rule under test. Bytes that begin a possible character but break off
// give one replacement together: E2 82 before z becomes a single R. Where the second byte already
// rules the character out, each byte gets its own: E0 80 AF becomes three.
const Bytes kSequences[] = {
    {"empty", "", true, ""},
    {"ASCII with NUL", std::string("a\0b", 3), true, std::string("a\0b", 3)},
    {"two-byte ä", "\xC3\xA4", true, "\xC3\xA4"},
    {"three-byte €", "\xE2\x82\xAC", true, "\xE2\x82\xAC"},
    {"four-byte 𝄞", "\xF0\x9D\x84\x9E", true, "\xF0\x9D\x84\x9E"},
    {"highest code point", "\xF4\x8F\xBF\xBF", true, "\xF4\x8F\xBF\xBF"},
    {"lone continuation", "a\x80z", false, "a" + R + "z"},
    {"C0 and C1 never lead", "\xC0\xAF\xC1\xBF", false, R + R + R + R},
    {"overlong three-byte /", "\xE0\x80\xAF", false, R + R + R},
    {"overlong four-byte", "\xF0\x80\x80\x80", false, R + R + R + R},
    {"surrogate D800", "\xED\xA0\x80", false, R + R + R},
    {"surrogate DFFF", "\xED\xBF\xBF", false, R + R + R},
    {"above U+10FFFF", "\xF4\x90\x80\x80", false, R + R + R + R},
    {"F5 and FF never lead", "\xF5\xFF", false, R + R},
    {"three-byte start cut by an ASCII", "\xE2\x82z", false, R + "z"},
    {"four-byte start cut by the end", "x\xF0\x9D\x84", false, "x" + R},
    {"lead then another lead", "\xC3\xC3\xA4", false, R + "\xC3\xA4"},
};

TEST(Utf8, ValidityAndRepairOfByteSequences) {
    for (const Bytes& b : kSequences) {
        SCOPED_TRACE(b.what);
        EXPECT_EQ(utf8::isValid(b.text), b.valid);
        const std::string clean = utf8::sanitize(b.text);
        EXPECT_EQ(clean, b.sanitized);
        // Holds for each row, so a repaired text passes the validity check itself.
        EXPECT_TRUE(utf8::isValid(clean));
    }
}

// All sizes are bytes, not characters: fits is the longest prefix of at most max bytes that splits
// no character.
struct Cut {
    const char* what;
    std::string text;
    std::size_t max;
    std::size_t fits;
};

TEST(Utf8, PrefixesEndOnCharacterBoundaries) {
    // "aä" is three bytes long. With room for two the cut would fall inside ä, so only the a fits
    // and the answer is 1.
    const Cut cuts[] = {
        {"room for all", "äb", 10, 3}, {"exactly all", "äb", 3, 3},
        {"inside ä", "aä", 2, 1},      {"after ä", "aäb", 3, 3},
        {"inside €", "€", 2, 0},       {"inside a four-byte character", "a\xF0\x9D\x84\x9E", 4, 1},
        {"nothing", "ä", 0, 0},
    };
    for (const Cut& c : cuts) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(utf8::fitPrefix(c.text, c.max), c.fits);
    }
}

TEST(Utf8, CutOffCharactersAreToldFromInvalidOnes) {
    // cutOff means the text ends inside a character that more bytes could still complete.
    // validBytes is the length of the whole character at that place, or 0. E2 82 may yet become €,
    // but E0 80 can't become anything, so only the first counts as cut off.
    const struct {
        const char* what;
        std::string text;
        std::size_t at;
        bool cutOff;
        std::size_t validBytes;
    } cases[] = {
        {"ä complete", "\xC3\xA4", 0, false, 2},
        {"ä missing its last byte", "\xC3", 0, true, 0},
        {"€ missing one byte", "\xE2\x82", 0, true, 0},
        {"overlong start is no start", "\xE0\x80", 0, false, 0},
        {"surrogate start is no start", "\xED\xA0", 0, false, 0},
        {"lone continuation", "\x80", 0, false, 0},
        {"start followed by ASCII", "\xE2z", 0, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(utf8::cutOffAt(c.text, c.at), c.cutOff);
        EXPECT_EQ(utf8::validAt(c.text, c.at), c.validBytes);
    }
}

TEST(Utf8, CodePointsRoundTripAndBadOnesBecomeTheReplacement) {
    // The values cover encoded lengths of one to four bytes and end at the highest code point.
    for (const char32_t c : {U'A', U'ä', U'€', U'𝄞', char32_t{0x10FFFF}}) {
        const std::string encoded = utf8::encode(c);
        EXPECT_TRUE(utf8::isValid(encoded));
        EXPECT_EQ(utf8::decodeAt(encoded, 0), c);
    }
    EXPECT_EQ(utf8::encode(0xD800), R);
    EXPECT_EQ(utf8::encode(0x110000), R);
    EXPECT_EQ(utf8::decodeAt("\xC0\xAF", 0), U'\uFFFD');
    // Three characters plus one stray byte, which counts as a character of its own.
    EXPECT_EQ(utf8::characterCount("aä€\xFF"), 4u);
}

TEST(Utf8, FoldingLowersAsciiItselfAndKeepsEveryCharactersByteLength) {
    // Ä to ä keeps two bytes; ä to € would take three and so does not happen.
    const auto folder = [](char32_t c) -> char32_t { return c == U'Ä' ? U'ä' : c == U'ä' ? U'€' : c; };
    // The folder has no rule for A, B or C, so their lowering is the work of fold() itself. The
    // invalid FF comes through untouched instead of being replaced.
    EXPECT_EQ(utf8::fold("ABC Äx ä \xFF", folder), "abc äx ä \xFF");
    EXPECT_EQ(utf8::fold("Über", [](char32_t c) { return c; }), "Über");
}

TEST(Utf8, CodePage850ReadsUmlautsAndBoxCharacters) {
    const struct {
        const char* what;
        std::string cp850, utf8;
    } cases[] = {
        {"ASCII unchanged", "Note 1\r\n", "Note 1\r\n"},
        {"umlauts", "\x84\x94\x81\x8E\x99\x9A\xE1", "äöüÄÖÜß"},
        {"accents", "\x82\x85\x90\xA4\xA5", "éàÉñÑ"},
        {"single box lines", "\xDA\xC4\xBF\xB3\xC0\xD9", "┌─┐│└┘"},
        {"double box lines", "\xC9\xCD\xBB\xBA\xC8\xBC", "╔═╗║╚╝"},
        {"shades and blocks", "\xB0\xB1\xB2\xDB\xFE", "░▒▓█■"},
        {"the last byte", "\xFF", "\xC2\xA0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(utf8::fromCp850(c.cp850), c.utf8);
    }
    // Every byte is its own character and no two bytes read alike.
    std::set<std::string> seen;
    // The counter is an int because an 8-bit one could not reach 256 and the loop would not end.
    for (int b = 0; b < 256; ++b) {
        const std::string one = utf8::fromCp850(std::string(1, static_cast<char>(b)));
        EXPECT_TRUE(utf8::isValid(one)) << b;
        EXPECT_EQ(utf8::characterCount(one), 1u) << b;
        seen.insert(one);
    }
    // The set drops duplicates, so two bytes with the same reading would leave fewer than 256
    // entries.
    EXPECT_EQ(seen.size(), 256u);
}

} // namespace
