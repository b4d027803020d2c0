// leafctl's command-line rules, called directly without a note manager.
#include "control/LeafctlCommand.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

LeafctlRequest parse(std::vector<std::string> words) {
    return ParseLeafctl(words);
}

} // namespace

TEST(LeafctlCommandTable, HoldsTheCodesInOrder) {
    // A command's code is its index plus one, so code - 1 finds its row; a gap or a swap in the
    // table would make a word send another command.
    for (std::size_t k = 0; k < LeafctlCommands.size(); ++k)
        EXPECT_EQ(LeafctlCommands[k].code, static_cast<LONG>(k + 1)) << LeafctlCommands[k].word;
    EXPECT_EQ(LeafctlCommands[CMD_SETSIZEXY - 1].word, "SETSIZEXY");
    // The note number counts as a parameter too: one number and two values make 3.
    EXPECT_EQ(LeafctlCommands[CMD_SETSIZEXY - 1].leastParameters, 3);
    EXPECT_EQ(LeafctlCommands[CMD_APPENDTEXT - 1].leastParameters, 2);
}

// $ marks hexadecimal, and the sign is applied before the low 16 bits are taken: -$10 is 65536 -
// 16 = 65520. 123456789 is 1883 * 65536 + 52501, and its negative gives 65536 - 52501 = 13035.
// Text without a leading number is 0, not an error.
TEST(ParseNumber, ReadsTheLeadingNumberAndKeepsLow16Bits) {
    struct Case {
        const char* text;
        USHORT value;
    } const cases[] = {
        {"12", 12},
        {"12abc", 12},
        {"$C", 12},
        {"  12  ", 12},
        {"$c", 12},
        {"-1", 65535},
        {"+7", 7},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"$", 0},
        {"$fFzz", 255},
        {"70000", 4464},
        {"65536", 0},
        {"-$10", 65520},
        {"1 2", 1},
        {"123456789", 52501},
        {"-123456789", 13035},
        // Exact low 16 bits however many digits: 10^20 - 1 is -1 modulo 2^16.
        {"99999999999999999999", 65535},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseNumber(c.text), c.value);
    }
}

TEST(LeafctlUpperCase, MapsLettersAndTheThreeUmlauts) {
    for (int c = 0; c < 256; ++c) {
        UCHAR expected = static_cast<UCHAR>(c);
        if (c >= 'a' && c <= 'z') expected = static_cast<UCHAR>(c - 32);
        // The umlauts do not keep the letters' distance of 32, so each needs its own pair; every
        // other byte maps to itself.
        if (c == 132) expected = 142;
        if (c == 148) expected = 153;
        if (c == 129) expected = 154;
        EXPECT_EQ(LeafctlUpperCase[c], expected) << c;
    }
}

