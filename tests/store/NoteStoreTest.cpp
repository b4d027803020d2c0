// Notes through a restart, in both stores: every key in its stored form, the store switch, and
// the faults a crash, a full disk or a damaged file must not turn into lost text.
#include "tests/note/NoteFixture.h"

#include "core/Strings.h"
#include "platform/prf/Prf.h"
#include "platform/text/Utf8.h"
#include "platform/win/SwitchList.h"
#include "store/NoteNames.h"
#include "store/RescueCopies.h"
#include "store/Settings.h"
#include "store/StorageWarning.h"
#include "store/StoreSwitch.h"
#include "store/TextStores.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FileText.h"
#include "tests/support/PumpUntil.h"
#include "tests/support/RootOnly.h"

#include <sys/mount.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <optional>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Helpers for looking at what the stores hold. They read profile keys and note files directly, so
// a test can compare the stored bytes themselves and not only what the program loads back from
// them.
class NoteStore : public NoteFixture {
protected:
    fs::path file(LONG n) const { return directory / NoteFileName(n); }

    // Asks for the size first and then reads exactly that many bytes, so a value may contain NULs
    // and its length can be checked too. An absent key gives the marker "<missing>", which keeps
    // it apart from a key stored with no bytes.
    static std::string value(LONG n, PCSZ key) {
        const std::string app = NoteAppName(n);
        ULONG size = 0;
        if (!PrfQueryProfileSize(Profile, app.c_str(), key, &size)) return "<missing>";
        std::string bytes(size, '\0');
        PrfQueryProfileData(Profile, app.c_str(), key, bytes.data(), &size);
        return bytes;
    }
    // With a null key the query measures the list of key names under the note's entry, so any one
    // remaining key makes this true.
    static bool appExists(LONG n) {
        ULONG size = 0;
        return PrfQueryProfileSize(Profile, NoteAppName(n).c_str(), nullptr, &size) && size > 0;
    }

    // The text as the edit window shows it now, which may differ from what is stored.
    static std::string text(const NoteRecord* note) { return windowText(note->EditWindow); }

    // What the next start of the program sees: every note disposed (which saves it), the settings
    // written, the profile closed and opened again, the table empty, every note loaded anew.
    // With a bound given, the profile is left with that bound, as a program that stored it only at
    // some times would leave it.
    void restart(std::optional<LONG> storedBound = std::nullopt) {
        for (LONG n = 1; n <= MaxNoteNumber; ++n)
            DisposeObject(GetNote(n));
        WriteGlobalSettings();
        // This comes after WriteGlobalSettings, which would otherwise put the current bound back
        // over the one given.
        if (storedBound)
            PrfWriteProfileData(Profile, "Memoleaf", "MaxNoteNumber", &*storedBound, sizeof(LONG));
        // Closing and reopening makes the values below come from the profile on disk and not from
        // the copy held while the program ran.
        PrfCloseProfile(Profile);
        Profile = PrfOpenProfile(AnchorBlock, (ProgramDirectory + "MEMOLEAF.INI").c_str());
        Notes.reset();
        // The settings go first because LoadAllNotes looks no further than the bound they bring
        // in.
        ReadGlobalSettings();
        LoadAllNotes();
        drainQueue();
    }

    // Gives a note with unsaved text. The changed flag is set directly, so a following save does
    // not depend on whether typing through the fixture sets it.
    NoteRecord* typed(LONG n, const std::string& words) {
        NoteRecord* note = build(n);
        type(note, words);
        note->markTextChanged();
        return note;
    }
};

// The parameter is the value for SaveToIni: false keeps the texts in files, true keeps them in the
// profile.
class BothStores : public NoteStore, public ::testing::WithParamInterface<bool> {};

