// Searches and mnemonics without regard to case fold through the Qt backend that every program
// linking the adapter installs.
#include <gtest/gtest.h>

#include <string>

#include "platform/win/CaseFold.h"

namespace {

TEST(CaseFold, TheToolkitLowersLatinGreekAndCyrillicAndEveryCharacterKeepsItsByteLength) {
    const struct {
        std::string text, folded;
    } cases[] = {
        {"ÄÖÜ äöü ß", "äöü äöü ß"},
        {"ÀÉÎÕØÞ × ÷", "àéîõøþ × ÷"},
        {"Ÿ ŁŒŽĲ", "ÿ łœžĳ"},
        {"ΑΩ ΆΈΏ Σς µ", "αω άέώ σσ μ"},
        {"ЖЁЯ Ѣ Ґ", "жёя ѣ ґ"},
        {"Ա Ǎ Ἀ Ａ", "ա ǎ ἀ ａ"}, // Armenian, Latin Extended-B, Greek Extended, full width
        // Their folded forms have another length: they stay.
        {"ẞ İ ſ", "ẞ İ ſ"},
        {"bad \xFF stays", "bad \xFF stays"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string folded = win::foldCase(c.text);
        EXPECT_EQ(folded, c.folded);
        EXPECT_EQ(folded.size(), c.text.size());
    }
}

} // namespace
