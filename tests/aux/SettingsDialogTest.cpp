// The settings dialog on real notes, answered by script: every control filled from its setting
// and read back, the rebuild in both storage directions with nothing lost, the standard look
// followed only where a note uses it, and the notes list switched on and off.
#include "aux/SettingsDialog.h"
#include "aux/Autostart.h"
#include "aux/NoteListWindow.h"
#include "note/NoteCommands.h"
#include "resources/settings"
#include "store/Settings.h"
#include "tests/note/NoteFixture.h"
#include "tests/support/FileText.h"

#include <array>
#include <fstream>
#include <functional>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Opens the settings dialog from a note, lets a script play the user inside it, and then compares
// the global settings, the profile, the note files and the windows with what the script did. run()
// queues the script and sends the command, which comes back when the dialog has closed, so the
// checks can follow at once. Settings are globals shared by all tests; the fixture resets the look
// and the notes list before each one. Some changes rebuild the notes, and after that a note has to
// be fetched again by its number, because earlier record pointers and window handles belong to the
// old windows.
constexpr RGBColor Yellow{0x80, 0xFF, 0xFF};
// The bytes stand in the order blue, green, red.
constexpr RGBColor Blue{0xFF, 0x00, 0x00};
constexpr RGBColor Green{0x00, 0xFF, 0x00};
constexpr RGBColor Black{0x00, 0x00, 0x00};

// Ties a check box to the global it shows. The pointer refers to the live setting, so the same
// table serves to prepare, to check and to compare.
struct Box {
    USHORT id;
    bool* setting;
};

// The boxes whose state is a plain global. SET_MOVE_MB2_FRAME belongs to MoveMB3, and the
// autostart box is left out because its state is a file. The size has to match the entries: with
// too few, the remaining ones would hold null pointers, which the loops dereference.
const std::array<Box, 11> Boxes = {{
    {SET_WORDWRAP, &WordWrapIsStandard},
    {SET_NO_TITLEBAR, &NewNotesHaveNoTitlebar},
    {SET_WINDOW_LIST, &NotesInWindowList},
    {SET_NOTES_LIST, &UseNotesList},
    {SET_SAVE_TO_INI, &SaveToIni},
    {SET_CHANGE_TITLE, &ChangeWindowText},
    {SET_MOVE_MB2, &MoveMB2},
    {SET_MOVE_MB2_FRAME, &MoveMB3},
    {SET_USE_BORDER, &UseBorderColor},
    {SET_HEADLINE, &FirstLineIsHeadline},
    {SET_SCROLLBAR, &NotesHaveScrollbar},
}};

bool isChecked(HWND dialog, USHORT id) {
    // Only 1 counts as checked; the indeterminate state 2 would read as not checked.
    return SHORT1FROMMR(WinSendDlgItemMsg(dialog, id, BM_QUERYCHECK, 0, 0)) == 1;
}

void setCheck(HWND dialog, USHORT id, bool on) {
    WinSendDlgItemMsg(dialog, id, BM_SETCHECK, MPFROMSHORT(on), 0);
}

// The colour set on the window itself, or nothing. QPF_NOINHERIT keeps out a colour that comes
// from an owner, and any length other than a full RGBColor is taken as not set.
std::optional<RGBColor> ownColor(HWND hwnd, ULONG id) {
    RGBColor color{};
    if (WinQueryPresParam(hwnd, id, 0, nullptr, sizeof color, &color, QPF_NOINHERIT) != sizeof color)
        return std::nullopt;
    return color;
}

// Does what a drop from the colour palette does: it sets the presentation parameter on the sample
// window.
void drop(HWND dialog, USHORT id, ULONG presParam, const RGBColor& color) {
    WinSetPresParam(WinWindowFromID(dialog, id), presParam, sizeof color, &color);
}