TEST_P(BothStores, EveryKeyComesBackAfterARestart) {
    SaveToIni = GetParam();
    // The literal is split after \x9F because a hex escape takes every hex digit that follows, and
    // the letter e is one. Joined, it would be read as \x9Fe. The bytes are UTF-8, so both stores
    // are tested with characters longer than one byte.
    NoteRecord* own = typed(2, "First line\nsecond line, gr\xC3\xBC\xC3\x9F"
                               "e");
    const char font[] = "10.Courier";
    // sizeof counts the closing NUL, so 11 bytes are set for the 10 characters. The same 11 bytes
    // are expected in the profile and from the query after the restart.
    WinSetPresParam(own->EditWindow, PP_FONTNAMESIZE, sizeof font, font);
    const RGBColor back{10, 20, 30}, fore{200, 100, 50};
    WinSetPresParam(own->EditWindow, PP_BACKGROUNDCOLOR, sizeof back, &back);
    WinSetPresParam(own->EditWindow, PP_FOREGROUNDCOLOR, sizeof fore, &fore);
    WinSetWindowPos(own->FrameWindow, NULLHANDLE, 100, 120, 300, 200, SWP_MOVE | SWP_SIZE);
    // Both commands toggle. A new note starts with word wrap and title bar on, so one command each
    // turns them off, and the stored values below are "NO".
    command(own, IDM_WORDWRAP);
    command(own, IDM_TITLEBAR);
    WinShowWindow(own->FrameWindow, FALSE);
    // Kept for the comparison after the restart. The check that it is not empty matters, since two
    // empty dates would also compare equal.
    const std::string created = ReadCreationDate(*own);
    ASSERT_FALSE(created.empty());
    NoteRecord* plain = typed(3, "standard look");
    // Shown explicitly, so that the two notes differ in visibility and the restart has to bring
    // back one hidden and one visible.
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
    // The stored font keeps its closing NUL: 11 bytes, not 10.
    EXPECT_EQ(value(2, "Font"), std::string(font, sizeof font));
    // The three bytes are 10, 20 and 30 in hex. Comparing with a plain literal also fixes the
    // length at three, with no NUL behind them.
    EXPECT_EQ(value(2, "Color"), "\x0A\x14\x1E");
    // These values are stored as strings with their closing NUL, so the expected string is built
    // with length 3: N, O and NUL. A plain "NO" would have length 2 and not match.
    EXPECT_EQ(value(2, "ShowState"), std::string("NO", 3));
    EXPECT_EQ(value(2, "WordWrap"), std::string("NO", 3));
    EXPECT_EQ(value(2, "TitleBar"), std::string("NO", 3));
    // Only the length is checked here. The place itself is compared after the restart.
    EXPECT_EQ(value(2, "NotePos").size(), 36u);
    for (PCSZ key : {"Font", "Color", "TextColor"})
        EXPECT_EQ(value(3, key), "<missing>") << "the standard look is not stored: " << key;

    restart();
    ASSERT_TRUE(NoteExists(2) && NoteExists(3));
    // The count and the bound are different things: two notes exist, but the highest number is 3
    // because number 1 was left free.
    EXPECT_EQ(NoteCount, 2);
    EXPECT_EQ(MaxNoteNumber, 3);
    own = GetNote(2);
    EXPECT_EQ(text(own), "First line\nsecond line, gr\xC3\xBC\xC3\x9F"
                         "e");
    char fontBack[64] = {};
    ULONG found = 0;
    // QPF_NOINHERIT limits the answer to what is set on the edit window itself, so a font
    // inherited from an owner window cannot pass for the restored one. The result is the number of
    // bytes, NUL included.
    EXPECT_EQ(WinQueryPresParam(own->EditWindow, PP_FONTNAMESIZE, 0, &found, sizeof fontBack, fontBack,
                                QPF_NOINHERIT),
              sizeof font);
    EXPECT_STREQ(fontBack, font);
    RGBColor color{};
    WinQueryPresParam(own->EditWindow, PP_BACKGROUNDCOLOR, 0, &found, sizeof color, &color, QPF_NOINHERIT);
    EXPECT_EQ(color, back);
    WinQueryPresParam(own->EditWindow, PP_FOREGROUNDCOLOR, 0, &found, sizeof color, &color, QPF_NOINHERIT);
    EXPECT_EQ(color, fore);
    EXPECT_FALSE(own->UsesStandardFont() || own->UsesStandardBack() || own->UsesStandardText());
    const SWP place = position(own->FrameWindow);
    EXPECT_EQ(std::vector<LONG>({place.x, place.y, place.cx, place.cy}),
              std::vector<LONG>({100, 120, 300, 200}));
    EXPECT_FALSE(own->WordWrap());
    EXPECT_FALSE(own->HasTitleBar());
    // The menu's check mark is restored separately from the note's flag, so both are checked.
    EXPECT_FALSE(checked(own->NoteMenu, IDM_WORDWRAP));
    EXPECT_FALSE(WinIsWindowVisible(own->FrameWindow)) << "saved hidden, back hidden";
    EXPECT_EQ(ReadCreationDate(*own), created);
    // Loading fills the edit window, and that must not count as an edit, or an untouched note
    // would look unsaved after each start.
    EXPECT_FALSE(own->TextChanged());
    plain = GetNote(3);
    EXPECT_EQ(text(plain), "standard look");
    EXPECT_TRUE(plain->UsesStandardFont() && plain->UsesStandardBack() && plain->UsesStandardText());
    EXPECT_TRUE(plain->WordWrap());
    EXPECT_TRUE(WinIsWindowVisible(plain->FrameWindow));
}

TEST_P(BothStores, AnEmptyNoteLeavesNothingStoredAndIsNotBuiltAgain) {
    SaveToIni = GetParam();
    NoteRecord* note = typed(1, "soon gone");
    typed(2, "stays");
    SaveNote(*note);
    // Shows that the first save did make an entry, so its absence further down is the work of the
    // second save.
    ASSERT_TRUE(appExists(1));
    // Deletes up to 100 characters from position 0. The text has 9, so nothing is left.
    WinSendMsg(note->EditWindow, MLM_DELETE, 0, MPFROMLONG(100));
    SaveNote(*note);
    EXPECT_FALSE(appExists(1)) << "not even the creation date stays";
    EXPECT_FALSE(fs::exists(file(1)));
    restart();
    // Note 2 keeps the bound at 2 or above, so number 1 is still looked at by the load and is
    // found to have nothing stored.
    EXPECT_FALSE(NoteExists(1));
    EXPECT_TRUE(NoteExists(2));
}

