// Nothing a user wrote is gone at once: deleted notes wait in the trash, and each note keeps its
// earlier texts, in both stores and through a restart.
#include "tests/note/NoteFixture.h"

#include "aux/KeepingDialogs.h"
#include "core/ServerReply.h"
#include "note/NoteAppearance.h"
#include "note/NoteCommands.h"
#include "note/Reminders.h"
#include "platform/prf/Prf.h"
#include "platform/win/Frame.h"
#include "protocol/ControlBlock.h"
#include "store/Keeping.h"
#include "store/NoteNames.h"
#include "store/StoreSwitch.h"
#include "store/Trash.h"
#include "store/Versions.h"
#include "tests/support/FileText.h"
#include "tests/support/PumpUntil.h"

#include <chrono>
#include <cstdlib>
#include <functional>

namespace {

namespace fs = std::filesystem;

// The time the keeping code sees once fakeClock is installed in KeepingClock. It moves only when a
// test changes it, so ages of trash entries and versions are exact to the second.
std::time_t fakeNow = 0;
// Reads the variable anew at each call, so a test can advance fakeNow without installing the clock
// again.
std::time_t fakeClock() {
    return fakeNow;
}

// Runs every test once per store: the parameter becomes SaveToIni, false for files and true for
// the profile. The helpers below save through SaveNote, the step at which a replaced text may
// become a version.
class Keeping : public NoteFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        NoteFixture::SetUp();
        // Set after the base fixture's own set-up, so that nothing done there can override the
        // chosen store or the clock.
        SaveToIni = GetParam();
        fakeNow = 1'800'000'000;
        KeepingClock = fakeClock;
    }
    void TearDown() override {
        // KeepingClock is a global that outlives the fixture. Real time has to be put back, or
        // later tests would run against a clock that stands still.
        KeepingClock = [] { return std::time(nullptr); };
        NoteFixture::TearDown();
    }

    static std::string text(const NoteRecord* note) { return windowText(note->EditWindow); }
    // A null key asks for the size of the application's list of keys, so this tells whether the
    // note has any key at all in the profile, whichever store holds its text.
    static bool appExists(LONG n) {
        ULONG size = 0;
        return PrfQueryProfileSize(Profile, NoteAppName(n).c_str(), nullptr, &size) && size > 0;
    }
    // Builds the note if the number is free. On an existing note the words are typed into the text
    // already there, not put in its place; setText is the one that replaces.
    static NoteRecord* saved(LONG n, const std::string& words) {
        NoteRecord* note = GetNote(n) ? GetNote(n) : build(n);
        type(note, words);
        note->markTextChanged();
        SaveNote(*note);
        return note;
    }
    // Replaces the whole text and saves once, so each call gives the version rule exactly one
    // before and after pair to judge. Empty words leave an emptied note, which counts as a
    // deletion for the trash.
    static void setText(NoteRecord* note, const std::string& words) {
        ClearText(*note);
        type(note, words);
        note->markTextChanged();
        SaveNote(*note);
    }
    // Oldest first, as NoteVersions gives them: back() is the text replaced last. The trash and
    // the dialog list run the other way, newest first.
    static std::vector<std::string> versionTexts(LONG n) {
        std::vector<std::string> texts;
        for (const NoteVersion& version : NoteVersions(n))
            texts.push_back(version.text);
        return texts;
    }
};

TEST_P(Keeping, ADeletedNoteComesBackUnderItsNumberOrTheLowestFreeOne) {
    NoteRecord* note = saved(3, "three\nand more");
    const RGBColor back{10, 20, 30};
    WinSetPresParam(note->EditWindow, PP_BACKGROUNDCOLOR, sizeof back, &back);
    SaveNote(*note);
    // These words are typed but not saved. They must still be there after the restore, so
    // DeleteNote has to take the text from the window and not from the last save.
    type(note, ", last words");
    note->markTextChanged();
    DeleteNote(*note);
    ASSERT_FALSE(NoteExists(3));
    EXPECT_FALSE(appExists(3));

    std::vector<TrashEntry> trash = TrashEntries();
    ASSERT_EQ(trash.size(), 1u);
    EXPECT_EQ(trash[0].number, 3);
    EXPECT_EQ(trash[0].deleted, fakeNow);
    EXPECT_EQ(trash[0].headline, "three");
    EXPECT_EQ(RestoreFromTrash(trash[0].id), 3) << "its number is free";
    ASSERT_TRUE(NoteExists(3));
    EXPECT_EQ(text(GetNote(3)), "three\nand more, last words");
    EXPECT_FALSE(GetNote(3)->UsesStandardBack()) << "its keys came back with it";
    EXPECT_TRUE(TrashEntries().empty());

    // Deletes the restored note, then occupies 3 and 1. With its own number taken, the lowest free
    // one is 2, which lies between them.
    DeleteNote(*GetNote(3));
    build(3);
    build(1);
    trash = TrashEntries();
    ASSERT_EQ(trash.size(), 1u);
    EXPECT_EQ(RestoreFromTrash(trash[0].id), 2) << "3 is taken: the lowest free number";
    EXPECT_EQ(text(GetNote(2)), "three\nand more, last words");
    EXPECT_EQ(RestoreFromTrash(trash[0].id), 0) << "restored once only";
}

