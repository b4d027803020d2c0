// The stored forms that need no note: names, creation dates and the text encodings.
#include "store/CreationDate.h"
#include "store/NoteNames.h"
#include "store/TextCodec.h"

#include <gtest/gtest.h>

namespace {

// Only the exact spelling that the writers give reads back as a number, from 1 to 9999. All the
// other names here read as 0, which is therefore free to mean that a file is no note.
TEST(NoteNames, NumberAndNameBothWays) {
    EXPECT_EQ(NoteAppName(7), "NOTE7");
    EXPECT_EQ(NoteAppName(1234), "NOTE1234");
    EXPECT_EQ(NoteFileName(12), "NOTE12");
    // NOTE07 must not become a second name for note 7, and the number in the last case is too
    // large for a 32-bit LONG, so it has to be refused rather than wrapped.
    const std::pair<const char*, LONG> names[] = {{"NOTE12", 12}, {"NOTE9999", 9999},
                                                  {"NOTE1", 1},   {"NOTE0", 0},
                                                  {"NOTE07", 0},  {"NOTE10000", 0},
                                                  {"NOTE", 0},    {"NOTE5.full", 0},
                                                  {"note5", 0},   {"NOTE-5", 0},
                                                  {"NOTE 5", 0},  {".NOTE5.tmp-abcdef", 0},
                                                  {"XNOTE5", 0},  {"NOTE99999999999999", 0}};
    for (const auto& [name, number] : names)
        EXPECT_EQ(NoteNumberOfFileName(name), number) << name;
}

// The order code picks the sequence of the parts: 0 month first, 1 day first, 2 year first. Days
// and months get no leading zero.
TEST(CreationDate, EveryOrderWithItsSeparator) {
    DATETIME march{};
    march.day = 5, march.month = 3, march.year = 1998;
    DATETIME january{};
    january.day = 9, january.month = 1, january.year = 1999;
    EXPECT_EQ(FormatCreationDate(march, 1, '.'), "5.3.1998");
    EXPECT_EQ(FormatCreationDate(march, 0, '/'), "3/5/1998");
    EXPECT_EQ(FormatCreationDate(january, 2, '-'), "1999-1-9");
    EXPECT_EQ(FormatCreationDate(january, 7, '/'), "1/9/1999") << "an unknown order reads as month first";
}

TEST(TextCodec, WellFormedUtf8Only) {
    // A hex escape swallows each hex digit after it, so \x9F has to end its literal before the
    // letter e. Among the refused cases, C0 AF would decode to a plain slash and F4 90 80 80 to
    // U+110000, one past the last code point.
    const std::pair<std::string, bool> cases[] = {{"", true},
                                                  {"plain ASCII\r\n", true},
                                                  {"Gr\xC3\xBC\xC3\x9F"
                                                   "e \xE2\x82\xAC \xF0\x9F\x98\x80",
                                                   true},
                                                  {"\x81", false},             // CP850 u umlaut alone
                                                  {"\xC3", false},             // cut short
                                                  {"\xC0\xAF", false},         // overlong
                                                  {"\xE0\x80\xAF", false},     // overlong, three bytes
                                                  {"\xED\xA0\x80", false},     // a surrogate
                                                  {"\xF4\x90\x80\x80", false}, // above U+10FFFF
                                                  {"\xF5\x80\x80\x80", false},
                                                  {"ok \xC3\xA4 then \x84", false}};
    for (const auto& [text, valid] : cases)
        EXPECT_EQ(IsValidUtf8(text), valid) << testing::PrintToString(text);
}

TEST(TextCodec, CodePage850ToUtf8) {
    EXPECT_EQ(Cp850ToUtf8("Gr\x81\xE1"
                          "e, \x84\x94\x8E\x99\x9A\r\n"),
              "Gr\xC3\xBC\xC3\x9F"
              "e, \xC3\xA4\xC3\xB6\xC3\x84\xC3\x96\xC3\x9C\r\n");
    EXPECT_EQ(Cp850ToUtf8("\xC9\xCD\xBB"), "\xE2\x95\x94\xE2\x95\x90\xE2\x95\x97"); // box drawing
    // The top byte is the no-break space, U+00A0, which takes two bytes in UTF-8.
    EXPECT_EQ(Cp850ToUtf8("\xFF"), "\xC2\xA0");
    // Holds a zero byte as its first character, so the conversion has to go by the string's
    // length.
    std::string everyByte;
    for (int c = 0; c < 256; ++c)
        everyByte += static_cast<char>(c);
    EXPECT_TRUE(IsValidUtf8(Cp850ToUtf8(everyByte)));
}

TEST(TextCodec, PrefixNeverEndsInsideACharacter) {
    const std::string text = "ab\xC3\xA4"
                             "c\xE2\x82\xAC";
    // The bytes are a, b, two for the umlaut, c and three for the euro sign. A limit of 3 cuts the
    // umlaut and falls back to 2, 6 and 7 cut the euro sign and fall back to 5, and a limit past
    // the end gives the whole length, 8.
    const std::pair<std::size_t, std::size_t> cases[] = {{0, 0}, {2, 2}, {3, 2}, {4, 4},  {5, 5},
                                                         {6, 5}, {7, 5}, {8, 8}, {100, 8}};
    for (const auto& [max, length] : cases)
        EXPECT_EQ(Utf8PrefixLength(text, max), length) << max;
}

} // namespace