// Gives the two runs readable names: Files for false, Profile for true.
INSTANTIATE_TEST_SUITE_P(Stores, BothStores, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Profile" : "Files"; });

// The Show All launcher is made once a load is done, and its Window List entry follows every
// note's; a note made afterwards goes before it too.
TEST_F(NoteStore, ALoadPutsTheShowAllEntryAfterEveryNote) {
    // The numbers have gaps at 1 and 4, so the order checked below is by note number and does not
    // rely on an unbroken run.
    for (LONG n : {2, 3, 5})
        SaveNote(*typed(n, "stored"));
    restart();
    // Reads the switch list anew at each call and keeps its order, so the same lambda serves
    // before and after the extra note.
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
    // The launcher's window is replaced when a note is made, which is how its entry gets behind
    // the new one. The old handle must therefore not be used after this point.
    EXPECT_FALSE(WinIsWindow(AnchorBlock, launcher)) << "made anew after the new note";
    // The expected list goes from notes 2, 3, 5 and the old launcher to notes 2, 3, 5, 7 and the
    // new launcher.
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
    // The offset comes from the note's own title bar: half its height in whole-number division, so
    // a bar 21 high would give 10.
    EXPECT_EQ(CascadeOffset, position(GetNote(1)->TitleBarWindow).cy / 2);
}

TEST_F(NoteStore, ANoteAboveTheStoredBoundIsNotLoaded) {
    typed(2, "two");
    typed(5, "five");
    restart();
    EXPECT_TRUE(NoteExists(5)) << "the bound is stored with every save and at shutdown";
    // Note 5 is saved during this restart, and then the bound is set back to 2. The load therefore
    // stops at 2 although the file of note 5 is there.
    restart(2);
    EXPECT_TRUE(NoteExists(2));
    EXPECT_FALSE(NoteExists(5));
    EXPECT_TRUE(fs::exists(file(5))) << "its text stays on disk";
}

TEST_F(NoteStore, APlaceWhollyOffTheScreensComesBackOnItKeepingItsSize) {
    NoteRecord* away = typed(1, "away");
    NoteRecord* edge = typed(2, "at the edge");
    // Beyond the right edge and below the bottom: the top edge lies at -900 + 150 = -750, so no
    // part of the window can be seen.
    WinSetWindowPos(away->FrameWindow, NULLHANDLE, DesktopWidth + 500, -900, 250, 150, SWP_MOVE | SWP_SIZE);
    // The left 50 of its 250 columns are still on the desktop, which is enough for the place to be
    // kept.
    WinSetWindowPos(edge->FrameWindow, NULLHANDLE, DesktopWidth - 50, 40, 250, 150, SWP_MOVE | SWP_SIZE);
    restart();
    const SWP back = position(GetNote(1)->FrameWindow);
    EXPECT_EQ(back.cx, 250);
    EXPECT_EQ(back.cy, 150);
    // The four limits together ask for the whole window to be inside the desktop, not merely for a
    // part of it.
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
    // The restart leaves a complete, valid entry, so each bad value below replaces a good one and
    // is the only thing wrong with its key.
    restart();
    const std::string app = NoteAppName(1);
    PrfWriteProfileData(Profile, app.c_str(), "NotePos", "short", 5);
    // A color has three bytes. This one is a byte short and the next a byte too long, so both
    // directions are covered.
    PrfWriteProfileData(Profile, app.c_str(), "Color", "\x01\x02", 2);
    PrfWriteProfileData(Profile, app.c_str(), "TextColor", "\x01\x02\x03\x04", 4);
    const std::string longFont(300, 'x');
    PrfWriteProfileData(Profile, app.c_str(), "Font", longFont.data(), static_cast<ULONG>(longFont.size()));
    const SWP before = position(GetNote(1)->FrameWindow);
    DisposeObject(GetNote(1));
    NoteRecord* note = build(1);
    EXPECT_TRUE(note->UsesStandardFont() && note->UsesStandardBack() && note->UsesStandardText());
    EXPECT_EQ(position(note->FrameWindow).cx, before.cx);
}

TEST_F(NoteStore, AMomentOfEmptinessKeepsTheCreationDateWordWrapAndTitleBar) {
    NoteRecord* note = typed(1, "text");
    command(note, IDM_WORDWRAP);
    command(note, IDM_TITLEBAR);
    // The date is planted so that it cannot be mistaken for one the program makes today. LoadNote
    // then takes it into the running record.
    PrfWriteProfileString(Profile, "NOTE1", "CreationDate", "5.3.1998");
    LoadNote(*note);
    SaveNote(*note);
    WinSendMsg(note->EditWindow, MLM_DELETE, 0, MPFROMLONG(100));
    SaveNote(*note);
    // The entry is gone at this point, so whatever the next save writes can only come from the
    // record in memory.
    ASSERT_FALSE(appExists(1));
    type(note, "again");
    note->markTextChanged();
    SaveNote(*note);
    // Eight characters and the closing NUL make the length of 9.
    EXPECT_EQ(value(1, "CreationDate"), std::string("5.3.1998", 9));
    EXPECT_EQ(value(1, "WordWrap"), std::string("NO", 3));
    EXPECT_EQ(value(1, "TitleBar"), std::string("NO", 3));
}

TEST_F(NoteStore, AFileThatIsNotUtf8IsReadAsCodePage850AndWrittenBackAsUtf8) {
    // In code page 850 these bytes are the German letters that the UTF-8 text below spells: 81 and
    // E1 are u umlaut and sharp s, 84, 94 and 81 are a, o and u umlaut. A byte 81 straight after a
    // letter cannot occur in UTF-8, which is what gives the file away.
    writeFile(file(1), "Gr\x81\xE1"
                       "e aus OS/2\r\n\x84\x94\x81");
    PrfWriteProfileString(Profile, "NOTE1", "CreationDate", "1.2.1999");
    MaxNoteNumber = 1;
    LoadAllNotes();
    NoteRecord* note = GetNote(1);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(text(note), "Gr\xC3\xBC\xC3\x9F"
                          "e aus OS/2\n\xC3\xA4\xC3\xB6\xC3\xBC");
    // No edit is made before this save, yet the file changes its encoding. The line end goes from
    // CR LF in the file to LF in the window and back to CR LF.
    SaveNote(*note);
    EXPECT_EQ(readFile(file(1)), "Gr\xC3\xBC\xC3\x9F"
                                 "e aus OS/2\r\n\xC3\xA4\xC3\xB6\xC3\xBC");
}

// How a stored note's file can be there and yet unreadable, and how it becomes readable again
// (holding "kept"), as a disk mounted again or a link mended would make it.
struct UnreadableCase {
    // Used for the trace and also as the name of the case's folder, so it has to be unique within
    // the list and must not contain a slash.
    const char* what;
    ULONG reason; // the string that says why
    // Applies to the load only. Planting, mending and the later restart run under the test's own
    // id.
    bool asOtherUser;
    // Called once for note 1 and once for note 5 with the path of the note's file, so anything it
    // makes beside that path must bear being made twice.
    std::function<void(const fs::path&)> plant;
    // Must leave a readable file or link with the text "kept" at the same path, since the restart
    // compares both notes with it.
    std::function<void(const fs::path&)> mend;
};

constexpr uid_t OtherUid = 65534;

// Another user's effective id while in scope: root's 0600 files are then another user's.
class AsOtherUser {
public:
    // Remembers the change only if seteuid succeeded, so the destructor undoes nothing that did
    // not happen.
    explicit AsOtherUser(bool active) : active_(active && ::seteuid(OtherUid) == 0) {}
    ~AsOtherUser() {
        // Going back works because seteuid changed the effective id alone, and the real id is
        // still root's.
        if (active_) ::seteuid(0);
    }
    // A copy would set the id back when it went out of scope, while the original still counted on
    // it.
    AsOtherUser(const AsOtherUser&) = delete;
    AsOtherUser& operator=(const AsOtherUser&) = delete;

private:
    bool active_;
};

// What is at a path, to see that nothing replaced, wrote or removed it.
std::string stateOf(const fs::path& path) {
    struct stat info {};
    // lstat looks at the link itself, so a link whose target is absent still has a state and is
    // not taken for "missing".
    if (::lstat(path.c_str(), &info) != 0) return "missing";
    std::string state = std::to_string(info.st_mode) + " uid " + std::to_string(info.st_uid);
    if (S_ISLNK(info.st_mode)) return state + " -> " + fs::read_symlink(path).string();
    // Content is read from regular files only. Opening a FIFO with no writer would block the test.
    // A root-owned file of mode 0600 with the text "kept" gives "33152 uid 0 kept".
    if (S_ISREG(info.st_mode)) return state + " " + readFile(path);
    return state;
}

// Each case gets a program directory and a profile of its own, so what one case plants or leaves
// behind cannot reach the next.
class UnreadableNotes : public NoteStore {
protected:
    void useDirectory(const std::string& name) {
        // The notes go while their profile is still open, and only then is it closed and the
        // directory changed under them.
        discardNotes();
        PrfCloseProfile(Profile);
        const fs::path dir = directory / name;
        fs::create_directories(dir);
        // The slash belongs to the value, because file names are appended to ProgramDirectory as
        // they are.
        ProgramDirectory = dir.string() + "/";
        Profile = PrfOpenProfile(AnchorBlock, (ProgramDirectory + "MEMOLEAF.INI").c_str());
    }
    // Follows ProgramDirectory, which useDirectory moves. file() would still point at the
    // fixture's own folder.
    static fs::path noteFile(LONG n) { return fs::path(ProgramDirectory) / NoteFileName(n); }

    // Notes 1 and 5 cannot be read, note 3 can: the start loads 3 only, says once which and why,
    // keeps 1 and 5 from new notes, and the run writes and removes nothing of theirs; a start that
    // can read them loads them.
    void check(const UnreadableCase& c) {
        SCOPED_TRACE(c.what);
        useDirectory(c.what);
        for (LONG n : {1, 5}) {
            c.plant(noteFile(n));
            PrfWriteProfileString(Profile, NoteAppName(n).c_str(), "CreationDate", "1.2.1999");
        }
        writeFile(noteFile(3), "three");
        MaxNoteNumber = 5;
        // Taken before the load, so a change made by the load itself would show up in the
        // comparison at the end as well.
        const std::string before1 = stateOf(noteFile(1)), before5 = stateOf(noteFile(5));
        // Clears the boxes of the previous case, so that the log can be counted from zero.
        WinTestResetHooks();
        WinTestSetMessageBoxAnswers({MBID_OK});
        {
            // The block confines the other id to the load, so the saves further down run as the
            // test's own user again.
            AsOtherUser other(c.asOtherUser);
            LoadAllNotes();
        }
        EXPECT_FALSE(NoteExists(1) || NoteExists(5)) << "not loaded";
        EXPECT_TRUE(NoteExists(3));
        // Note 3 is loaded, and 1 and 5 are held back, so 2 is the first number a new note may
        // take. Without the holding back it would be 1, and its save would go to the unreadable
        // file.
        EXPECT_EQ(Notes.lowestFreeNumber(), 2) << "a new note never takes an unreadable note's number";
        ShowPendingStorageWarnings();
        ASSERT_EQ(WinTestShownLog().size(), 1u) << "told once";
        const std::string told = WinTestShownLog()[0].text;
        // The path and the reason are looked for as one piece, which ties the reason to this very
        // note.
        EXPECT_NE(told.find(noteFile(1).string() + ": " + LoadResString(c.reason)), std::string::npos)
            << told;
        EXPECT_NE(told.find(noteFile(5).string()), std::string::npos) << told;

        // The rest of the run: an edit, a new note, a store switch's rebuild, the exit.
        type(GetNote(3), "+");
        GetNote(3)->markTextChanged();
        SaveNote(*GetNote(3));
        NoteRecord* fresh = build(Notes.lowestFreeNumber());
        type(fresh, "two");
        fresh->markTextChanged();
        SaveNote(*fresh);
        RebuildAllNotes();
        drainQueue();
        EXPECT_EQ(WinTestShownLog().size(), 1u) << "the rebuild does not tell again";
        for (LONG n = 1; n <= MaxNoteNumber; ++n)
            DisposeObject(GetNote(n));
        ASSERT_TRUE(PrfFlushProfile(Profile));
        EXPECT_EQ(stateOf(noteFile(1)), before1);
        EXPECT_EQ(stateOf(noteFile(5)), before5);
        EXPECT_TRUE(appExists(1) && appExists(5)) << "their profile data stays";
        // Starts at 0, so a bound missing from the profile fails the check below.
        LONG bound = 0;
        ULONG cb = sizeof bound;
        PrfQueryProfileData(Profile, "Memoleaf", "MaxNoteNumber", &bound, &cb);
        EXPECT_GE(bound, 5) << "the next start still looks for note 5";

        c.mend(noteFile(1));
        c.mend(noteFile(5));
        // The notes were already disposed above. What this adds is writing the settings, reopening
        // the profile and loading with the mended files in place.
        restart();
        ASSERT_TRUE(NoteExists(1) && NoteExists(5));
        EXPECT_EQ(text(GetNote(1)), "kept");
        EXPECT_EQ(text(GetNote(5)), "kept");
        EXPECT_EQ(text(GetNote(2)), "two");
        EXPECT_EQ(text(GetNote(3)), "three+");
    }
};

// These cases can be set up by any user, unlike those in the next test, which need root.
TEST_F(UnreadableNotes, AreNotLoadedNorTouchedAndComeBackOnceReadable) {
    const std::vector<UnreadableCase> cases = {
        {"a FIFO", 44, false, [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); },
         [](const fs::path& p) {
             // The FIFO has to be removed first, because writing into it would wait for a reader.
             fs::remove(p);
             writeFile(p, "kept");
         }},
        {"a link to a disk not mounted", 45, false,
         [](const fs::path& p) { fs::create_symlink(p.parent_path() / "disk" / p.filename(), p); },
         [](const fs::path& p) {
             // Only the target is made. The link stays as it was planted and now leads somewhere.
             fs::create_directories(p.parent_path() / "disk");
             writeFile(p.parent_path() / "disk" / p.filename(), "kept");
         }},
        {"a link into a folder others can change", 46, false,
         [](const fs::path& p) {
             const fs::path shared = p.parent_path() / "shared";
             // The mode is set by a chmod of its own, since the umask would trim one given at
             // creation. The text in the folder can be read the whole time, so the folder's mode
             // is the only ground for refusing the link, and changing it to 0755 is all the
             // mending needed.
             fs::create_directories(shared);
             ::chmod(shared.c_str(), 0777);
             writeFile(shared / p.filename(), "kept");
             fs::create_symlink(shared / p.filename(), p);
         },
         [](const fs::path& p) { ::chmod((p.parent_path() / "shared").c_str(), 0755); }},
    };
    for (const UnreadableCase& c : cases)
        check(c);
}