TEST(TextArgument, JoinsQuotedWordsAndStripsTheQuotes) {
    struct Case {
        const char* name;
        std::vector<std::string> words; // the first word is where the argument starts
        std::string text;
        // Where the next argument starts. It can pass the end of the list, as 1 for no words and 2
        // for a lone quote, so a caller must not test it for equality with the size.
        std::size_t next;
    } const cases[] = {
        {"plain word", {"abc", "def"}, "abc", 1},
        {"quoted run", {"\"a", "b", "c\"", "d"}, "a b c", 3},
        {"quoted single", {"\"abc\"", "d"}, "abc", 1},
        {"unterminated quote takes the rest", {"\"a", "b", "c"}, "a b c", 3},
        {"lone quote as last word", {"\""}, " ", 2},
        {"lone quote joins the next word", {"\"", "x\""}, " x", 2},
        {"two quotes", {"\"\""}, "", 1},
        {"no word", {}, "", 1},
        {"quote inside", {"a\"b"}, "a\"b", 1},
        {"trailing quote only", {"abc\""}, "abc", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t index = 0;
        EXPECT_EQ(TextArgument(c.words, index), c.text);
        EXPECT_EQ(index, c.next);
    }
}

TEST(TextArgument, IsCutTo255Bytes) {
    // The quotation mark, 200 letters and the blank fill 202 bytes, which leaves 53 for the second
    // word.
    const std::vector<std::string> words = {"\"" + std::string(200, 'a'), std::string(200, 'b'), "c\""};
    std::size_t index = 0;
    const std::string text = TextArgument(words, index);
    // The words after the cut are still consumed up to the closing quote; otherwise they would be
    // taken for the next argument.
    EXPECT_EQ(index, 3u);
    // 255 bytes are built, then the leading quotation mark is removed.
    EXPECT_EQ(text, std::string(200, 'a') + " " + std::string(54 - 1, 'b'));
}

TEST(TextArgument, IsCutBeforeACharacterThatDoesNotFit) {
    std::string word = "\"";
    for (int i = 0; i < 126; ++i)
        word += "\xC3\xA9"; // 253 bytes with the quotation mark
    std::size_t index = 0;
    const std::vector<std::string> words = {word, "\xC3\xA9\""};
    // The blank fits, the one byte left takes no part of the next word's character.
    EXPECT_EQ(TextArgument(words, index), word.substr(1) + " ");
}

TEST(ParseLeafctl, CutsLongWordsAtACharacter) {
    std::string accents;
    for (int i = 0; i < 150; ++i)
        accents += "\xC3\xA9";
    // 127 characters of two bytes make 254; a cut at 255 would keep half of the 128th.
    const LeafctlRequest r = parse({"APPENDTEXT", "1", accents});
    EXPECT_EQ(r.text1, accents.substr(0, 254));
}

TEST(ParseLeafctl, KeepsTheWholeFileNameOfLoad) {
    const std::string longName(300, 'f');
    const LeafctlRequest load = parse({"LOAD", "1", "\"my", "file\"", longName});
    // The quoted words are one argument, so longName lands in the second text and does not touch
    // the file name.
    EXPECT_EQ(load.fileName, "my file");
    // 300 bytes stay whole here, although the texts in the block end at 255.
    EXPECT_EQ(parse({"load", "1", longName}).fileName, longName);
    EXPECT_EQ(parse({"APPENDTEXT", "1", longName}).fileName, "");
}

TEST(ParseLeafctl, FindsTheCommandWhateverItsCase) {
    for (const char* word : {"show", "Show", "SHOW"}) {
        const LeafctlRequest r = parse({word, "12"});
        ASSERT_EQ(r.kind, LeafctlRequest::Command) << word;
        EXPECT_EQ(r.command->code, CMD_SHOW);
        EXPECT_EQ(r.noteNumber, 12);
        EXPECT_FALSE(r.hasTexts);
    }
    EXPECT_EQ(parse({"wait"}).kind, LeafctlRequest::Wait);
    EXPECT_EQ(parse({}).kind, LeafctlRequest::NotUnderstood);
    // The whole word must match; a known command at its start is not enough.
    EXPECT_EQ(parse({"SHOWX", "1"}).kind, LeafctlRequest::NotUnderstood);
}

TEST(ParseLeafctl, CountsTheAdditionalParameters) {
    const LeafctlRequest tooFew = parse({"SETPOSXY", "3", "100"});
    EXPECT_EQ(tooFew.kind, LeafctlRequest::TooFewParameters);
    EXPECT_EQ(TooFewParametersMessage(tooFew.command->leastParameters),
              "This command needs at least 3 additional parameter(s).");
    EXPECT_EQ(parse({"SHOW"}).kind, LeafctlRequest::TooFewParameters);
    // CREATE needs no parameter; the missing number reads as 0.
    const LeafctlRequest create = parse({"create"});
    EXPECT_EQ(create.kind, LeafctlRequest::Command);
    EXPECT_EQ(create.noteNumber, 0);
}

TEST(ParseLeafctl, FillsTextsAndTheirNumbers) {
    // The two quoted words form the first text, whose leading hexadecimal number $20 is 32. 70000
    // loses 65536 and becomes 4464, and the word after the second text is dropped.
    const LeafctlRequest r = parse({"SETSIZEXY", "70000", "\"$20", "x\"", "300", "ignored"});
    ASSERT_EQ(r.kind, LeafctlRequest::Command);
    EXPECT_EQ(r.noteNumber, 4464);
    EXPECT_TRUE(r.hasTexts);
    EXPECT_EQ(r.text1, "$20 x");
    EXPECT_EQ(r.number1, 32);
    EXPECT_EQ(r.text2, "300");
    EXPECT_EQ(r.number2, 300);

    // The parser lets 65535 pass; whether a number is too large is not decided here.
    const LeafctlRequest negative = parse({"SHOW", "-1"});
    EXPECT_EQ(negative.noteNumber, 65535);

    const LeafctlRequest single = parse({"APPENDTEXT", "2", "hello world"});
    EXPECT_EQ(single.text1, "hello world");
    EXPECT_EQ(single.text2, "");
    EXPECT_EQ(single.number2, 0);
}

TEST(FramedMessage, WrapsTheTextInLineEndsAndABell) {
    EXPECT_EQ(FramedMessage(MsgTooLarge), "\r\nNote number too large.\r\n\r\n\a");
}
