/*
 * Checks how fontFromPresParam turns a "size.face" string into a QFont: which installed family a
 * face stands for, how size and style are read, and which values fall back to the default font.
 * Expected families are mostly obtained by resolving a simpler string, so the tests do not depend
 * on the fonts of one machine. The main function creates the QApplication first, because the font
 * database and the fonts need it.
 */
#include "platform/qt/Fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <gtest/gtest.h>

#include <string_view>

namespace {

std::string resolved(std::string_view value) {
    return pmqt::fontFromPresParam(value).family().toStdString();
}

TEST(Fonts, PmFacesMapToDistinctInstalledFamilies) {
    const std::string helv = resolved("8.Helv");
    const std::string tmsRmn = resolved("10.Tms Rmn");
    const std::string courier = resolved("12.Courier");
    for (const std::string& family : {helv, tmsRmn, courier}) {
        EXPECT_TRUE(QFontDatabase::hasFamily(QString::fromStdString(family))) << family;
    }
    EXPECT_NE(helv, tmsRmn);
    EXPECT_NE(helv, courier);
    EXPECT_NE(tmsRmn, courier);
    // QFontInfo describes the font really in use, while family() only repeats the name requested,
    // so the pitch is checked on the former.
    EXPECT_TRUE(QFontInfo(pmqt::fontFromPresParam("12.Courier")).fixedPitch());
    EXPECT_FALSE(QFontInfo(pmqt::fontFromPresParam("8.Helv")).fixedPitch());
    EXPECT_EQ(resolved("10.System Proportional"),
              QFontDatabase::systemFont(QFontDatabase::GeneralFont).family().toStdString());
}

TEST(Fonts, SizeFaceAndAttributes) {
    // Takes whatever family is listed last, so the list must not be empty.
    const std::string someFamily = pmqt::systemFontFamilies().back().toStdString();
    struct Case {
        const char* name;
        std::string value;
        int points;
        std::string family;
        bool bold;
        bool italic;
    };
    // The value with a zero byte passes its length, 7 + 1 + 4 = 12, or the string would end at the
    // zero. The family in lower case must come back in its own spelling. An unknown face loses
    // only the face: "14.No Such Face" is the default family at 14 points.
    const Case cases[] = {
        {"PM face", "8.Helv", 8, resolved("8.Helv"), false, false},
        {"NUL and bytes after it", std::string("10.Helv\0junk", 12), 10, resolved("8.Helv"), false, false},
        {"system family by its own name", "11." + QString::fromStdString(someFamily).toLower().toStdString(),
         11, someFamily, false, false},
        {"style words after the face", "9.WarpSans Bold", 9, resolved("9.WarpSans"), true, false},
        {"dotted attributes", "10.Helv.Bold.Italic", 10, resolved("8.Helv"), true, true},
        {"unknown face keeps the size", "14.No Such Face", 14, pmqt::defaultFont().family().toStdString(),
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QFont font = pmqt::fontFromPresParam(c.value);
        EXPECT_EQ(font.pointSize(), c.points);
        EXPECT_EQ(font.family().toStdString(), c.family);
        EXPECT_EQ(font.bold(), c.bold);
        EXPECT_EQ(font.italic(), c.italic);
    }
}

TEST(Fonts, UnreadableValuesGiveTheDefaultFont) {
    // In turn: empty, a lone zero byte, no size, size zero, a letter before the size and a
    // negative size. Whole fonts are compared, so a partly read value would fail too.
    for (std::string_view value :
         {std::string_view(""), std::string_view("\0", 1), std::string_view("Helv"),
          std::string_view("0.Helv"), std::string_view("x8.Helv"), std::string_view("-8.Helv")}) {
        SCOPED_TRACE(std::string(value));
        EXPECT_EQ(pmqt::fontFromPresParam(value), pmqt::defaultFont());
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
