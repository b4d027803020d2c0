// The block's name and text fields: what both programs must agree on to meet.
#include "control/ControlBlock.h"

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
        {"/a:b/c::d/x:y/memoleaf", "/a:b/c::d/x:y/", "\\SHAREMEM\\/a_b/c__d/x_y/MEMOLEAF"},
        {"C:\\NOTES\\/memoleaf", "C:\\NOTES\\/", "\\SHAREMEM\\C_\\NOTES\\/MEMOLEAF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.executable);
        EXPECT_EQ(ProgramDirectoryOf(c.executable), c.directory);
        EXPECT_EQ(ControlBlockName(ProgramDirectoryOf(c.executable)), c.name);
    }
}

TEST(ControlBlockName, IsCutTo255BytesBeforeColonsAreReplaced) {
    const std::string prefix = "\\SHAREMEM\\";
    // A 237-byte directory makes a 255-byte name: it loses only its NUL. One byte more cuts it.
    const std::string fits(236, 'd');
    EXPECT_EQ(ControlBlockName(fits + "/"), prefix + fits + "/MEMOLEAF");
    EXPECT_EQ(ControlBlockName("d" + fits + "/"), prefix + "d" + fits + "/MEMOLEA");

    const std::string longDirectory = "/" + std::string(300, ':') + "/";
    const std::string name = ControlBlockName(longDirectory);
    ASSERT_EQ(name.size(), 255u);
    EXPECT_EQ(name, prefix + "/" + std::string(255 - prefix.size() - 1, '_'));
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
}