class SettingsDialog : public NoteFixture {
protected:
    void SetUp() override {
        NoteFixture::SetUp();
        WinTestSetMessageBoxAnswers({});
        // Length 0 stands for no standard font, the state that one test expects to survive OK.
        StandardFont = FontParam{};
        StandardBack = Yellow;
        StandardText = Black;
        BorderColor = Black;
        UseNotesList = false;
    }
    void TearDown() override {
        // A test may leave the list open. It is a global object, so it is closed before the base
        // class clears up.
        DisposeNotesList();
        NoteFixture::TearDown();
    }

    // Runs the dialog from the note; `fill` plays the user inside it before `button` is pressed.
    static void run(const NoteRecord* from, std::function<void(HWND)> fill, USHORT button = DID_OK) {
        // The script runs first and the button is pressed afterwards, so what it sets is what OK
        // takes over or Cancel drops.
        WinTestSetDialogAnswers({{button, std::move(fill)}});
        command(from, IDM_SETTINGS);
    }

    static std::vector<std::string> boxTitles() {
        std::vector<std::string> titles;
        for (const TestShownWindow& shown : WinTestShownLog())
            if (shown.kind == "message box") titles.push_back(shown.title);
        return titles;
    }

    // Looks the note up at every call, so it also works after a rebuild. The note must exist.
    static std::string text(LONG n) { return windowText(GetNote(n)->EditWindow); }
};

TEST_F(SettingsDialog, EveryControlShowsItsSettingAndIsReadBack) {
    // Both directions are needed: a box that is always ticked, or a setting that is never written,
    // would pass one of them.
    for (const bool start : {true, false}) {
        SCOPED_TRACE(start ? "all on, turned off" : "all off, turned on");
        for (const Box& box : Boxes)
            *box.setting = start;
        // The radio values run 0 always, 1 not empty, 2 never for closing a note, and 0 ask, 1
        // exit, 2 new note for the last one. The first pass thus starts on "always" and "new
        // note", the second on "never" and "ask".
        ConfirmNoteClose = start ? 0 : 2;
        CloseLastNote = start ? 2 : 0;
        NoteRecord* note = build(1);
        // Needed in the second pass only, where the INI store is turned on.
        WinTestSetMessageBoxAnswers({MBID_YES});
        run(note, [start](HWND dialog) {
            for (const Box& box : Boxes) {
                EXPECT_EQ(isChecked(dialog, box.id), start) << box.id;
                setCheck(dialog, box.id, !start);
            }
            EXPECT_TRUE(isChecked(dialog, start ? SET_CONFIRM_ALWAYS : SET_CONFIRM_NEVER));
            EXPECT_TRUE(isChecked(dialog, start ? SET_LAST_NEW_NOTE : SET_LAST_ASK));
            // Clicked as a user would, so the group's earlier choice gives way. The first pass
            // picks the middle button and expects 1; the second picks "always" and expects 0.
            WinSendDlgItemMsg(dialog, start ? SET_CONFIRM_NOT_EMPTY : SET_CONFIRM_ALWAYS, BM_CLICK, 0, 0);
            WinSendDlgItemMsg(dialog, start ? SET_LAST_EXIT : SET_LAST_NEW_NOTE, BM_CLICK, 0, 0);
        });
        for (const Box& box : Boxes)
            EXPECT_EQ(*box.setting, !start) << box.id;
        EXPECT_EQ(ConfirmNoteClose, start ? 1 : 0);
        EXPECT_EQ(CloseLastNote, start ? 1 : 2);
        // Turning the INI store on asks first; turning it off does not.
        EXPECT_EQ(boxTitles(), start ? std::vector<std::string>{} : std::vector<std::string>{"Warning"});
        // The second pass turned the notes list on. The list, the notes and the log are all
        // cleared, so that each pass starts afresh and counts only its own boxes.
        DisposeNotesList();
        discardNotes();
        WinTestResetHooks();
    }
}

