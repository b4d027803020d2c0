#include "platform/win/MleText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// About 100 000 bytes: lines of varying length, some with two-, three- and four-byte characters,
// so that 32 768-byte blocks fall inside line ends and characters.
std::string sampleText() {
    std::string text;
    const char* words[] = {"Notiz", "Grüße", "€uro", "𝄞clef", "plain", "ÄÖÜäöüß", "x"};
    for (int line = 0; text.size() < 100000; ++line) {
        for (int w = 0; w <= line % 9; ++w)
            text += std::string(words[(line + w) % 7]) + " ";
        text += '\n';
    }
    return text;
}

std::string toCrLf(const std::string& lf) {
    std::string out;
    for (char c : lf)
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

std::string exportAll(const MleText& mle, ULONG cb) {
    std::string out;
    std::vector<char> buffer(cb);
    IPT pos = 0, count = mle.length();
    while (count > 0) {
        ULONG n = mle.exportTo(pos, count, buffer.data(), cb);
        EXPECT_LE(n, cb);
        if (n == 0) break;
        out.append(buffer.data(), n);
    }
    EXPECT_EQ(pos, mle.length());
    return out;
}

TEST(MleText, LargeTextRoundTripsThroughBlockBufferInBothFormats) {
    const std::string lf = sampleText();
    ASSERT_GE(lf.size(), 100000u);
    struct Case {
        const char* name;
        ULONG format;
        std::string wire;
    } cases[] = {{"cftext", MLFIE_CFTEXT, toCrLf(lf)}, {"notrans", MLFIE_NOTRANS, lf}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MleText mle;
        mle.setFormat(c.format);
        IPT at = 0;
        for (size_t off = 0; off < c.wire.size(); off += 32768) {
            std::string block = c.wire.substr(off, 32768);
            EXPECT_EQ(mle.import(at, block), block.size());
        }
        EXPECT_EQ(mle.text(), lf);
        EXPECT_EQ(at, mle.length());
        EXPECT_EQ(mle.formatLength(0, -1), c.wire.size());
        EXPECT_EQ(exportAll(mle, 32768), c.wire);
    }
}

TEST(MleText, ExportNeverSplitsLineEndOrCharacterAndAdvances) {
    MleText mle;
    IPT at = 0;
    mle.import(at, "abcd\r\nä€\r\n"); // LF form: "abcd\nä€\n", 11 positions
    char buf[6];
    IPT pos = 0, count = mle.length();
    EXPECT_EQ(mle.exportTo(pos, count, buf, 5), 4u); // the CR LF would not fit
    EXPECT_EQ(std::string(buf, 4), "abcd");
    EXPECT_EQ(pos, 4);
    EXPECT_EQ(count, 7);
    EXPECT_EQ(mle.exportTo(pos, count, buf, 5), 4u); // CR LF and ä; € would not fit
    EXPECT_EQ(std::string(buf, 4), "\r\nä");
    EXPECT_EQ(mle.exportTo(pos, count, buf, 6), 5u);
    EXPECT_EQ(std::string(buf, 5), "€\r\n");
    EXPECT_EQ(count, 0);

    // A count that ends inside a character takes the whole character; one past the text ends at 0.
    pos = 5, count = 1;
    EXPECT_EQ(mle.exportTo(pos, count, buf, 6), 2u);
    pos = 0, count = 1000;
    mle.setFormat(MLFIE_NOTRANS);
    char big[64];
    EXPECT_EQ(mle.exportTo(pos, count, big, sizeof big), 11u);
    EXPECT_EQ(count, 0);
}

TEST(MleText, LineAndTextLengthsInTheCurrentFormat) {
    MleText mle;
    mle.replace(0, 0, "first line\nsecond\nlast");
    EXPECT_EQ(mle.length(), 22);
    EXPECT_EQ(mle.formatLineLength(0), 12u); // line end included
    EXPECT_EQ(mle.formatLineLength(11), 8u);
    EXPECT_EQ(mle.formatLineLength(18), 4u); // no line end after the last line
    EXPECT_EQ(mle.formatLength(0, -1), 24u);
    EXPECT_EQ(mle.formatLength(11, 7), 8u);
    mle.setFormat(MLFIE_NOTRANS);
    EXPECT_EQ(mle.formatLineLength(0), 11u);
    EXPECT_EQ(mle.formatLength(0, -1), 22u);
}

TEST(MleText, ImportAcceptsLoneLfAndCompletesSplitPairsAndCharacters) {
    MleText mle;
    IPT at = 0;
    EXPECT_EQ(mle.import(at, "a\nb\r"), 4u);
    EXPECT_EQ(mle.import(at, "\nc\xC3"), 3u); // the LF completes the CR; ä is cut after its first byte
    EXPECT_EQ(mle.text(), "a\nb\nc");
    EXPECT_EQ(mle.import(at, "\xA4z"), 2u);
    EXPECT_EQ(mle.text(), "a\nb\ncäz");
    EXPECT_EQ(at, mle.length());

    // Elsewhere than the advanced point the leftover does not apply; invalid bytes become U+FFFD.
    IPT start = 0;
    mle.import(start, "\xFF");
    EXPECT_EQ(mle.text().substr(0, 3), "\xEF\xBF\xBD");

    MleText raw;
    raw.setFormat(MLFIE_NOTRANS);
    at = 0;
    raw.import(at, "x\r\ny");
    EXPECT_EQ(raw.text(), "x\r\ny");
}

TEST(MleText, LimitHoldsForImportAndInsertWithoutSplittingCharacters) {
    MleText mle;
    mle.setLimit(6);
    IPT at = 0;
    EXPECT_EQ(mle.import(at, "abcd\xC3\xA4"), 6u);
    EXPECT_EQ(mle.import(at, "more"), 0u);
    EXPECT_EQ(mle.text(), "abcdä");

    MleText cut;
    cut.setLimit(5);
    at = 0;
    EXPECT_EQ(cut.import(at, "abcd\xC3\xA4!"), 4u); // ä would straddle the limit
    EXPECT_EQ(cut.text(), "abcd");
    EXPECT_EQ(cut.replace(4, 4, "€"), 0u);
    EXPECT_EQ(cut.replace(4, 4, "e€"), 1u);
    EXPECT_EQ(cut.text(), "abcde");
    EXPECT_EQ(cut.replace(0, 1, "\xC3\xA4"), 0u); // the range goes even when nothing fits
    EXPECT_EQ(cut.text(), "bcde");
    EXPECT_EQ(cut.replace(0, 2, "\xC3\xA4"), 2u);
    EXPECT_EQ(cut.text(), "äde");

    MleText none; // no limit set: large text goes in whole
    at = 0;
    std::string big(70000, 'x');
    EXPECT_EQ(none.import(at, big), big.size());
}

TEST(MleText, DeletesLongTextInClampedSteps) {
    MleText mle;
    std::string text(65534, 'a');
    text += "€"; // straddles the first step's end
    text += std::string(90000, 'b');
    mle.replace(0, 0, text);
    int steps = 0;
    while (mle.length() > 0 && steps < 10) {
        mle.erase(0, 65535);
        ++steps;
    }
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(mle.length(), 0);
    EXPECT_EQ(mle.erase(0, 65535), 0);

    mle.replace(0, 0, "ä"); // a step smaller than a character still deletes it
    EXPECT_EQ(mle.erase(0, 1), 2);
}

TEST(MleText, SearchesWithAndWithoutCaseNeverWrapping) {
    MleText mle;
    mle.replace(0, 0, "Äpfel und Birnen\näpfel ÜBER Äpfel");
    struct Case {
        const char* name;
        const char* what;
        IPT start;
        bool caseSensitive;
        IPT expected;
    } cases[] = {
        {"exact from start", "Äpfel", 0, true, 0},         {"exact from later", "Äpfel", 2, true, 31},
        {"start inside a character", "Äpfel", 1, true, 0}, {"folded umlaut", "äPFEL", 2, false, 18},
        {"folded finds capital", "über", 0, false, 25},    {"case kept misses", "über", 0, true, -1},
        {"never wraps", "Birnen", 20, false, -1},          {"empty text", "", 0, false, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(mle.find(c.what, c.start, mle.length(), c.caseSensitive), c.expected);
    }
    EXPECT_EQ(mle.find("Birnen", 0, 12, true), -1); // the match must end before the stop
}

TEST(MleText, PositionsMoveToTheStartOfTheirCharacter) {
    MleText mle;
    mle.replace(0, 0, "a€b");
    EXPECT_EQ(mle.clamp(2), 1);
    EXPECT_EQ(mle.clamp(3), 1);
    EXPECT_EQ(mle.clamp(4), 4);
    EXPECT_EQ(mle.clamp(-5), 0);
    EXPECT_EQ(mle.clamp(99), 5);
    mle.select(0, 3);
    EXPECT_EQ(mle.cursor(), 1);
    mle.replace(0, 1, "xyz"); // the selection follows the text it marks
    EXPECT_EQ(mle.cursor(), 3);
    EXPECT_EQ(mle.anchor(), 0);
}

} // namespace