TEST_F(UnreadableNotes, OfAnotherUserAreNotLoadedNorTouched) {
    // Root is needed to take on another user's id and to give a link away.
    REQUIRE_ROOT("files and links of another user");
    const std::vector<UnreadableCase> cases = {
        {"a file of another user, mode 0600", 43, true,
         [](const fs::path& p) {
             // The file itself stays as it is throughout. It becomes readable once the load runs
             // under the id that owns it, so the mending step is empty.
             writeFile(p, "kept");
             ::chmod(p.c_str(), 0600);
         },
         [](const fs::path&) {}},
        {"a link another user made", 46, false,
         [](const fs::path& p) {
             fs::create_directories(p.parent_path() / "real");
             writeFile(p.parent_path() / "real" / p.filename(), "kept");
             fs::create_symlink(p.parent_path() / "real" / p.filename(), p);
             // lchown changes the owner of the link, not of its target. The target remains the
             // test user's own readable file, so the refusal rests on who made the link.
             ASSERT_EQ(::lchown(p.c_str(), OtherUid, OtherUid), 0);
         },
         [](const fs::path& p) {
             // A new link belongs to the user who makes it, so making it again is enough to have
             // it accepted.
             fs::remove(p);
             fs::create_symlink(p.parent_path() / "real" / p.filename(), p);
         }},
    };
    for (const UnreadableCase& c : cases)
        check(c);
}