TEST_F(SettingsDialog, CancelChangesNothingAndAnUnknownRadioValueStays) {
    // None of the three buttons stands for 7, so the group opens with nothing checked.
    ConfirmNoteClose = 7;
    NoteRecord* note = build(1);
    run(
        note,
        [](HWND dialog) {
            for (USHORT id : {SET_CONFIRM_ALWAYS, SET_CONFIRM_NOT_EMPTY, SET_CONFIRM_NEVER})
                EXPECT_FALSE(isChecked(dialog, id));
            // A check box and a colour are both changed, as they end up in different places on OK;
            // Cancel has to drop both.
            setCheck(dialog, SET_MOVE_MB2, false);
            drop(dialog, SET_COLOR_SAMPLE, PP_BACKGROUNDCOLOR, Blue);
        },
        DID_CANCEL);
    EXPECT_TRUE(MoveMB2);
    EXPECT_EQ(StandardBack, Yellow);
    // OK with an untouched group: with no button checked there is no new value, and 7 has to
    // remain.
    run(GetNote(1), [](HWND) {});
    EXPECT_EQ(ConfirmNoteClose, 7);
}

TEST_F(SettingsDialog, OkWritesTheStandardLookAndKeepsAnEmptyFont) {
    NoteRecord* note = build(1);
    type(note, "text");
    run(note, [](HWND dialog) { drop(dialog, SET_BORDER_SAMPLE, PP_BACKGROUNDCOLOR, Green); });
    EXPECT_EQ(StandardFont.length, 0u);
    EXPECT_EQ(BorderColor, Green);
    // Choosing a border colour does not turn on its use; that is a box of its own.
    EXPECT_FALSE(UseBorderColor);
    RGBColor stored{};
    // Holds the buffer size going in and the number of bytes read coming out.
    ULONG cb = sizeof stored;
    ASSERT_TRUE(PrfQueryProfileData(Profile, GlobalApp, "BorderColor", &stored, &cb));
    EXPECT_EQ(stored, Green);
    // Starts at 99 so that the 0 below must come from the query: the key exists, but it is empty.
    ULONG fontSize = 99;
    EXPECT_TRUE(PrfQueryProfileSize(Profile, GlobalApp, "StandardFont", &fontSize));
    EXPECT_EQ(fontSize, 0u);
    // Only the border colour changed, so the note still shows the standard background.
    EXPECT_EQ(ownColor(note->EditWindow, PP_BACKGROUNDCOLOR), Yellow);
}

TEST_F(SettingsDialog, TheStandardLookReachesOnlyTheNotesThatUseIt) {
    const auto notes = build({1, 2, 3, 4});
    for (NoteRecord* note : notes)
        type(note, "text");
    // One note gets its own background and the next its own text colour, because the two are
    // followed separately.
    WinSetPresParam(notes[1]->EditWindow, PP_BACKGROUNDCOLOR, sizeof Green, &Green);
    WinSetPresParam(notes[2]->EditWindow, PP_FOREGROUNDCOLOR, sizeof Green, &Green);
    // Stores the own colours before the dialog opens, unlike the colour that is dropped on the
    // last note during it.
    for (NoteRecord* note : notes)
        SaveNote(*note);
    // The length counts the closing zero: ten characters of "12.Courier" and one more.
    const FontParam font{{'1', '2', '.', 'C', 'o', 'u', 'r', 'i', 'e', 'r', 0}, 11};
    run(notes[0], [&](HWND dialog) {
        drop(dialog, SET_COLOR_SAMPLE, PP_BACKGROUNDCOLOR, Blue);
        drop(dialog, SET_COLOR_SAMPLE, PP_FOREGROUNDCOLOR, Yellow);
        WinSetPresParam(WinWindowFromID(dialog, SET_FONT_SAMPLE), PP_FONTNAMESIZE, font.length,
                        font.bytes.data());
        // Dropped on a note while the dialog is open: the note's own from now on.
        WinSetPresParam(notes[3]->EditWindow, PP_BACKGROUNDCOLOR, sizeof Black, &Black);
    });
    EXPECT_EQ(ownColor(notes[0]->EditWindow, PP_BACKGROUNDCOLOR), Blue);
    EXPECT_EQ(ownColor(notes[0]->EditWindow, PP_FOREGROUNDCOLOR), Yellow);
    // An own background does not cut the note off from the rest: it keeps Green here but takes the
    // new text colour.
    EXPECT_EQ(ownColor(notes[1]->EditWindow, PP_BACKGROUNDCOLOR), Green) << "its own background";
    EXPECT_EQ(ownColor(notes[1]->EditWindow, PP_FOREGROUNDCOLOR), Yellow);
    EXPECT_EQ(ownColor(notes[2]->EditWindow, PP_BACKGROUNDCOLOR), Blue);
    EXPECT_EQ(ownColor(notes[2]->EditWindow, PP_FOREGROUNDCOLOR), Green) << "its own text colour";
    EXPECT_EQ(ownColor(notes[3]->EditWindow, PP_BACKGROUNDCOLOR), Black) << "just dropped";
    // None of the notes had a font of its own, so all four take the new one, including those with
    // their own colours.
    for (const NoteRecord* note : notes) {
        char own[32] = {};
        EXPECT_EQ(
            WinQueryPresParam(note->EditWindow, PP_FONTNAMESIZE, 0, nullptr, sizeof own, own, QPF_NOINHERIT),
            11u);
        EXPECT_STREQ(own, "12.Courier");
    }
}

