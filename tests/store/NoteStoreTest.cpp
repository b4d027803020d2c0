// Notes through a restart, in both stores: every key in its stored form, the store switch, and
// the faults a crash, a full disk or a damaged file must not turn into lost text.
#include "tests/note/NoteFixture.h"

#include "platform/prf/Prf.h"
#include "platform/text/Utf8.h"
#include "platform/win/SwitchList.h"
#include "store/NoteNames.h"
#include "store/Settings.h"
#include "store/StorageWarning.h"
#include "store/StoreSwitch.h"
#include "store/TextStores.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FileText.h"

#include <sys/stat.h>

#include <fstream>
#include <optional>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Fixture for the store tests. A test makes a note with typed, saves it or lets restart do so,
// then compares what lies in the stores, read with value, appExists and file, with what the
// reloaded note shows. Note pointers die in restart, so tests fetch them again with GetNote.
class NoteStore : public NoteFixture {
protected:
    fs::path file(LONG n) const { return directory / NoteFileName(n); }

    // Asks for the size first and then for the bytes, so the result holds exactly what was stored,
    // any terminating zero included. A string key holding NO therefore compares equal to
    // std::string("NO", 3), not to "NO".
    static std::string value(LONG n, PCSZ key) {
        const std::string app = NoteAppName(n);
        ULONG size = 0;
        if (!PrfQueryProfileSize(Profile, app.c_str(), key, &size)) return "<missing>";
        std::string bytes(size, '\0');
        PrfQueryProfileData(Profile, app.c_str(), key, bytes.data(), &size);
        return bytes;
    }
    // A null key asks for the list of the section's key names; a size above zero means that at
    // least one key is left.
    static bool appExists(LONG n) {
        ULONG size = 0;
        return PrfQueryProfileSize(Profile, NoteAppName(n).c_str(), nullptr, &size) && size > 0;
    }

    static std::string text(const NoteRecord* note) { return windowText(note->EditWindow); }

    // What the next start of the program sees: every note disposed (which saves it), the settings
    // written, the profile closed and opened again, the table empty, every note loaded anew.
    // With a bound given, the profile is left with that bound, as a program that stored it only at
    // some times would leave it.
    void restart(std::optional<LONG> storedBound = std::nullopt) {
        // The bound is the highest number, not a count, so this also passes numbers that have no
        // note, such as 1 and 4 when only 2, 3 and 5 exist.
        for (LONG n = 1; n <= MaxNoteNumber; ++n)
            DisposeObject(GetNote(n));
        // The settings go first because they carry the bound as well; written after storedBound
        // they would put the real one back.
        WriteGlobalSettings();
        if (storedBound)
            PrfWriteProfileData(Profile, "Memoleaf", "MaxNoteNumber", &*storedBound, sizeof(LONG));
        PrfCloseProfile(Profile);
        Profile = PrfOpenProfile(AnchorBlock, (ProgramDirectory + "MEMOLEAF.INI").c_str());
        Notes.reset();
        // The settings must be read before the load, which goes by MaxNoteNumber and SaveToIni.
        ReadGlobalSettings();
        LoadAllNotes();
        drainQueue();
    }

    // Leaves the note changed but not saved. The caller saves it, or restart does when it disposes
    // the note.
    NoteRecord* typed(LONG n, const std::string& words) {
        NoteRecord* note = build(n);
        type(note, words);
        note->TextChanged = true;
        return note;
    }
};

// The parameter becomes SaveToIni: false keeps texts in files, true in the profile. Each test sets
// it before its first note is made.
class BothStores : public NoteStore, public ::testing::WithParamInterface<bool> {};