TEST_F(NoteStore, ASaveWhileTheRecordIsDisposedNeverEmptiesTheNote) {
    NoteRecord* note = typed(1, "keep me");
    // Marks the start of the disposal. From here an empty edit window means a window being taken
    // down, not a note the user has cleared. Without that difference the next save would erase
    // file and entry, as it does for a note emptied by hand.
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
    // 20000 bytes are well beyond the limit of 4096 set below, so the write must fail partway.
    type(note, std::string(20000, 'n'));
    note->markTextChanged();
    // Two answers are ready although one box is expected, so a second one would be counted in the
    // log.
    WinTestSetMessageBoxAnswers({MBID_OK, MBID_OK});
    {
        // The limit lasts to the end of the block. The save after it runs without one and
        // succeeds.
        const FileSizeLimit limit(4096);
        SaveNote(*note);
        SaveNote(*note);
    }
    // The whole old text is still there, which rules out a save that cuts the file short before it
    // writes the new text.
    EXPECT_EQ(readFile(file(1)), "old text");
    EXPECT_TRUE(note->TextChanged());
    // A save may run inside a request the control server waits for: no box in the middle of it.
    EXPECT_TRUE(WinTestShownLog().empty()) << "shown from the message loop, not by the save";
    drainQueue();
    EXPECT_EQ(WinTestShownLog().size(), 1u) << "told once, not at every save";
    SaveNote(*note);
    EXPECT_FALSE(note->TextChanged());
    // The 8 bytes of "old text" and the 20000 typed after them.
    EXPECT_EQ(readFile(file(1)).size(), 20000u + 8u);
}