// Each way a text can go: Close & Delete (also a remote delete and a move dragged out), emptied
// by hand and saved, and the remote EMPTY.
TEST_P(Keeping, EveryDeletionKeepsTheTextInTheTrash) {
    ControlBlock block{};
    TheControlBlock = &block;
    const std::vector<std::pair<const char*, std::function<void(NoteRecord*)>>> paths{
        {"delete", [](NoteRecord* note) { DeleteNote(*note); }},
        {"emptied by hand", [](NoteRecord* note) { setText(note, ""); }},
        {"EMPTY",
         [](NoteRecord* note) {
             // The queue is drained between the message and the save, so that anything posted
             // while the note was emptied is handled before SaveNote looks at the text.
             BeginHandOver();
             WinSendMsg(note->ClientWindow, WMU_EMPTYNOTE, MPFROMLONG(note->NoteNumber), 0);
             drainQueue();
             SaveNote(*note);
         }},
    };
    LONG n = 0;
    for (const auto& [name, remove] : paths) {
        SCOPED_TRACE(name);
        // The notes are numbered 1, 2, 3 and each pass adds one trash entry, so n is both the
        // note's number and the expected size of the trash.
        NoteRecord* note = saved(++n, std::string("text of ") + name);
        remove(note);
        EXPECT_FALSE(appExists(n));
        const std::vector<TrashEntry> trash = TrashEntries();
        ASSERT_EQ(trash.size(), static_cast<std::size_t>(n));
        // The clock does not move in this test, so all three entries carry the same deletion time.
        // Newest first must therefore hold for equal times too.
        EXPECT_EQ(trash[0].number, n) << "newest first";
        EXPECT_EQ(TrashedText(trash[0].id), std::string("text of ") + name);
    }
    TheControlBlock = nullptr;
    // The emptied notes live on: what they held is also their newest version.
    EXPECT_EQ(versionTexts(3), std::vector<std::string>{"text of EMPTY"});
}

TEST_P(Keeping, TheTrashKeepsThirtyDaysAndTwoHundredNotes) {
    NoteRecord* note = saved(1, "oldest");
    DeleteNote(*note);
    // One day is far inside the thirty, so when "oldest" disappears it is the limit on the number
    // of notes that removed it, not its age.
    fakeNow += 24 * 60 * 60;
    for (int i = 0; i < 200; ++i) {
        // Each deletion frees number 1 again, so all 201 notes are deleted as note 1 and only
        // their headlines tell them apart here.
        note = saved(1, "note " + std::to_string(i));
        DeleteNote(*note);
        ++fakeNow;
    }
    std::vector<TrashEntry> trash = TrashEntries();
    ASSERT_EQ(trash.size(), TrashLimit);
    EXPECT_EQ(trash.front().headline, "note 199");
    EXPECT_EQ(trash.back().headline, "note 0") << "the 201st went";

    // Notes 0 to 199 were deleted one second apart. At this moment note 0 is exactly TrashSeconds
    // old, and the limit is inclusive.
    fakeNow = trash.back().deleted + TrashSeconds;
    EXPECT_EQ(TrashEntries().size(), TrashLimit) << "thirty days exactly still kept";
    // Now note 0 is two seconds over the limit and note 1 one second over, while note 2 is exactly
    // at it and stays: two entries go.
    fakeNow += 2;
    EXPECT_EQ(TrashEntries().size(), TrashLimit - 2);
}