TEST_F(SettingsDialog, ARebuildInTheSameOkKeepsTheNotesOnTheNewStandard) {
    const auto notes = build({1, 2});
    type(notes[0], "standard");
    type(notes[1], "own");
    WinSetPresParam(notes[1]->EditWindow, PP_BACKGROUNDCOLOR, sizeof Green, &Green);
    // Kept to tell a rebuild by: a rebuilt note has a different frame window.
    const HWND frame = notes[0]->FrameWindow;
    run(notes[0], [](HWND dialog) {
        drop(dialog, SET_COLOR_SAMPLE, PP_BACKGROUNDCOLOR, Blue);
        // Flips a setting that forces a rebuild in the same OK that changes the standard. If the
        // notes were stored with the old yellow as their own colour, they would come back with it
        // and no longer follow the standard.
        setCheck(dialog, SET_CHANGE_TITLE, !ChangeWindowText);
    });
    ASSERT_TRUE(GetNote(1) && GetNote(2));
    EXPECT_NE(GetNote(1)->FrameWindow, frame) << "rebuilt";
    EXPECT_EQ(ownColor(GetNote(1)->EditWindow, PP_BACKGROUNDCOLOR), Blue);
    EXPECT_EQ(ownColor(GetNote(2)->EditWindow, PP_BACKGROUNDCOLOR), Green);
    ULONG size = 0;
    // Either a missing key or an empty one will do; the size is looked at only when the query
    // succeeds.
    EXPECT_FALSE(PrfQueryProfileSize(Profile, "NOTE1", "Color", &size) && size > 0)
        << "the old standard is not stored as the note's own";
    // And it follows the next change of the standard.
    run(GetNote(1), [](HWND dialog) { drop(dialog, SET_COLOR_SAMPLE, PP_BACKGROUNDCOLOR, Yellow); });
    EXPECT_EQ(ownColor(GetNote(1)->EditWindow, PP_BACKGROUNDCOLOR), Yellow);
    EXPECT_EQ(ownColor(GetNote(2)->EditWindow, PP_BACKGROUNDCOLOR), Green);
}

