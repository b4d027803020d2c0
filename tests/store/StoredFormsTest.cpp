// The stored forms that need no note: names and creation dates.
#include "store/CreationDate.h"
#include "store/NoteNames.h"

#include <gtest/gtest.h>

namespace {

TEST(NoteNames, NumberAndNameBothWays) {
    EXPECT_EQ(NoteAppName(7), "NOTE7");
    EXPECT_EQ(NoteAppName(1234), "NOTE1234");
    EXPECT_EQ(NoteFileName(12), "NOTE12");
    // Zero means "not a note's file name". The accepted range runs from 1 to 9999, so NOTE9999
    // gives 9999 and NOTE10000 gives 0. NOTE07 is refused although its digits read as 7, which
    // leaves each note a single spelling. The last entry has more digits than a 32-bit number can
    // hold and must also give 0.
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

TEST(CreationDate, EveryOrderWithItsSeparator) {
    DATETIME march{};
    march.day = 5, march.month = 3, march.year = 1998;
    DATETIME january{};
    january.day = 9, january.month = 1, january.year = 1999;
    // Order 1 puts the day first, 0 the month and 2 the year. Days and months are written without
    // leading zeros.
    EXPECT_EQ(FormatCreationDate(march, 1, '.'), "5.3.1998");
    EXPECT_EQ(FormatCreationDate(march, 0, '/'), "3/5/1998");
    EXPECT_EQ(FormatCreationDate(january, 2, '-'), "1999-1-9");
    EXPECT_EQ(FormatCreationDate(january, 7, '/'), "1/9/1999") << "an unknown order reads as month first";
}

} // namespace
