// The block's name and text fields: what both programs must agree on to meet.
#include "protocol/ControlBlock.h"

#include <gtest/gtest.h>

TEST(ControlBlockName, FollowsTheDirectoryRule) {
    struct Case {
        const char* executable;
        const char* directory;
        const char* name;
    } const cases[] = {
        {"/home/ann/notes/memoleaf", "/home/ann/notes/", "\\SHAREMEM\\/home/ann/notes/MEMOLEAF"},
        {"/memoleaf", "/", "\\SHAREMEM\\/MEMOLEAF"},
        {"memoleaf", "", "\\SHAREMEM\\MEMOLEAF"},
        {"/a_b/memoleaf", "/a_b/", "\\SHAREMEM\\/a_b/MEMOLEAF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.executable);
        EXPECT_EQ(ProgramDirectoryOf(c.executable), c.directory);
        EXPECT_EQ(ControlBlockName(ProgramDirectoryOf(c.executable)), c.name);
    }
    // A 237-byte directory makes a 255-byte name, which still names it alone.
    const std::string fits(236, 'd');
    EXPECT_EQ(ControlBlockName(fits + "/"), "\\SHAREMEM\\" + fits + "/MEMOLEAF");
}

// The colon rule and the cut at 255 bytes would give each pair one name, so that the second
// start took itself for a second instance of the first.
TEST(ControlBlockName, TwoDirectoriesNeverShareABlock) {
    const std::string deep = "/" + std::string(300, 'x') + "/";
    const std::pair<std::string, std::string> pairs[] = {
        {"/home/ann/notes/a:b/", "/home/ann/notes/a_b/"},
        {"/a:b/c::d/", "/a_b/c__d/"},
        {"C:\\NOTES\\/", "C_\\NOTES\\/"},
        {deep + "one/", deep + "two/"},
        {"/" + std::string(237, 'd') + "/", "/" + std::string(237, 'd') + "e/"},
        {"/" + std::string(300, ':') + "/", "/" + std::string(301, ':') + "/"},
    };
    for (const auto& [one, two] : pairs) {
        SCOPED_TRACE(one.substr(0, 40) + " / " + two.substr(0, 40));
        const std::string a = ControlBlockName(one);
        const std::string b = ControlBlockName(two);
        EXPECT_NE(a, b);
        for (const std::string& name : {a, b}) {
            EXPECT_LE(name.size(), 255u);
            EXPECT_EQ(name.rfind("\\SHAREMEM\\", 0), 0u);
        }
        // Both programs build the same name from the same directory.
        EXPECT_EQ(ControlBlockName(one), a);
    }
}

TEST(ControlText, KeepsAtMost255BytesWithTheirLength) {
    ControlText text{};
    text.assign("hello");
    EXPECT_EQ(text.length, 5);
    EXPECT_EQ(text.view(), "hello");
    const std::string longText(300, 'x');
    text.assign(longText);
    EXPECT_EQ(text.length, 255);
    EXPECT_EQ(text.view(), longText.substr(0, 255));
    std::string accents;
    for (int i = 0; i < 150; ++i)
        accents += "\xC3\xA9";
    text.assign(accents);
    EXPECT_EQ(text.view(), accents.substr(0, 254));
}