TEST_F(SettingsDialog, TheStorageMovesBothWaysWithNothingLost) {
    const auto notes = build({1, 3});
    type(notes[0], "first text\nwith two lines");
    type(notes[1], "third");
    // Puts both notes into files first, so there is something to move.
    for (NoteRecord* note : notes)
        SaveNote(*note);
    ASSERT_TRUE(fs::exists(directory / "NOTE1"));

    WinTestSetMessageBoxAnswers({MBID_YES});
    // The switch has to move the texts: the files disappear, the windows keep their text, and the
    // profile holds it.
    run(GetNote(1), [](HWND dialog) { setCheck(dialog, SET_SAVE_TO_INI, true); });
    EXPECT_TRUE(SaveToIni);
    EXPECT_EQ(boxTitles(), std::vector<std::string>{"Warning"});
    EXPECT_FALSE(fs::exists(directory / "NOTE1"));
    EXPECT_FALSE(fs::exists(directory / "NOTE3"));
    EXPECT_EQ(text(1), "first text\nwith two lines");
    EXPECT_EQ(text(3), "third");
    ULONG size = 0;
    EXPECT_TRUE(PrfQueryProfileSize(Profile, "NOTE1", "NoteText", &size) && size > 0);

    // Fetched by number, because the records in `notes` date from before the rebuild. The way back
    // needs no answer, as no warning is shown.
    run(GetNote(3), [](HWND dialog) { setCheck(dialog, SET_SAVE_TO_INI, false); });
    EXPECT_FALSE(SaveToIni);
    // The file has CR LF where the edit window has a bare line feed; the conversion must neither
    // double nor lose a line end.
    EXPECT_EQ(readFile(directory / "NOTE1"), "first text\r\nwith two lines");
    EXPECT_EQ(readFile(directory / "NOTE3"), "third");
    // `size` still holds the earlier value, which does no harm, since it is read only after a
    // successful query.
    EXPECT_FALSE(PrfQueryProfileSize(Profile, "NOTE1", "NoteText", &size) && size > 0);
    EXPECT_EQ(text(1), "first text\nwith two lines");
    EXPECT_EQ(NoteCount, 2);
}

// The one note is empty, so the switch stores nothing of it; the rebuild still leaves a note.
TEST_F(SettingsDialog, SwitchingTheStoreWithOnlyAnEmptyNoteLeavesOneOnScreen) {
    for (bool withList : {false, true}) {
        SCOPED_TRACE(withList ? "with the notes list" : "without the notes list");
        // Clears what the previous pass left and goes back to the file store, so that each pass
        // makes the switch anew.
        discardNotes();
        SaveToIni = false;
        UseNotesList = withList;
        LoadAllNotes();
        if (withList) FillNotesList();
        WinShowWindow(GetNote(1)->FrameWindow, TRUE);
        WinTestResetHooks();
        WinTestSetMessageBoxAnswers({MBID_YES});
        run(GetNote(1), [](HWND dialog) { setCheck(dialog, SET_SAVE_TO_INI, true); });
        // Lets the messages still waiting in the queue take effect before the notes are counted.
        drainQueue();
        ASSERT_TRUE(SaveToIni);
        EXPECT_EQ(NoteCount, 1);
        // The note left on screen may have another number than before, so it is looked up as the
        // highest one.
        const LONG n = Notes.highestNote();
        ASSERT_TRUE(NoteExists(n));
        EXPECT_TRUE(WinIsWindowVisible(GetNote(n)->FrameWindow));
        DisposeNotesList();
    }
}

TEST_F(SettingsDialog, NoToTheWarningKeepsTheFileStoreAndStillRebuilds) {
    NoteRecord* note = build(1);
    type(note, "kept in its file");
    const HWND frame = note->FrameWindow;
    // No takes back only the change of store; the rest of OK still runs, as the new frame window
    // below shows.
    WinTestSetMessageBoxAnswers({MBID_NO});
    run(note, [](HWND dialog) { setCheck(dialog, SET_SAVE_TO_INI, true); });
    EXPECT_FALSE(SaveToIni);
    ASSERT_TRUE(GetNote(1));
    EXPECT_NE(GetNote(1)->FrameWindow, frame) << "rebuilt all the same";
    EXPECT_EQ(text(1), "kept in its file");
    EXPECT_EQ(readFile(directory / "NOTE1"), "kept in its file");
}