TEST_P(BothStores, EveryKeyComesBackAfterARestart) {
    SaveToIni = GetParam();
    // The literal is split before the e because e is a hex digit: written in one piece, \x9Fe
    // would be read as a single escape.
    NoteRecord* own = typed(2, "First line\nsecond line, gr\xC3\xBC\xC3\x9F"
                               "e");
    const char font[] = "10.Courier";
    WinSetPresParam(own->EditWindow, PP_FONTNAMESIZE, sizeof font, font);
    const RGBColor back{10, 20, 30}, fore{200, 100, 50};
    WinSetPresParam(own->EditWindow, PP_BACKGROUNDCOLOR, sizeof back, &back);
    WinSetPresParam(own->EditWindow, PP_FOREGROUNDCOLOR, sizeof fore, &fore);
    WinSetWindowPos(own->FrameWindow, NULLHANDLE, 100, 120, 300, 200, SWP_MOVE | SWP_SIZE);
    // Word wrap and title bar are on in a new note, so one command each turns them off, and NO is
    // expected in the profile.
    command(own, IDM_WORDWRAP);
    command(own, IDM_TITLEBAR);
    WinShowWindow(own->FrameWindow, FALSE);
    const std::string created = ReadCreationDate(*own);
    ASSERT_FALSE(created.empty());
    NoteRecord* plain = typed(3, "standard look");
    WinShowWindow(plain->FrameWindow, TRUE);
    SaveNote(*own);
    SaveNote(*plain);

    if (SaveToIni) {
        EXPECT_EQ(value(2, "NoteText"), "First line\nsecond line, gr\xC3\xBC\xC3\x9F"
                                        "e")
            << "LF in the profile";
        EXPECT_FALSE(fs::exists(file(2)));
    } else {
        EXPECT_EQ(readFile(file(2)), "First line\r\nsecond line, gr\xC3\xBC\xC3\x9F"
                                     "e")
            << "CR LF in the file";
        EXPECT_EQ(value(2, "NoteText"), "<missing>");
    }
    EXPECT_EQ(value(2, "Font"), std::string(font, sizeof font));
    // The background 10, 20, 30 is stored as the three bytes 0A 14 1E, with no terminating zero.
    EXPECT_EQ(value(2, "Color"), "\x0A\x14\x1E");
    EXPECT_EQ(value(2, "ShowState"), std::string("NO", 3));
    EXPECT_EQ(value(2, "WordWrap"), std::string("NO", 3));
    EXPECT_EQ(value(2, "TitleBar"), std::string("NO", 3));
    EXPECT_EQ(value(2, "NotePos").size(), 36u);
    for (PCSZ key : {"Font", "Color", "TextColor"})
        EXPECT_EQ(value(3, key), "<missing>") << "the standard look is not stored: " << key;

    restart();
    ASSERT_TRUE(NoteExists(2) && NoteExists(3));
    // Count and bound differ on purpose: two notes exist, but the highest number is 3 because
    // number 1 was never used.
    EXPECT_EQ(NoteCount, 2);
    EXPECT_EQ(MaxNoteNumber, 3);
    own = GetNote(2);
    EXPECT_EQ(text(own), "First line\nsecond line, gr\xC3\xBC\xC3\x9F"
                         "e");
    char fontBack[64] = {};
    ULONG found = 0;
    // The returned length counts the terminating zero, 11 for 10.Courier. QPF_NOINHERIT limits the
    // answer to the edit window's own value, so a font set on an owner cannot pass for a restored
    // one.
    EXPECT_EQ(WinQueryPresParam(own->EditWindow, PP_FONTNAMESIZE, 0, &found, sizeof fontBack, fontBack,
                                QPF_NOINHERIT),
              sizeof font);
    EXPECT_STREQ(fontBack, font);
    RGBColor color{};
    WinQueryPresParam(own->EditWindow, PP_BACKGROUNDCOLOR, 0, &found, sizeof color, &color, QPF_NOINHERIT);
    EXPECT_EQ(color, back);
    WinQueryPresParam(own->EditWindow, PP_FOREGROUNDCOLOR, 0, &found, sizeof color, &color, QPF_NOINHERIT);
    EXPECT_EQ(color, fore);
    EXPECT_FALSE(own->UsesStandardFont || own->UsesStandardBack || own->UsesStandardText);
    const SWP place = position(own->FrameWindow);
    EXPECT_EQ(std::vector<LONG>({place.x, place.y, place.cx, place.cy}),
              std::vector<LONG>({100, 120, 300, 200}));
    EXPECT_FALSE(own->WordWrap);
    EXPECT_FALSE(own->HasTitleBar);
    EXPECT_FALSE(checked(own->NoteMenu, IDM_WORDWRAP));
    EXPECT_FALSE(WinIsWindowVisible(own->FrameWindow)) << "saved hidden, back hidden";
    EXPECT_EQ(ReadCreationDate(*own), created);
    // Putting the stored text into the window must not count as an edit.
    EXPECT_FALSE(own->TextChanged);
    plain = GetNote(3);
    EXPECT_EQ(text(plain), "standard look");
    EXPECT_TRUE(plain->UsesStandardFont && plain->UsesStandardBack && plain->UsesStandardText);
    EXPECT_TRUE(plain->WordWrap);
    EXPECT_TRUE(WinIsWindowVisible(plain->FrameWindow));
}