TEST_F(NoteStore, SwitchingStoresMovesEveryTextAndSaysWhichNoteWasCut) {
    // Longer than the 32767 bytes a text in the profile may have, so 7233 bytes will not fit. It
    // is plain ASCII, which makes bytes and characters the same count.
    const std::string longText(40000, 'x');
    typed(1, "short one\nwith two lines");
    typed(2, longText);
    WinTestSetMessageBoxAnswers({MBID_OK});
    // Only the flag changes here. RebuildAllNotes does the moving: it saves the notes to the store
    // now in force and loads them again.
    SaveToIni = true;
    RebuildAllNotes();
    drainQueue();
    EXPECT_EQ(value(1, "NoteText"), "short one\nwith two lines");
    EXPECT_FALSE(fs::exists(file(1))) << "the old copy goes once the new one is stored";
    EXPECT_EQ(value(2, "NoteText").size(), 32767u);
    EXPECT_EQ(readFile(directory / FullTextFileName(2)), longText) << "the full text is kept beside";
    ASSERT_EQ(WinTestShownLog().size(), 1u);
    EXPECT_NE(WinTestShownLog()[0].text.find(FullTextFileName(2)), std::string::npos)
        << WinTestShownLog()[0].text;
    EXPECT_EQ(text(GetNote(2)).size(), 32767u) << "cut for good";

    SaveToIni = false;
    RebuildAllNotes();
    drainQueue();
    EXPECT_EQ(readFile(file(1)), "short one\r\nwith two lines");
    EXPECT_EQ(value(1, "NoteText"), "<missing>");
    // The way back brings the cut text. The full copy kept beside it is not put back into the
    // note.
    EXPECT_EQ(readFile(file(2)).size(), 32767u);
    // Still the one box of the first switch: 32767 bytes fit in a file, so nothing is cut and
    // nothing told.
    EXPECT_EQ(WinTestShownLog().size(), 1u);
}

// The only note, empty, goes with the switch (an empty note is not stored); the rebuild makes one.
TEST_F(NoteStore, AStoreSwitchLeavesAtLeastOneVisibleNote) {
    for (bool toProfile : {true, false}) {
        SCOPED_TRACE(toProfile ? "to the profile" : "to the files");
        discardNotes();
        // Starts in the opposite store, so that setting toProfile below is a real switch in both
        // passes.
        SaveToIni = !toProfile;
        LoadAllNotes();
        ASSERT_EQ(NoteCount, 1);
        SaveToIni = toProfile;
        RebuildAllNotes();
        drainQueue();
        EXPECT_EQ(NoteCount, 1);
        // The note made by the rebuild need not have number 1, so its number is asked for and not
        // assumed.
        const LONG n = Notes.highestNote();
        ASSERT_TRUE(NoteExists(n));
        EXPECT_TRUE(WinIsWindowVisible(GetNote(n)->FrameWindow));
    }
}

// A crash between writing the new copies and erasing the old ones leaves texts in either store.
TEST_F(NoteStore, ATextLeftInTheOtherStoreByACutShortSwitchIsTakenFromThere) {
    for (bool profileInForce : {true, false}) {
        SCOPED_TRACE(profileInForce ? "profile in force" : "files in force");
        // The text goes into the store that is not in force. In the profile branch 19 is the
        // length of the text without its NUL, since NoteText is stored without one.
        if (profileInForce)
            writeFile(file(1), "only in its file");
        else
            PrfWriteProfileData(Profile, "NOTE1", "NoteText", "only in the profile", 19);
        PrfWriteProfileString(Profile, "NOTE1", "CreationDate", "1.2.1999");
        MaxNoteNumber = 1;
        SaveToIni = profileInForce;
        LoadAllNotes();
        ASSERT_TRUE(NoteExists(1));
        const std::string expected = profileInForce ? "only in its file" : "only in the profile";
        EXPECT_EQ(text(GetNote(1)), expected);
        // The note was not edited, yet this save moves its text to the store in force and then
        // removes it from the other.
        SaveNote(*GetNote(1));
        if (profileInForce) {
            EXPECT_EQ(value(1, "NoteText"), expected);
            EXPECT_FALSE(fs::exists(file(1))) << "the old copy goes once the new one is stored";
        } else {
            EXPECT_EQ(readFile(file(1)), expected);
            EXPECT_EQ(value(1, "NoteText"), "<missing>");
        }
        discardNotes();
    }
}

// A profile with no header at all (a crash lost its content) is as damaged as one of garbage.
TEST_F(NoteStore, ADamagedOrEmptiedProfileLeavesTheNotesInTheirFilesToBeLoaded) {
    for (const std::string profile : {"this is no profile", ""}) {
        SCOPED_TRACE(profile.empty() ? "empty" : "garbage");
        discardNotes();
        // The second pass must start in an empty folder, or it would find the notes and the
        // set-aside profile of the first.
        for (const auto& entry : fs::directory_iterator(directory))
            fs::remove_all(entry.path());
        writeFile(file(3), "three");
        writeFile(file(7), "seven");
        // The number 7 is written without a leading zero in a note's name. The count of 2 below
        // shows that this file is passed over and not taken for a second note 7.
        writeFile(directory / "NOTE07", "not a note name");
        // The profile is closed before the damaged content is written, so that closing it cannot
        // write over what the test plants.
        PrfCloseProfile(Profile);
        writeFile(directory / "MEMOLEAF.INI", profile);
        Profile = PrfOpenProfile(AnchorBlock, (ProgramDirectory + "MEMOLEAF.INI").c_str());
        ReadGlobalSettings();
        WinTestResetHooks();
        WinTestSetMessageBoxAnswers({MBID_OK});
        LoadAllNotes();
        EXPECT_EQ(NoteCount, 2);
        ASSERT_TRUE(NoteExists(3) && NoteExists(7));
        EXPECT_EQ(text(GetNote(3)), "three");
        EXPECT_EQ(text(GetNote(7)), "seven");
        EXPECT_TRUE(WinTestShownLog().empty()) << "shown once start-up is over";
        ShowPendingStorageWarnings();
        ASSERT_EQ(WinTestShownLog().size(), 1u);
        // The damaged profile is put aside under a name that starts like this, and the message
        // gives that name to the user.
        EXPECT_NE(WinTestShownLog()[0].text.find("MEMOLEAF.INI.corrupt-"), std::string::npos);
    }
}

