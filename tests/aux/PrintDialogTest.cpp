// The print dialog on real notes, answered by script: the bytes written to a file or into a
// stand-in spooler, and every target that must fail once with the error box and write nothing.
#include "aux/PrintDialog.h"
#include "tests/note/NoteFixture.h"
#include "tests/support/FileText.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Drives the print command through a scripted dialog and compares what reaches the target byte for
// byte with the expected text. A test builds the notes, queues the dialog's answer and then sends
// IDM_PRINT; the answer has to be queued first, because the dialog runs inside that command.
// Results are read from the written file and from the log of shown windows, where error boxes and
// questions appear by title. The spooler fixture at the end reuses all of this and swaps PATH, so
// that the output goes to a shell script in place of a real lp.
class PrintDialog : public NoteFixture {
protected:
    void SetUp() override {
        // The base fixture runs first; the empty answer list then means that a test which needs a
        // Yes or No queues its own.
        NoteFixture::SetUp();
        WinTestSetMessageBoxAnswers({});
    }

    // Notes 2 (created 5.3.1998, two lines), 7 (no date, empty) and 12 (a text ending with a line
    // break); the dialog lists them as entries 0, 1 and 2.
    void buildThreeNotes() {
        // The tests index by this order: notes[0] is note 2, notes[1] is note 7 and notes[2] is
        // note 12, the same as the entry numbers in the dialog.
        notes = build({2, 7, 12});
        type(notes[0], "First line\nsecond line");
        // The closing line break has to survive: the output then holds three line ends after this
        // text, its own and the two that end each note.
        type(notes[2], "Ends with a break\n");
        setCreationDate(notes[0], "5.3.1998");
        setCreationDate(notes[1], "");
        setCreationDate(notes[2], "24.12.2026");
    }

    // The record keeps the date, and every save writes it again.
    static void setCreationDate(NoteRecord* note, const std::string& date) {
        // Record and profile are set together, so a later save cannot put an older date back.
        note->setCreationDate(date);
        const std::string app = "NOTE" + std::to_string(note->NoteNumber);
        // Writing null data of length 0 removes the key, which is how a note without a date looks
        // in the profile.
        if (date.empty())
            PrfWriteProfileData(Profile, app.c_str(), "CreationDate", nullptr, 0);
        else
            PrfWriteProfileString(Profile, app.c_str(), "CreationDate", date.c_str());
    }

    // Runs the dialog from note `from`: selects the entries, names the target, presses `button`.
    void print(const NoteRecord* from, std::vector<LONG> entries, const std::string& target,
               USHORT button = DID_OK) {
        // The entries and the target are copied into the closure, which is stored first and called
        // later, once the dialog is open.
        WinTestSetDialogAnswers({{button, [entries, target](HWND dialog) {
                                      // Each entry gets its own select message, so the selections
                                      // add up. An empty list sends none and leaves the dialog's
                                      // own selection as it is.
                                      for (LONG i : entries)
                                          WinSendDlgItemMsg(dialog, PRINT_NOTES, LM_SELECTITEM,
                                                            MPFROMSHORT(static_cast<USHORT>(i)),
                                                            MPFROMLONG(TRUE));
                                      // Replaces the name that the dialog proposes; an empty
                                      // string is passed on as an empty target.
                                      WinSetDlgItemText(dialog, PRINT_TARGET, target.c_str());
                                  }}});
        command(from, IDM_PRINT);
    }

    // Titles in the order shown. The log also holds dialogs, hence the test on the kind, and it
    // goes on growing over several commands until WinTestResetHooks.
    static std::vector<std::string> boxTitles() {
        std::vector<std::string> titles;
        for (const TestShownWindow& shown : WinTestShownLog())
            if (shown.kind == "message box") titles.push_back(shown.title);
        return titles;
    }

    // For each note: heading, an underline as long as the heading, the text with CR LF line ends,
    // then two more line ends. "Note 7" has six characters and so six equal signs; having no date,
    // it has no "Created" part, and its empty text leaves only the two closing line ends.
    static const inline std::string expectedThree = "Note 2 - Created 5.3.1998\r\n"
                                                    "=========================\r\n"
                                                    "First line\r\nsecond line"
                                                    "\r\n\r\n"
                                                    "Note 7\r\n"
                                                    "======\r\n"
                                                    "\r\n\r\n"
                                                    "Note 12 - Created 24.12.2026\r\n"
                                                    "============================\r\n"
                                                    "Ends with a break\r\n"
                                                    "\r\n\r\n";

    std::vector<NoteRecord*> notes;
};