// Calls the rule directly, without notes or a store. Most cases use an age of one minute, so that
// the number of changed lines alone decides. Taking out the middle line of three counts as one
// change, although comparing line by line at equal positions would find two.
TEST(VersionRule, ATextIsKeptWhenItHadStoodLongOrMoreThanALineChanged) {
    struct Case {
        const char* before;
        const char* after;
        // How long the earlier text had stood, in seconds, when the later one replaced it.
        std::time_t age;
        bool kept;
    } cases[] = {
        {"a\nb\nc", "a\nB\nc", 60, false},      // one line edited
        {"a\nb\nc", "a\nb\nc\nd", 60, false},   // one line added
        {"a\nb\nc", "a\nc", 60, false},         // one line removed
        {"a\nb\nc", "a\nX\nY", 60, true},       // two lines changed
        {"a\nb\nc", "", 60, true},              // all gone
        {"a\nb\nc", "a\nB\nc", 11 * 60, true},  // stood more than ten minutes
        {"a\nb\nc", "a\nB\nc", 10 * 60, false}, // ten minutes exactly
        {"", "new text\nmore", 11 * 60, false}, // nothing to keep
    };
    for (const Case& c : cases)
        EXPECT_EQ(WorthKeeping(c.before, c.after, c.age), c.kept)
            << c.before << " -> " << c.after << " " << c.age;
}

TEST_P(Keeping, EditsKeepEarlierTextsAndARestoreKeepsTheOneItReplaces) {
    NoteRecord* note = saved(1, "first\n");
    setText(note, "first\nsecond");
    setText(note, "first\nsecond!");
    EXPECT_TRUE(versionTexts(1).empty()) << "quick changes of one line keep none";
    // Makes "second!" old enough to be kept although the next edit touches one line. The edit
    // after that follows at once, and "second!!" is kept because more than one line changes.
    fakeNow += VersionQuietSeconds + 1;
    setText(note, "first\nsecond!!");
    setText(note, "other\nwords\nentirely");
    EXPECT_EQ(versionTexts(1), (std::vector<std::string>{"first\nsecond!", "first\nsecond!!"}));

    // Restoring replaces a text like any edit does. The restored version also stays in the list,
    // so two versions become three.
    RestoreVersion(*note, NoteVersions(1)[0]);
    EXPECT_EQ(text(note), "first\nsecond!");
    EXPECT_EQ(versionTexts(1).back(), "other\nwords\nentirely");
    EXPECT_EQ(versionTexts(1).size(), 3u);

    // Each pass waits out the quiet time, so each save keeps the text before it. The last pass
    // writes version 29, which is the note's current text, so the newest one kept is version 28.
    for (int i = 0; i < 30; ++i) {
        fakeNow += VersionQuietSeconds + 1;
        setText(note, "version " + std::to_string(i) + "\nline\nline");
    }
    const std::vector<std::string> texts = versionTexts(1);
    ASSERT_EQ(texts.size(), VersionLimit);
    EXPECT_EQ(texts.back(), "version 28\nline\nline");
}

TEST_P(Keeping, VersionsGoAndComeBackWithTheNoteAndANewNoteStartsWithout) {
    NoteRecord* note = saved(1, "one\n");
    setText(note, "two\nlines");
    ASSERT_EQ(versionTexts(1).size(), 1u);
    DeleteNote(*note);
    EXPECT_TRUE(versionTexts(1).empty());
    // Takes the same number again. The versions of the deleted note must not show up under the new
    // one.
    note = saved(1, "a new note one");
    setText(note, "its\nown");
    EXPECT_EQ(versionTexts(1), std::vector<std::string>{"a new note one"});
    DeleteNote(*note);
    const std::vector<TrashEntry> trash = TrashEntries();
    ASSERT_EQ(trash.size(), 2u);
    // The trash is newest first, so index 1 is the note deleted first. Number 1 is free again
    // after the second deletion.
    ASSERT_EQ(RestoreFromTrash(trash[1].id), 1);
    // There was one version before the deletion and there are two now: the text the note held when
    // it was deleted was added as the newest.
    EXPECT_EQ(versionTexts(1), (std::vector<std::string>{"one\n", "two\nlines"}));
}

// From files to the profile the text is cut at 32 767 bytes: the version holds all of it.
TEST_P(Keeping, AStoreSwitchKeepsTheWholeTextAsAVersion) {
    // Starting from files, 40000 bytes exceed what the profile takes; starting from the profile,
    // 100 bytes fit. The replacement swaps five characters for five, so the length stays the same
    // and the text gets a short first line.
    std::string whole(SaveToIni ? 100 : 40000, 'x');
    whole.replace(0, 5, "long\n");
    saved(1, whole);
    // Queued before the switch, so that a message box shown by it is answered without a user.
    WinTestSetMessageBoxAnswers({MBID_OK});
    SaveToIni = !SaveToIni;
    RewriteAllTexts();
    EXPECT_EQ(versionTexts(1).back(), whole);
}