// The counterpart of the test above: the same empty profile, but with no note file beside it to
// show that something was lost. The start is then an ordinary first one, with one empty note, no
// message and nothing put aside.
TEST_F(NoteStore, AnEmptyProfileWithNoNoteBesideItIsANewOne) {
    PrfCloseProfile(Profile);
    writeFile(directory / "MEMOLEAF.INI", "");
    Profile = PrfOpenProfile(AnchorBlock, (ProgramDirectory + "MEMOLEAF.INI").c_str());
    WinTestSetMessageBoxAnswers({MBID_OK});
    LoadAllNotes();
    ShowPendingStorageWarnings();
    EXPECT_TRUE(NoteExists(1));
    EXPECT_TRUE(WinTestShownLog().empty());
    for (const auto& entry : fs::directory_iterator(directory))
        EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
}

// A file size limit fails every write, as a full disk does; nothing but the timer saves again.
TEST_F(NoteStore, AFailedSaveIsTriedAgainEveryFewSecondsUntilItSucceeds) {
    NoteRecord* note = typed(1, "old text");
    SaveNote(*note);
    type(note, " and new");
    note->markTextChanged();
    WinTestSetMessageBoxAnswers({MBID_OK, MBID_OK});
    {
        // Four bytes are fewer than either the old text or the new one needs.
        const FileSizeLimit limit(4);
        SaveNote(*note);
        // Long enough for a retry to meet the limit too.
        PumpUntil(
            AnchorBlock, [] { return false; }, std::chrono::milliseconds(NoteSaveRetryDelay + 500));
    }
    // Read after the limit is gone but before the message loop runs again, so no retry can have
    // succeeded yet.
    EXPECT_EQ(readFile(file(1)), "old text");
    // Runs the message loop until the file holds the new text, for three retry delays at most. No
    // SaveNote is called here, so only the retry can have written it.
    EXPECT_TRUE(PumpUntil(
        AnchorBlock, [&] { return readFile(file(1)) == "old text and new"; },
        std::chrono::milliseconds(3 * NoteSaveRetryDelay)))
        << "saved without another edit";
    EXPECT_FALSE(note->TextChanged());
    // The first save and at least one retry failed, but they share one message.
    EXPECT_EQ(WinTestShownLog().size(), 1u) << "told once";
}

// A link put in place of a loaded note's file is not written through; the one message says why.
TEST_F(NoteStore, ALinkPlantedWhileTheNoteIsOpenTakesNoSave) {
    NoteRecord* note = typed(1, "mine");
    SaveNote(*note);
    const fs::path shared = directory / "shared";
    // The same kind of folder as in the load's link case, open to others by its mode, and the
    // reason expected below is the same string 46.
    fs::create_directories(shared);
    ::chmod(shared.c_str(), 0777);
    writeFile(shared / "victim", "not a note");
    fs::remove(file(1));
    fs::create_symlink(shared / "victim", file(1));
    type(note, " and more");
    note->markTextChanged();
    WinTestSetMessageBoxAnswers({MBID_OK});
    SaveNote(*note);
    drainQueue();
    EXPECT_EQ(readFile(shared / "victim"), "not a note");
    // The link must also not be replaced by a file: the save leaves the path as it found it.
    EXPECT_TRUE(fs::is_symlink(file(1)));
    // The text exists only in the window now, so the note has to go on counting as unsaved.
    EXPECT_TRUE(note->TextChanged());
    ASSERT_EQ(WinTestShownLog().size(), 1u);
    EXPECT_NE(WinTestShownLog()[0].text.find(LoadResString(46)), std::string::npos)
        << WinTestShownLog()[0].text;
}

// A small file system of the test's own holds the program directory; the rescue folder lies
// outside it.
class FullDiskAtExit : public NoteStore {
protected:
    void SetUp() override {
        NoteStore::SetUp();
        // Mounting needs root. Without it the base fixture's state stays as it is and mounted
        // stays false, and the tests skip themselves.
        if (::geteuid() != 0) return;
        PrfCloseProfile(Profile);
        disk = directory / "disk";
        fs::create_directories(disk);
        // Kept small so that fill() reaches the end quickly: 256k hold at most 64 of its blocks.
        mounted = ::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k") == 0;
        ProgramDirectory = disk.string() + "/";
        Profile = PrfOpenProfile(AnchorBlock, (ProgramDirectory + "MEMOLEAF.INI").c_str());
        const char* old = std::getenv("XDG_STATE_HOME");
        // Copied into a string before setenv below, because the pointer from getenv may no longer
        // be valid once the variable is changed.
        oldStateHome = old ? std::optional<std::string>(old) : std::nullopt;
        ::setenv("XDG_STATE_HOME", (directory / "state").c_str(), 1);
    }
    void TearDown() override {
        if (oldStateHome)
            ::setenv("XDG_STATE_HOME", oldStateHome->c_str(), 1);
        else
            ::unsetenv("XDG_STATE_HOME");
        // MNT_DETACH lets the unmount succeed while files on it are still open, as the profile may
        // be here.
        if (mounted) ::umount2(disk.c_str(), MNT_DETACH);
        NoteStore::TearDown();
    }