TEST_F(SettingsDialog, OnlyTheRebuildingSettingsRebuild) {
    NoteRecord* note = build(1);
    type(note, "text");
    const HWND frame = note->FrameWindow;
    // The lambda has no captures and reads the globals while the dialog is open, so each box is
    // set to the opposite of its present setting.
    run(note, [](HWND dialog) {
        setCheck(dialog, SET_MOVE_MB2, !MoveMB2);
        setCheck(dialog, SET_WORDWRAP, !WordWrapIsStandard);
        WinSendDlgItemMsg(dialog, SET_LAST_EXIT, BM_CLICK, 0, 0);
    });
    // The same frame window means that these three settings took effect without a rebuild.
    EXPECT_EQ(GetNote(1)->FrameWindow, frame);
    EXPECT_EQ(CloseLastNote, 1);
    run(note, [](HWND dialog) { setCheck(dialog, SET_SCROLLBAR, !NotesHaveScrollbar); });
    EXPECT_NE(GetNote(1)->FrameWindow, frame);
    EXPECT_EQ(text(1), "text");
}

TEST_F(SettingsDialog, TheNotesListFollowsItsBoxAndTheMenuOfTheNoteThatOpenedIt) {
    const auto notes = build({1, 2});
    run(notes[0], [](HWND dialog) { setCheck(dialog, SET_NOTES_LIST, true); });
    ASSERT_NE(TheNoteList(), nullptr);
    EXPECT_EQ(TheNoteList()->LineOfNote(2), 1);
    // The menu answers MIT_NONE for an id it does not hold. The cast brings that value to the
    // width of the reply, as otherwise the two would never compare equal.
    const auto hasItem = [](const NoteRecord* note) {
        return SHORT1FROMMR(WinSendMsg(note->NoteMenu, MM_ITEMPOSITIONFROMID,
                                       MPFROM2SHORT(IDM_NOTESLIST, FALSE), 0)) !=
               static_cast<USHORT>(MIT_NONE);
    };
    EXPECT_TRUE(hasItem(notes[0]));
    // Only the menu of the note that opened the dialog is brought up to date here.
    EXPECT_FALSE(hasItem(notes[1]));
    run(notes[0], [](HWND dialog) { setCheck(dialog, SET_NOTES_LIST, false); });
    EXPECT_EQ(NoteListWindowObject, nullptr);
    EXPECT_FALSE(hasItem(notes[0]));
}

TEST_F(SettingsDialog, ARemoteDeleteOfTheOpeningNoteStillTakesTheSettingsOver) {
    const auto notes = build({1, 2});
    run(notes[0], [&](HWND dialog) {
        // The note that opened the dialog is gone before OK, and notes[0] must not be used after
        // this. The settings have to be taken over without it.
        DeleteNote(*notes[0]);
        setCheck(dialog, SET_NOTES_LIST, true);
        setCheck(dialog, SET_MOVE_MB2_FRAME, true);
        drop(dialog, SET_COLOR_SAMPLE, PP_BACKGROUNDCOLOR, Blue);
    });
    EXPECT_FALSE(NoteExists(1));
    EXPECT_TRUE(MoveMB3);
    EXPECT_NE(TheNoteList(), nullptr);
    EXPECT_EQ(ownColor(notes[1]->EditWindow, PP_BACKGROUNDCOLOR), Blue);
}

TEST_F(SettingsDialog, ASecondSettingsCommandBringsTheOpenDialogForward) {
    const auto notes = build({1, 2});
    run(notes[0], [&](HWND) {
        // Sent from the other note while the first dialog is still open, so the command runs
        // nested inside this script.
        command(notes[1], IDM_SETTINGS);
        // The single entry is the first dialog; a second one would have been logged too.
        EXPECT_EQ(WinTestShownLog().size(), 1u) << "no second dialog";
    });
}