TEST_F(PrintDialog, PrintsTheChosenNotesInNumberOrderByteForByte) {
    buildThreeNotes();
    const fs::path out = directory / "out.txt";
    // Capturing by reference works here because the dialog has closed again before command()
    // returns, while `out` is still alive.
    WinTestSetDialogAnswers({{DID_OK, [&](HWND dialog) {
                                  // Checked before the script overwrites the field: the proposed
                                  // target is the printer.
                                  EXPECT_EQ(windowText(WinWindowFromID(dialog, PRINT_TARGET)), "PRN");
                                  // Selected as notes 12, 2 and 7, but expected as 2, 7 and 12:
                                  // the order of selection must not show in the output.
                                  for (USHORT i : {2, 0, 1})
                                      WinSendDlgItemMsg(dialog, PRINT_NOTES, LM_SELECTITEM, MPFROMSHORT(i),
                                                        MPFROMLONG(TRUE));
                                  WinSetDlgItemText(dialog, PRINT_TARGET, out.c_str());
                              }}});
    // Sent from note 7, the middle one, so the result cannot depend on printing starting at the
    // opening note.
    command(notes[1], IDM_PRINT);
    EXPECT_EQ(readFile(out), expectedThree);
    EXPECT_TRUE(boxTitles().empty());
    EXPECT_EQ(windowText(notes[0]->EditWindow), "First line\nsecond line") << "no note is changed";
}

TEST_F(PrintDialog, AllAndNoneSelectEveryEntryOrNone) {
    buildThreeNotes();
    const fs::path out = directory / "all.txt";
    WinTestSetDialogAnswers(
        {{DID_OK, [&](HWND dialog) {
              WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(PRINT_ALL), 0);
              // Asks for the next selected entry after entry 0. The answer 1 shows that the
              // selection goes beyond the first entry.
              EXPECT_EQ(
                  LONGFROMMR(WinSendDlgItemMsg(dialog, PRINT_NOTES, LM_QUERYSELECTION, MPFROMSHORT(0), 0)),
                  1);
              WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(PRINT_NONE), 0);
              // From LIT_FIRST the search covers the whole list, so LIT_NONE proves that no entry
              // is left selected.
              EXPECT_EQ(LONGFROMMR(WinSendDlgItemMsg(dialog, PRINT_NOTES, LM_QUERYSELECTION,
                                                     MPFROMSHORT(static_cast<USHORT>(LIT_FIRST)), 0)),
                        LIT_NONE);
              // Selects everything again, since OK with an empty selection would write no file to
              // compare.
              WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(PRINT_ALL), 0);
              WinSetDlgItemText(dialog, PRINT_TARGET, out.c_str());
          }}});
    command(notes[0], IDM_PRINT);
    EXPECT_EQ(readFile(out), expectedThree);
}

TEST_F(PrintDialog, NothingSelectedOpensNoTargetAndCancelPrintsNothing) {
    buildThreeNotes();
    // OK without a selection must not even create an empty file.
    print(notes[0], {}, (directory / "none.txt").string());
    // The opposite case: all entries and a usable target are set, and only the button stops the
    // printing.
    print(notes[0], {0, 1, 2}, (directory / "cancelled.txt").string(), DID_CANCEL);
    EXPECT_FALSE(fs::exists(directory / "none.txt"));
    EXPECT_FALSE(fs::exists(directory / "cancelled.txt"));
    EXPECT_TRUE(boxTitles().empty());
}

TEST_F(PrintDialog, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
    buildThreeNotes();
    const fs::path out = directory / "kept.txt";
    writeFile(out, "precious");
    WinTestSetMessageBoxAnswers({MBID_NO});
    // No keeps the dialog open, and the file as it was; Cancel closes it afterwards.
    WinTestSetDialogAnswers({{DID_CANCEL, [&](HWND dialog) {
                                  WinSendDlgItemMsg(dialog, PRINT_NOTES, LM_SELECTITEM, MPFROMSHORT(1),
                                                    MPFROMLONG(TRUE));
                                  WinSetDlgItemText(dialog, PRINT_TARGET, out.c_str());
                                  // OK is sent from within the script, so the question is asked
                                  // and answered No while the dialog is still open and can be
                                  // looked at.
                                  WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(DID_OK), 0);
                                  EXPECT_TRUE(WinIsWindowVisible(dialog));
                              }}});
    command(notes[0], IDM_PRINT);
    EXPECT_EQ(readFile(out), "precious");
    WinTestSetMessageBoxAnswers({MBID_YES});
    print(notes[0], {1}, out.string());
    // The old content is gone completely; the output replaces the file and is not appended to it.
    EXPECT_EQ(readFile(out), "Note 7\r\n======\r\n\r\n\r\n");
    // One question for each OK: the first was answered No, the second Yes.
    EXPECT_EQ(boxTitles(), (std::vector<std::string>{"Print to File", "Print to File"}));
}