    // Writes until the stream reports a failure, which on this disk means that no room is left.
    void fill() {
        std::ofstream filler(disk / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), block.size()))
            ;
    }
    void makeRoom() { fs::remove(disk / "filler"); }

    // The exit as the program runs it: every note saved for its disposal, then one more try after
    // the box, answered as given.
    void exitWith(std::vector<ULONG> answers) {
        WinTestResetHooks();
        WinTestSetMessageBoxAnswers(std::move(answers));
        for (LONG n = 1; n <= MaxNoteNumber; ++n)
            if (NoteRecord* note = GetNote(n)) SaveNoteForDisposal(*note);
    }
    // The next start: the notes of the last run gone, the profile opened anew.
    void nextStart() {
        // The old notes are disposed before the log is reset, so that boxes from their end do not
        // count as messages of the new start.
        for (LONG n = 1; n <= MaxNoteNumber; ++n)
            DisposeObject(GetNote(n));
        WinTestResetHooks();
        WinTestSetMessageBoxAnswers({MBID_OK});
        restart();
    }
    // The order matters: the first save puts a whole old copy on the disk, and the disk is filled
    // before the edit, so that only the added text is at risk.
    NoteRecord* savedThenEditedOnAFullDisk(LONG n, const std::string& saved, const std::string& added) {
        NoteRecord* note = typed(n, saved);
        SaveNote(*note);
        fill();
        type(note, added);
        note->markTextChanged();
        return note;
    }
    std::vector<std::string> shownTexts() const {
        std::vector<std::string> texts;
        for (const TestShownWindow& shown : WinTestShownLog())
            texts.push_back(shown.text);
        return texts;
    }
    // The error code keeps a missing rescue folder from throwing, and the loop then runs over
    // nothing and gives an empty list. Files ending in .was lie beside the copies and are not
    // counted as texts.
    std::vector<fs::path> rescueCopies() const {
        std::vector<fs::path> copies;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(RescueDirectory(), error))
            if (entry.path().extension() != ".was" && entry.path().filename().string().starts_with("NOTE"))
                copies.push_back(entry.path());
        return copies;
    }

    fs::path disk;
    bool mounted = false;
    std::optional<std::string> oldStateHome;
};

TEST_F(FullDiskAtExit, RoomMadeBeforeTheBoxIsAnsweredSavesTheNote) {
    REQUIRE_ROOT("a small file system of the test's own");
    ASSERT_TRUE(mounted);
    savedThenEditedOnAFullDisk(1, "saved", ", edited");
    exitWith({MBID_OK});
    // Room is there before the second try, so the one box is the question about the failed save
    // and no rescue follows.
    makeRoom();
    SaveOrRescueAtExit();
    EXPECT_EQ(readFile(disk / "NOTE1"), "saved, edited");
    ASSERT_EQ(WinTestShownLog().size(), 1u);
    const std::string asked = WinTestShownLog()[0].text;
    EXPECT_NE(asked.find(ProgramDirectory + "NOTE1"), std::string::npos) << asked;
    EXPECT_EQ(asked.find("every few seconds"), std::string::npos)
        << "no promise an ending program cannot keep";
    EXPECT_TRUE(rescueCopies().empty());
}

TEST_F(FullDiskAtExit, ATextThatStillCannotBeSavedIsRescuedAndComesBackAtTheNextStart) {
    REQUIRE_ROOT("a small file system of the test's own");
    ASSERT_TRUE(mounted);
    savedThenEditedOnAFullDisk(2, "saved", ", edited");
    // Two boxes this time: the question before the second try, and then the one that names the
    // rescue copy.
    exitWith({MBID_OK, MBID_OK});
    SaveOrRescueAtExit();
    EXPECT_EQ(readFile(disk / "NOTE2"), "saved") << "the old copy stays whole";
    const std::vector<fs::path> copies = rescueCopies();
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(readFile(copies[0]), "saved, edited");
    EXPECT_TRUE(copies[0].string().starts_with((directory / "state" / "memoleaf" / "rescue").string()));
    const std::vector<std::string> shown = shownTexts();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[1].find(copies[0].string()), std::string::npos) << "the box names the copy: " << shown[1];

    makeRoom();
    nextStart();
    ASSERT_TRUE(NoteExists(2));
    // The file of note 2 still held "saved", the text from before the edit, so the rescued text
    // could go back under its own number.
    EXPECT_EQ(text(GetNote(2)), "saved, edited") << "back in its own note, which did not change";
    EXPECT_EQ(readFile(disk / "NOTE2"), "saved, edited");
    EXPECT_EQ(NoteCount, 1);
    EXPECT_TRUE(rescueCopies().empty()) << "the copy goes once its text is stored";
    ShowPendingStorageWarnings();
    ASSERT_EQ(WinTestShownLog().size(), 1u);
    // The copy itself is already gone. The message still names it, so that the path shown at the
    // exit can be matched with what came back.
    EXPECT_NE(WinTestShownLog()[0].text.find(copies[0].string()), std::string::npos);
}

TEST_F(FullDiskAtExit, ARescuedTextWhoseNoteChangedSinceComesBackAsANewNote) {
    REQUIRE_ROOT("a small file system of the test's own");
    ASSERT_TRUE(mounted);
    savedThenEditedOnAFullDisk(1, "saved", ", edited");
    exitWith({MBID_OK, MBID_OK});
    SaveOrRescueAtExit();
    ASSERT_EQ(rescueCopies().size(), 1u);
    makeRoom();
    // Changed between the two runs. Putting the rescued text back into note 1 would now destroy
    // this newer text, so it gets the next free number, 2.
    writeFile(disk / "NOTE1", "changed elsewhere");
    nextStart();
    ASSERT_TRUE(NoteExists(1) && NoteExists(2));
    EXPECT_EQ(text(GetNote(1)), "changed elsewhere");
    EXPECT_EQ(text(GetNote(2)), "saved, edited");
    EXPECT_TRUE(rescueCopies().empty());
}

// Without any place for a rescue copy, the box says the changes are lost, as they are.
TEST_F(FullDiskAtExit, WithoutRoomForARescueCopyTheBoxSaysTheChangesAreLost) {
    REQUIRE_ROOT("a small file system of the test's own");
    ASSERT_TRUE(mounted);
    // This fills the disk, and the state folder is then placed on that same disk, so the rescue
    // copy fails for want of room just as the note did.
    savedThenEditedOnAFullDisk(1, "saved", ", edited");
    ::setenv("XDG_STATE_HOME", (disk / "state").c_str(), 1);
    exitWith({MBID_OK, MBID_OK});
    SaveOrRescueAtExit();
    const std::vector<std::string> shown = shownTexts();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_NE(shown[1].find(LoadResString(50)), std::string::npos) << shown[1];
}

} // namespace