// The autostart entry is the box's state: written naming this copy and its notes, read back as
// the box, removed again; another copy's entry is left alone, and a failure is told.
TEST_F(SettingsDialog, StartAtLoginWritesAndRemovesTheEntryOfThisCopy) {
    const fs::path config = fs::path(ProgramDirectory) / "config";
    // Sends the entry into the test's own directory, so the user's real autostart directory is not
    // touched.
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    const fs::path entry = config / "autostart/memoleaf.desktop";
    NoteRecord* note = build(1);
    run(note, [](HWND dialog) {
        EXPECT_FALSE(isChecked(dialog, SET_AUTOSTART));
        setCheck(dialog, SET_AUTOSTART, true);
    });
    const std::string written = readFile(entry);
    // The path of the running test program, which is the copy that the entry has to name.
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    // The line breaks on both sides make this a match of the whole line: nothing may stand before
    // Exec or after the directory.
    EXPECT_NE(written.find("\nExec=" + self + " --dir " + ProgramDirectory + "\n"), std::string::npos)
        << written;
    // Reads the entry back as a ticked box; leaving by Cancel must not remove it.
    run(
        note, [](HWND dialog) { EXPECT_TRUE(isChecked(dialog, SET_AUTOSTART)); }, DID_CANCEL);
    EXPECT_TRUE(fs::exists(entry));
    run(note, [](HWND dialog) { setCheck(dialog, SET_AUTOSTART, false); });
    EXPECT_FALSE(fs::exists(entry));

    // An entry that starts another program. The box shows as off, and OK with the box off would
    // remove this copy's entry but has to leave this one byte for byte.
    std::ofstream(entry) << "[Desktop Entry]\nExec=/elsewhere/memoleaf\n";
    run(note, [](HWND dialog) { EXPECT_FALSE(isChecked(dialog, SET_AUTOSTART)); });
    EXPECT_EQ(readFile(entry), "[Desktop Entry]\nExec=/elsewhere/memoleaf\n");

    // A file where the autostart directory should be: nothing written, the user told.
    setenv("XDG_CONFIG_HOME", entry.c_str(), 1);
    WinTestSetMessageBoxAnswers({MBID_OK});
    run(note, [](HWND dialog) { setCheck(dialog, SET_AUTOSTART, true); });
    EXPECT_EQ(boxTitles(), std::vector<std::string>{"Memoleaf - Start at Login"});
    // The variable belongs to the process, so it is removed before other tests run.
    unsetenv("XDG_CONFIG_HOME");
}

TEST(Autostart, TheExecLineStartsTheCopyAsALauncherSplitsIt) {
    // A path is quoted only if it needs it. For a$b the quoted argument is a\$b and the value
    // doubles the backslash to a\\$b, which takes four backslashes in this source; a percent sign
    // is doubled and needs no quotes.
    const std::pair<std::string, std::string> cases[] = {
        {"/usr/bin/memoleaf", "Exec=/usr/bin/memoleaf\n"},
        {"/home/ann/my notes/memoleaf", "Exec=\"/home/ann/my notes/memoleaf\"\n"},
        // Inside quotes $ is escaped by a backslash, which the value doubles; % is no field code.
        {"/home/ann/a$b/memoleaf", "Exec=\"/home/ann/a\\\\$b/memoleaf\"\n"},
        {"/home/ann/100%/memoleaf", "Exec=/home/ann/100%%/memoleaf\n"},
    };
    for (const auto& [executable, line] : cases)
        EXPECT_NE(AutostartEntry(executable, "").find(line), std::string::npos)
            << AutostartEntry(executable, "");
    // Each argument is quoted on its own: the directory has a space and gets quotes, the program
    // does not.
    EXPECT_NE(AutostartEntry("/usr/bin/memoleaf", "/home/ann/work notes/")
                  .find("Exec=/usr/bin/memoleaf --dir \"/home/ann/work notes/\"\n"),
              std::string::npos);
    // An absolute configuration directory is used as given, a relative one is ignored in favour of
    // .config in the home directory, and with neither there is no path at all.
    EXPECT_EQ(AutostartPath("/home/ann/.cfg", "/home/ann"), "/home/ann/.cfg/autostart/memoleaf.desktop");
    EXPECT_EQ(AutostartPath("relative", "/home/ann"), "/home/ann/.config/autostart/memoleaf.desktop");
    EXPECT_EQ(AutostartPath(nullptr, nullptr), "");
}

} // namespace