TEST_F(PrintDialog, EveryUnusableTargetShowsTheErrorBoxOnceAndWritesNothing) {
    buildThreeNotes();
    fs::create_directories(directory / "folder");
    writeFile(directory / "readonly.txt", "old");
    chmod((directory / "readonly.txt").c_str(), 0444);
    // Root may write to any file of its own: a read-only file of /sys refuses even root.
    const std::string readOnly = geteuid() == 0 ? "/sys/kernel/notes" : (directory / "readonly.txt").string();
    // The link's own name gives nothing away; only following it leads to the profile.
    fs::create_symlink(directory / "MEMOLEAF.INI", directory / "link.ini");
    // Gives the profile some content, so the comparison at the end has something to lose.
    PrfWriteProfileString(Profile, "Memoleaf", "Probe", "kept");
    const std::string profileBefore = readFile(directory / "MEMOLEAF.INI");
    writeFile(directory / "NOTE7", "stored text");
    // Some of these targets exist and others, such as MEMOLEAF.DLL, do not. A missing one could be
    // created without trouble, so its refusal has to come from the name.
    const struct {
        const char* name;
        std::string target;
    } cases[] = {
        {"empty name", ""},
        {"a directory", (directory / "folder").string()},
        {"a missing directory", (directory / "missing" / "out.txt").string()},
        {"no write permission", readOnly},
        {"the profile", (directory / "MEMOLEAF.INI").string()},
        {"the profile in lower case", (directory / "memoleaf.ini").string()},
        {"the profile through a link", (directory / "link.ini").string()},
        {"the profile by a roundabout path", (directory / "folder" / ".." / "MEMOLEAF.INI").string()},
        {"the language library", (directory / "MEMOLEAF.DLL").string()},
        {"a note file", (directory / "NOTE7").string()},
        {"the program", (directory / "memoleaf").string()},
        {"the remote-control program", (directory / "leafctl").string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the log as well, so the check below counts the boxes of this case alone.
        WinTestResetHooks();
        // With Yes waiting, a question about replacing the file would not stop the printing; its
        // title would turn up in the list below and fail the case.
        WinTestSetMessageBoxAnswers({MBID_YES, MBID_YES});
        print(notes[0], {0, 1, 2}, c.target);
        EXPECT_EQ(boxTitles(), std::vector<std::string>{"Printing Error"});
        EXPECT_EQ(WinTestShownLog().back().text,
                  "An error has occured during printing. Please check and try again.");
    }
    EXPECT_EQ(readFile(directory / "MEMOLEAF.INI"), profileBefore);
    EXPECT_EQ(readFile(directory / "NOTE7"), "stored text");
    EXPECT_FALSE(fs::exists(directory / "MEMOLEAF.DLL"));
    EXPECT_FALSE(fs::exists(directory / "memoleaf"));
    EXPECT_FALSE(fs::exists(directory / "missing"));
    // A note's name with an extension counts as the program's own. "NOTES.txt" does not, and
    // neither does NOTE7 in another directory.
    EXPECT_TRUE(IsProgramFile((directory / "NOTE12.full").string()));
    EXPECT_FALSE(IsProgramFile((directory / "NOTES.txt").string()));
    EXPECT_FALSE(IsProgramFile((directory / "folder" / "NOTE7").string()));
}

class PrintToSpooler : public PrintDialog {
protected:
    void SetUp() override {
        PrintDialog::SetUp();
        fs::create_directories(directory / "bin");
        // Copied into a string, because the pointer from getenv may no longer be valid after the
        // setenv below.
        oldPath = std::getenv("PATH");
        // Only this directory is searched from now on, so a real lp on the machine is never
        // started. It stays empty until installLp is called.
        setenv("PATH", (directory / "bin").c_str(), 1);
    }
    void TearDown() override {
        // The environment belongs to the whole process, so later tests would inherit the changed
        // PATH.
        setenv("PATH", oldPath.c_str(), 1);
        PrintDialog::TearDown();
    }
    void installLp(const std::string& body) {
        const fs::path lp = directory / "bin" / "lp";
        // The script sets a PATH of its own, because the inherited one lists only the test's bin
        // directory and cat would not be found there.
        writeFile(lp, "#!/bin/sh\nPATH=/usr/bin:/bin\n" + body + "\n");
        fs::permissions(lp, fs::perms::owner_all);
    }
    std::string oldPath;
};

TEST_F(PrintToSpooler, PrnPipesTheOutputIntoLp) {
    buildThreeNotes();
    installLp("cat > '" + (directory / "job").string() + "'");
    print(notes[0], {0, 1, 2}, "PRN");
    EXPECT_EQ(readFile(directory / "job"), expectedThree);
    // A port name in lower case with a colon goes to lp too. The script's `>` truncates the job
    // file, so it holds only this second output.
    print(notes[0], {1}, "lpt2:");
    EXPECT_EQ(readFile(directory / "job"), "Note 7\r\n======\r\n\r\n\r\n");
    EXPECT_TRUE(boxTitles().empty());
}

TEST_F(PrintToSpooler, AMissingOrFailingLpShowsTheErrorBoxOnce) {
    buildThreeNotes();
    // No lp is installed yet, so this is the missing command.
    print(notes[0], {0}, "PRN");
    // Reads all its input before it fails, so the failure shows only in the exit status and not
    // while writing.
    installLp("cat > /dev/null; exit 1");
    print(notes[0], {0, 1, 2}, "PRN");
    EXPECT_EQ(boxTitles(), (std::vector<std::string>{"Printing Error", "Printing Error"}));
}

} // namespace