TEST_P(Keeping, EarlierVersionsListsTheTextsNewestFirstAndRestoresTheChosenOne) {
    NoteRecord* note = saved(1, "the first\ntext");
    setText(note, "a second\nand other\nlines");
    setText(note, "now\nsomething\nelse");
    std::vector<std::string> lines;
    // The answer has to be in place before the command, because the dialog is opened and closed
    // within it. The function reads the rows and selects one, then the dialog ends with
    // KEPT_RESTORE.
    WinTestSetDialogAnswers(
        {{KEPT_RESTORE, [&](HWND dialog) {
              const HWND list = WinWindowFromID(dialog, KEPT_LIST);
              for (LONG i = 0; i < LONGFROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, 0, 0)); ++i) {
                  char line[200] = {};
                  WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(i, sizeof line), MPFROMP(line));
                  lines.emplace_back(line);
              }
              // Rows count from 0, so this picks the second row, the older text.
              WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(1), MPFROMLONG(TRUE));
          }}});
    command(note, IDM_EARLIERVERSIONS);
    // The sizes include the line feeds: "a second", "and other" and "lines" give 8 + 1 + 9 + 1 + 5
    // = 24, and "the first" and "text" give 9 + 1 + 4 = 14.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].ends_with("   24 bytes   a second")) << lines[0];
    EXPECT_TRUE(lines[1].ends_with("   14 bytes   the first")) << lines[1];
    EXPECT_EQ(WinTestShownLog().at(0).title, "Earlier Versions - Note 1");
    EXPECT_EQ(text(note), "the first\ntext");
    EXPECT_EQ(versionTexts(1).back(), "now\nsomething\nelse") << "the replaced text is kept";
}