TEST_P(BothStores, AnEmptyNoteLeavesNothingStoredAndIsNotBuiltAgain) {
    SaveToIni = GetParam();
    NoteRecord* note = typed(1, "soon gone");
    typed(2, "stays");
    SaveNote(*note);
    ASSERT_TRUE(appExists(1));
    // The 100 characters asked for are more than the 9 in the window, so the whole text goes. The
    // save that follows must erase the note rather than store an empty text.
    WinSendMsg(note->EditWindow, MLM_DELETE, 0, MPFROMLONG(100));
    SaveNote(*note);
    EXPECT_FALSE(appExists(1)) << "not even the creation date stays";
    EXPECT_FALSE(fs::exists(file(1)));
    // Note 2 was never saved by hand; the save on disposal in here is what brings it back.
    restart();
    EXPECT_FALSE(NoteExists(1));
    EXPECT_TRUE(NoteExists(2));
}

INSTANTIATE_TEST_SUITE_P(Stores, BothStores, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Profile" : "Files"; });

// The Show All launcher is made once a load is done, and its Window List entry follows every
// note's; a note made afterwards goes before it too.
TEST_F(NoteStore, ALoadPutsTheShowAllEntryAfterEveryNote) {
    // The numbers leave gaps at 1 and 4, so the order must hold for notes that are not numbered in
    // a row.
    for (LONG n : {2, 3, 5})
        SaveNote(*typed(n, "stored"));
    restart();
    // Frames in Window List order, read anew at every call.
    const auto frames = [] {
        std::vector<HWND> out;
        for (const SwitchEntry& e : WinQuerySwitchEntries())
            out.push_back(e.frame);
        return out;
    };
    ASSERT_NE(ShowAllNotesWindowObject, nullptr);
    const HWND launcher = ShowAllNotesWindowObject->FrameWindow;
    std::vector<HWND> expected;
    for (LONG n : {2, 3, 5})
        expected.push_back(GetNote(n)->FrameWindow);
    expected.push_back(launcher);
    EXPECT_EQ(frames(), expected);
    NoteRecord* later = build(7);
    EXPECT_FALSE(WinIsWindow(AnchorBlock, launcher)) << "made anew after the new note";
    // The list grows from 2, 3, 5, launcher to 2, 3, 5, 7, new launcher: the old launcher's place
    // goes to note 7 and the new one is added behind it.
    expected.back() = later->FrameWindow;
    expected.push_back(ShowAllNotesWindowObject->FrameWindow);
    EXPECT_EQ(frames(), expected);
}

TEST_F(NoteStore, NothingStoredGivesOneEmptyVisibleNote) {
    LoadAllNotes();
    EXPECT_EQ(NoteCount, 1);
    ASSERT_TRUE(NoteExists(1));
    EXPECT_EQ(text(GetNote(1)), "");
    EXPECT_TRUE(WinIsWindowVisible(GetNote(1)->FrameWindow));
    EXPECT_EQ(CascadeOffset, position(GetNote(1)->TitleBarWindow).cy / 2);
}

TEST_F(NoteStore, ANoteAboveTheStoredBoundIsNotLoaded) {
    typed(2, "two");
    typed(5, "five");
    restart();
    EXPECT_TRUE(NoteExists(5)) << "the bound is stored with every save and at shutdown";
    // This restart saves notes 2 and 5 and then lowers the stored bound to 2, so the load stops
    // before 5.
    restart(2);
    EXPECT_TRUE(NoteExists(2));
    EXPECT_FALSE(NoteExists(5));
    EXPECT_TRUE(fs::exists(file(5))) << "its text stays on disk";
}

TEST_F(NoteStore, APlaceWhollyOffTheScreensComesBackOnItKeepingItsSize) {
    NoteRecord* away = typed(1, "away");
    NoteRecord* edge = typed(2, "at the edge");
    // Coordinates count from the bottom left: with y at -900 and a height of 150 the top edge lies
    // at -750, below the screen, and x is past its right edge as well.
    WinSetWindowPos(away->FrameWindow, NULLHANDLE, DesktopWidth + 500, -900, 250, 150, SWP_MOVE | SWP_SIZE);
    // 50 of the 250 pels in width stay on the screen, which is enough for the place to be kept.
    WinSetWindowPos(edge->FrameWindow, NULLHANDLE, DesktopWidth - 50, 40, 250, 150, SWP_MOVE | SWP_SIZE);
    restart();
    const SWP back = position(GetNote(1)->FrameWindow);
    EXPECT_EQ(back.cx, 250);
    EXPECT_EQ(back.cy, 150);
    EXPECT_GE(back.x, 0);
    EXPECT_LE(back.x + back.cx, DesktopWidth);
    EXPECT_GE(back.y, 0);
    EXPECT_LE(back.y + back.cy, DesktopHeight);
    const SWP kept = position(GetNote(2)->FrameWindow);
    EXPECT_EQ(kept.x, DesktopWidth - 50) << "partly on screen: left where it is";
    EXPECT_EQ(kept.y, 40);
}

TEST_F(NoteStore, ValuesOfTheWrongLengthAreIgnored) {
    typed(1, "text");
    restart();
    const std::string app = NoteAppName(1);
    // Each length is wrong for its key: a saved NotePos has 36 bytes and a colour three, so two
    // and four miss on either side. The font is 300 bytes with no terminating zero.
    PrfWriteProfileData(Profile, app.c_str(), "NotePos", "short", 5);
    PrfWriteProfileData(Profile, app.c_str(), "Color", "\x01\x02", 2);
    PrfWriteProfileData(Profile, app.c_str(), "TextColor", "\x01\x02\x03\x04", 4);
    const std::string longFont(300, 'x');
    PrfWriteProfileData(Profile, app.c_str(), "Font", longFont.data(), static_cast<ULONG>(longFont.size()));
    const SWP before = position(GetNote(1)->FrameWindow);
    DisposeObject(GetNote(1));
    NoteRecord* note = build(1);
    EXPECT_TRUE(note->UsesStandardFont && note->UsesStandardBack && note->UsesStandardText);
    EXPECT_EQ(position(note->FrameWindow).cx, before.cx);
}

TEST_F(NoteStore, AMomentOfEmptinessKeepsTheCreationDateWordWrapAndTitleBar) {
    NoteRecord* note = typed(1, "text");
    command(note, IDM_WORDWRAP);
    command(note, IDM_TITLEBAR);
    // A planted date differs from the one a new note would get today. LoadNote takes it into the
    // record, so a date made anew later would be noticed.
    PrfWriteProfileString(Profile, "NOTE1", "CreationDate", "5.3.1998");
    LoadNote(*note);
    SaveNote(*note);
    WinSendMsg(note->EditWindow, MLM_DELETE, 0, MPFROMLONG(100));
    SaveNote(*note);
    // With the whole section gone, the values checked below can only come from the record in
    // memory.
    ASSERT_FALSE(appExists(1));
    type(note, "again");
    note->TextChanged = true;
    SaveNote(*note);
    // Nine bytes: the eight characters of the date and the terminating zero.
    EXPECT_EQ(value(1, "CreationDate"), std::string("5.3.1998", 9));
    EXPECT_EQ(value(1, "WordWrap"), std::string("NO", 3));
    EXPECT_EQ(value(1, "TitleBar"), std::string("NO", 3));
}

TEST_F(NoteStore, AFileThatIsNotUtf8IsReadAsCodePage850AndWrittenBackAsUtf8) {
    // In code page 850 the bytes 81 and E1 are u umlaut and sharp s. 81 with no lead byte before
    // it is not valid UTF-8, which tells the two encodings apart.
    writeFile(file(1), "Gr\x81\xE1"
                       "e aus OS/2\r\n\x84\x94\x81");
    PrfWriteProfileString(Profile, "NOTE1", "CreationDate", "1.2.1999");
    // The file was planted without a save, so the bound has to be raised by hand for the load to
    // reach it.
    MaxNoteNumber = 1;
    LoadAllNotes();
    NoteRecord* note = GetNote(1);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(text(note), "Gr\xC3\xBC\xC3\x9F"
                          "e aus OS/2\n\xC3\xA4\xC3\xB6\xC3\xBC");
    // The test does not set TextChanged, yet this save has to write the file again in UTF-8 and
    // with CR LF.
    SaveNote(*note);
    EXPECT_EQ(readFile(file(1)), "Gr\xC3\xBC\xC3\x9F"
                                 "e aus OS/2\r\n\xC3\xA4\xC3\xB6\xC3\xBC");
}

TEST_F(NoteStore, ATextThatCannotBeReadIsNeverSavedAsEmpty) {
    // A named pipe exists under the note's file name but holds no text. A plain open for reading
    // would wait for a writer, so the load must neither hang here nor take the note for empty.
    ASSERT_EQ(::mkfifo(file(4).c_str(), 0600), 0);
    PrfWriteProfileString(Profile, "NOTE4", "CreationDate", "1.2.1999");
    MaxNoteNumber = 4;
    LoadAllNotes();
    NoteRecord* note = GetNote(4);
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->TextNotLoaded);
    SaveNote(*note);
    restart();
    EXPECT_TRUE(appExists(4)) << "the shutdown's save kept it";
    struct stat info {};
    // Still being a pipe shows that neither save removed it or put a new file in its place.
    ASSERT_EQ(::lstat(file(4).c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(NoteStore, ASaveWhileTheRecordIsDisposedNeverEmptiesTheNote) {
    NoteRecord* note = typed(1, "keep me");
    // After this call an empty window no longer means that the user cleared the note. The same
    // deletion and save without it would erase file and section, as the empty note test shows.
    SaveNoteForDisposal(*note);
    WinSendMsg(note->EditWindow, MLM_DELETE, 0, MPFROMLONG(100));
    SaveNote(*note);
    EXPECT_EQ(readFile(file(1)), "keep me");
    EXPECT_TRUE(appExists(1));
}

// A file size limit fails the write as a full disk does.
TEST_F(NoteStore, AFailedWriteKeepsTheOldFileAndTextChangedAndTellsOnce) {
    NoteRecord* note = typed(1, "old text");
    SaveNote(*note);
    type(note, std::string(20000, 'n'));
    note->TextChanged = true;
    // Two answers are ready though one box is expected, so the log count below decides and not a
    // lack of answers.
    WinTestSetMessageBoxAnswers({MBID_OK, MBID_OK});
    {
        // The limit holds only inside this block; the save after it must be able to write.
        const FileSizeLimit limit(4096);
        SaveNote(*note);
        SaveNote(*note);
    }
    EXPECT_EQ(readFile(file(1)), "old text");
    EXPECT_TRUE(note->TextChanged);
    // A save may run inside a request the control server waits for: no box in the middle of it.
    EXPECT_TRUE(WinTestShownLog().empty()) << "shown from the message loop, not by the save";
    drainQueue();
    EXPECT_EQ(WinTestShownLog().size(), 1u) << "told once, not at every save";
    // TextChanged stayed set through the failures, so this save tries again without a new edit.
    SaveNote(*note);
    EXPECT_FALSE(note->TextChanged);
    // The typing added to the old text: 20000 new characters and the 8 of "old text".
    EXPECT_EQ(readFile(file(1)).size(), 20000u + 8u);
}

TEST_F(NoteStore, SwitchingStoresMovesEveryTextAndSaysWhichNoteWasCut) {
    // 7233 bytes more than the 32767 the profile is expected to take.
    const std::string longText(40000, 'x');
    typed(1, "short one\nwith two lines");
    typed(2, longText);
    WinTestSetMessageBoxAnswers({MBID_OK});
    SaveToIni = true;
    RebuildAllNotes();
    drainQueue();
    // Line ends follow the store: LF in the profile here, CR LF again once the text is back in its
    // file.
    EXPECT_EQ(value(1, "NoteText"), "short one\nwith two lines");
    EXPECT_FALSE(fs::exists(file(1))) << "the old copy goes once the new one is stored";
    EXPECT_EQ(value(2, "NoteText").size(), 32767u);
    EXPECT_EQ(readFile(directory / FullTextFileName(2)), longText) << "the full text is kept beside";
    ASSERT_EQ(WinTestShownLog().size(), 1u);
    EXPECT_NE(WinTestShownLog()[0].text.find(FullTextFileName(2)), std::string::npos)
        << WinTestShownLog()[0].text;
    EXPECT_EQ(text(GetNote(2)).size(), 32767u) << "cut for good";

    // On the way back the cut text is the one that moves; the full copy is not read in again. It
    // fits the file, so no second box appears.
    SaveToIni = false;
    RebuildAllNotes();
    drainQueue();
    EXPECT_EQ(readFile(file(1)), "short one\r\nwith two lines");
    EXPECT_EQ(value(1, "NoteText"), "<missing>");
    EXPECT_EQ(readFile(file(2)).size(), 32767u);
    EXPECT_EQ(WinTestShownLog().size(), 1u);
}

// A crash between writing the new copies and erasing the old ones leaves texts in either store.
TEST_F(NoteStore, ATextLeftInTheOtherStoreByACutShortSwitchIsTakenFromThere) {
    for (bool profileInForce : {true, false}) {
        SCOPED_TRACE(profileInForce ? "profile in force" : "files in force");
        if (profileInForce)
            writeFile(file(1), "only in its file");
        else
            PrfWriteProfileData(Profile, "NOTE1", "NoteText", "only in the profile", 19);
        // Gives the note a section in the profile in both rounds, so only the place of the text
        // differs.
        PrfWriteProfileString(Profile, "NOTE1", "CreationDate", "1.2.1999");
        MaxNoteNumber = 1;
        SaveToIni = profileInForce;
        LoadAllNotes();
        ASSERT_TRUE(NoteExists(1));
        const std::string expected = profileInForce ? "only in its file" : "only in the profile";
        EXPECT_EQ(text(GetNote(1)), expected);
        // Loading only reads the text from the other store; this save moves it into the one in
        // force.
        SaveNote(*GetNote(1));
        if (profileInForce) {
            EXPECT_EQ(value(1, "NoteText"), expected);
            EXPECT_FALSE(fs::exists(file(1))) << "the old copy goes once the new one is stored";
        } else {
            EXPECT_EQ(readFile(file(1)), expected);
            EXPECT_EQ(value(1, "NoteText"), "<missing>");
        }
        // Both rounds use number 1, so the first note must be gone before the second is loaded.
        discardNotes();
    }
}

TEST_F(NoteStore, ADamagedProfileLeavesTheNotesInTheirFilesToBeLoaded) {
    writeFile(file(3), "three");
    writeFile(file(7), "seven");
    // Read as a number this name would be 7 again, so taking it could put the wrong text into note
    // 7.
    writeFile(directory / "NOTE07", "not a note name");
    // The profile is closed before its file is overwritten, so the open below meets the damaged
    // bytes. The stored bound is lost with them, and notes 3 and 7 have to be found by their file
    // names.
    PrfCloseProfile(Profile);
    writeFile(directory / "MEMOLEAF.INI", "this is no profile");
    Profile = PrfOpenProfile(AnchorBlock, (ProgramDirectory + "MEMOLEAF.INI").c_str());
    ReadGlobalSettings();
    WinTestSetMessageBoxAnswers({MBID_OK});
    LoadAllNotes();
    EXPECT_EQ(NoteCount, 2);
    ASSERT_TRUE(NoteExists(3) && NoteExists(7));
    EXPECT_EQ(text(GetNote(3)), "three");
    EXPECT_EQ(text(GetNote(7)), "seven");
    EXPECT_TRUE(WinTestShownLog().empty()) << "shown once start-up is over";
    // The load only keeps the warning; this call shows it, and the box must name the file the
    // damaged profile was set aside under.
    ShowPendingStorageWarnings();
    ASSERT_EQ(WinTestShownLog().size(), 1u);
    EXPECT_NE(WinTestShownLog()[0].text.find("MEMOLEAF.INI.corrupt-"), std::string::npos);
}

} // namespace
