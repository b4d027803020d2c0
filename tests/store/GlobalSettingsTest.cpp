// The global settings in the profile: the bytes a shutdown leaves, and what a start reads back.
#include "tests/note/NoteFixture.h"

#include "store/Settings.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace {

namespace fs = std::filesystem;

std::string fileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class GlobalSettings : public NoteFixture {
protected:
    // Every setting away from its default, so that a value written from the wrong variable, or
    // a default written in place of a value, shows.
    static void changeEverySetting() {
        WordWrapIsStandard = false;
        NewNotesHaveNoTitlebar = true;
        NotesInWindowList = false;
        SaveToIni = true;
        ChangeWindowText = false;
        MoveMB2 = false;
        MoveMB3 = true;
        UseBorderColor = true;
        FirstLineIsHeadline = true;
        NotesHaveScrollbar = true;
        CloseLastNote = 2;
        ConfirmNoteClose = 7;
        const std::string font = "12.Courier";
        std::copy(font.begin(), font.end(), StandardFont.bytes.begin());
        StandardFont.length = static_cast<ULONG>(font.size() + 1);
        StandardBack = {1, 2, 3};
        StandardText = {4, 5, 6};
        BorderColor = {7, 8, 9};
        MaxNoteNumber = 42;
    }

    void reopenProfile() {
        PrfCloseProfile(Profile);
        Profile = PrfOpenProfile(AnchorBlock, (ProgramDirectory + "MEMOLEAF.INI").c_str());
    }

    static fs::path fixture() {
        return fs::path(std::getenv("MEMOLEAF_SOURCE_DIR")) / "tests/store/data/global-settings.ini";
    }
};

// The keys are written in their own order, unlike the order they are read in: a fresh profile's
// bytes show both the order and every value's stored form.
TEST_F(GlobalSettings, AShutdownWritesTheProfileOfEarlierReleasesByteForByte) {
    changeEverySetting();
    WriteGlobalSettings();
    PrfCloseProfile(Profile);
    Profile = NULLHANDLE;
    const std::string written = fileBytes(directory / "MEMOLEAF.INI");
    ASSERT_FALSE(written.empty());
    EXPECT_TRUE(written == fileBytes(fixture())) << "MEMOLEAF.INI differs from " << fixture();
}

TEST_F(GlobalSettings, AStartReadsBackEveryValueThatWasWritten) {
    changeEverySetting();
    WriteGlobalSettings();
    reopenProfile();
    ResetGlobalSettings();
    ReadGlobalSettings();
    EXPECT_FALSE(WordWrapIsStandard);
    EXPECT_TRUE(NewNotesHaveNoTitlebar);
    EXPECT_FALSE(NotesInWindowList);
    EXPECT_TRUE(SaveToIni);
    EXPECT_FALSE(ChangeWindowText);
    EXPECT_FALSE(MoveMB2);
    EXPECT_TRUE(MoveMB3);
    EXPECT_TRUE(UseBorderColor);
    EXPECT_TRUE(FirstLineIsHeadline);
    EXPECT_TRUE(NotesHaveScrollbar);
    EXPECT_EQ(CloseLastNote, 2);
    EXPECT_EQ(ConfirmNoteClose, 7);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(StandardFont.bytes.data())), "12.Courier");
    EXPECT_EQ(StandardFont.length, 11u);
    EXPECT_EQ(StandardBack, (RGBColor{1, 2, 3}));
    EXPECT_EQ(StandardText, (RGBColor{4, 5, 6}));
    EXPECT_EQ(BorderColor, (RGBColor{7, 8, 9}));
    EXPECT_EQ(MaxNoteNumber, 42);
    EXPECT_FALSE(ReadNotesListSetting()) << "no notes list was open at the shutdown";
}

} // namespace