INSTANTIATE_TEST_SUITE_P(Stores, Keeping, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Profile" : "Files"; });

// Reminders go by the moment, not by the local clock's reading.
class Reminders : public NoteFixture {
protected:
    void SetUp() override {
        NoteFixture::SetUp();
        const char* zone = std::getenv("TZ");
        // Copied into a string, because the pointer from getenv may not survive the setenv that
        // follows. An unset TZ is kept apart from an empty one, so that TearDown can restore
        // either.
        oldZone = zone ? std::optional<std::string>(zone) : std::nullopt;
        setZone("Europe/Berlin");
    }
    void TearDown() override {
        KeepingClock = [] { return std::time(nullptr); };
        if (oldZone)
            setenv("TZ", oldZone->c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
        NoteFixture::TearDown();
    }
    // The C library takes up the changed variable for certain only after tzset, so the two calls
    // belong together.
    static void setZone(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }
    // Shown, the reminder done, and flashing unless it has the focus (a window manager may give a
    // window that is shown the focus).
    static bool remindedOf(const NoteRecord* note) {
        const bool focused = WinQueryActiveWindow(HWND_DESKTOP) == note->FrameWindow;
        return WinIsWindowVisible(note->FrameWindow) && !QueryReminder(*note) &&
               (focused || WinQueryFlashWindow(note->FrameWindow));
    }
    std::optional<std::string> oldZone;
};

TEST_F(Reminders, ALocalDateAndTimeIsAMomentThatNoZoneChangeMoves) {
    // Noon in Berlin is 10:00 UTC in July and 11:00 UTC in January, which is what the two numbers
    // say.
    EXPECT_EQ(LocalMoment("2027-07-01", "12:00"), std::optional<std::time_t>(1814436000)) << "summer time";
    EXPECT_EQ(LocalMoment("2027-01-15", "12:00"), std::optional<std::time_t>(1800010800)) << "winter time";
    // Days and times that do not exist are refused, not carried over into the next month or day as
    // mktime would do. Trailing characters and missing minutes are refused as well.
    for (const auto& [date, time] : std::vector<std::pair<const char*, const char*>>{{"2027-02-30", "12:00"},
                                                                                     {"2027-13-01", "12:00"},
                                                                                     {"2027-01-15", "24:00"},
                                                                                     {"2027-01-15", "12:60"},
                                                                                     {"15.01.2027", "12:00"},
                                                                                     {"2027-01-15", "12"},
                                                                                     {"2027-01-15x", "12:00"},
                                                                                     {"", ""}})
        EXPECT_EQ(LocalMoment(date, time), std::nullopt) << date << " " << time;
    EXPECT_EQ(LocalDate(1814436000), "2027-07-01");
    EXPECT_EQ(LocalTime(1814436000), "12:00");

    fakeNow = 1814436000 - 30;
    KeepingClock = fakeClock;
    NoteRecord* note = build(1);
    SetReminder(*note, 1814436000);
    // The moment is 12:00 in Berlin but 06:00 in New York. A reminder kept as the local reading
    // "12:00" would stay silent at the tick thirty seconds later.
    setZone("America/New_York");
    ReminderTick(*note);
    EXPECT_TRUE(QueryReminder(*note)) << "not yet, in any zone";
    fakeNow += 30;
    ReminderTick(*note);
    EXPECT_TRUE(remindedOf(note));
}

TEST_F(Reminders, ANoteIsShownRaisedAndFlashingAtItsMomentUntilItHasTheFocus) {
    NoteRecord* note = build(1);
    type(note, "the dentist");
    NoteRecord* other = build(2);
    WinShowWindow(note->FrameWindow, TRUE);
    WinShowWindow(other->FrameWindow, TRUE);
    // Puts the second note on top and, with the next line, gives it the focus, so that raising and
    // flashing the first one can be seen.
    WinSetWindowPos(other->FrameWindow, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
    WinSetFocus(HWND_DESKTOP, other->EditWindow);
    const auto set = std::chrono::steady_clock::now();
    // Uses real time and the running queue. std::time drops the fraction of a second, so the
    // moment lies between one and two seconds ahead; hence the check below for at least one
    // second.
    SetReminder(*note, std::time(nullptr) + 2);
    ASSERT_TRUE(PumpUntil(
        AnchorBlock, [&] { return remindedOf(note); }, std::chrono::seconds(10)));
    EXPECT_GE(std::chrono::steady_clock::now() - set, std::chrono::seconds(1)) << "not before its moment";
    EXPECT_EQ(WinQueryWindow(HWND_DESKTOP, QW_TOP), note->FrameWindow) << "raised above the others";
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), other->FrameWindow) << "the focus stays where it was";
    EXPECT_TRUE(WinQueryFlashWindow(note->FrameWindow));
    WinSetFocus(HWND_DESKTOP, note->EditWindow);
    EXPECT_FALSE(WinQueryFlashWindow(note->FrameWindow)) << "the focus ended the flashing";
}

TEST_F(Reminders, OneThatFellDueWhileMemoleafWasNotRunningFiresAtTheStart) {
    NoteRecord* note = build(3);
    type(note, "call back");
    note->markTextChanged();
    // Hidden before the save, so that the hidden state is what gets stored and loaded again.
    WinShowWindow(note->FrameWindow, FALSE);
    SaveNote(*note);
    // Written straight into the profile, after the save, as a moment one hour past in decimal
    // seconds.
    PrfWriteProfileString(Profile, "NOTE3", "RemindAt", std::to_string(std::time(nullptr) - 3600).c_str());
    // Plays a restart within the program: the note and the list go, and LoadAllNotes builds them
    // again from what was stored. The old pointer must not be used until GetNote supplies the new
    // one.
    DisposeObject(note);
    Notes.reset();
    MaxNoteNumber = 3;
    LoadAllNotes();
    note = GetNote(3);
    ASSERT_NE(note, nullptr);
    // Loading alone does not show the note. The overdue reminder fires only once PumpUntil serves
    // the queue.
    EXPECT_FALSE(WinIsWindowVisible(note->FrameWindow)) << "stored hidden";
    ASSERT_TRUE(PumpUntil(
        AnchorBlock, [&] { return remindedOf(note); }, std::chrono::seconds(5)));
}

TEST_F(Reminders, RemindMeSetsChangesAndRemovesTheReminder) {
    NoteRecord* note = build(1);
    WinTestSetDialogAnswers({{DID_OK, [](HWND dialog) {
                                  WinSetDlgItemText(dialog, REMIND_DATE, "2099-12-31");
                                  WinSetDlgItemText(dialog, REMIND_TIME, "23:59");
                              }}});
    command(note, IDM_REMINDME);
    EXPECT_EQ(QueryReminder(*note), LocalMoment("2099-12-31", "23:59"));
    std::string shown;
    // The second dialog is read before it closes, which shows that the fields were filled from the
    // stored reminder. REMIND_REMOVE then leaves 0, the value for no reminder.
    WinTestSetDialogAnswers({{REMIND_REMOVE, [&](HWND dialog) {
                                  char date[32] = {}, time[32] = {};
                                  WinQueryDlgItemText(dialog, REMIND_DATE, sizeof date, date);
                                  WinQueryDlgItemText(dialog, REMIND_TIME, sizeof time, time);
                                  shown = std::string(date) + " " + time;
                              }}});
    command(note, IDM_REMINDME);
    EXPECT_EQ(shown, "2099-12-31 23:59") << "the dialog shows the reminder set";
    EXPECT_EQ(QueryReminder(*note), 0);
}

} // namespace
