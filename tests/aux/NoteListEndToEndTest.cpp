// The notes list of the real memoleaf on a real X server with a window manager, exchanging notes
// with another program by the desktop's drag and drop: a line dragged out arrives as the file
// "Note 12", a move deletes the note once the target has finished, and a text file or plain text
// dropped on the list becomes a new note. Screenshots of the list and its pop-up menu are kept, in
// English and with the German language library.
#include "platform/prf/Prf.h"
#include "tests/control/ProcessHarness.h"
#include "tests/platform/qt/drg/TestProcess.h"
#include "tests/support/Shell.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

namespace {

namespace fs = std::filesystem;

// A label that is missing gives -1 and not 0, so a failed query can't pass for a real coordinate.
// atoi skips the blanks after the label, so "Width:  400" gives 400.
int field(const std::string& info, const std::string& label) {
    const auto at = info.find(label);
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + label.size());
}

struct Geometry {
    int x = -1, y = -1, w = -1, h = -1;
};

Geometry geometry(const std::string& id) {
    const std::string info = commandOutput("xwininfo -id " + id);
    // These are positions on the root window, the same coordinates xdotool moves the pointer in,
    // so points worked out from them need no conversion.
    return {field(info, "Absolute upper-left X:"), field(info, "Absolute upper-left Y:"),
            field(info, "Width:"), field(info, "Height:")};
}

// Counts the windows of the memoleaf class that are on screen. An open pop-up menu adds to the
// count, which is how screenshots() sees it come and go.
int visibleWindows() {
    return std::atoi(
        commandOutput("xdotool search --onlyvisible --class memoleaf 2>/dev/null | wc -l").c_str());
}

void shoot(const std::string& name) {
    const fs::path artifacts = std::getenv("MEMOLEAF_ARTIFACT_DIR");
    fs::create_directories(artifacts);
    const fs::path shot = artifacts / name;
    // The whole root window is taken, not just the list, because the menu is a window of its own
    // and would be left out otherwise.
    commandOutput("import -window root " + shot.string());
    EXPECT_TRUE(fs::exists(shot)) << shot;
}

std::string peer() {
    return std::string(std::getenv("MEMOLEAF_TEST_BIN")) + "/xdnd-peer";
}

struct Point {
    int x, y;
};

// Skips the six characters of "READY " and reads two numbers: "READY 300 200" gives {300, 200}.
// With nothing after the blank both stay -1; a line shorter than six characters makes substr
// throw.
Point readyPoint(const std::string& line) {
    std::istringstream in(line.substr(6));
    Point p{-1, -1};
    in >> p.x >> p.y;
    return p;
}

// Notes 1 and 12 stored in the file store; closing a note asks nothing.
void storeNotes(const fs::path& dir) {
    const HINI profile = PrfOpenProfile(NULLHANDLE, (dir / "MEMOLEAF.INI").c_str());
    ASSERT_NE(profile, NULLHANDLE);
    // Both are LONG variables because the profile takes their raw bytes with the size. 12 is the
    // higher of the two note numbers written below.
    const LONG max = 12, never = 2;
    PrfWriteProfileData(profile, "Memoleaf", "MaxNoteNumber", &max, sizeof max);
    PrfWriteProfileData(profile, "Memoleaf", "ConfirmNoteClose", &never, sizeof never);
    for (const char* app : {"NOTE1", "NOTE12"})
        PrfWriteProfileString(profile, app, "WordWrap", "YES");
    // The profile is closed here, in SetUp, before a test starts memoleaf on the same file.
    PrfCloseProfile(profile);
    std::ofstream(dir / "NOTE1") << "the first note";
    std::ofstream(dir / "NOTE12") << "text of note twelve";
}

// Reads one key of the stored profile, or an empty string if the key is absent. At most 15
// characters come back. The test calls it after memoleaf has ended, so it sees what was left on
// disk.
std::string profileString(const fs::path& dir, const char* key) {
    const HINI profile = PrfOpenProfile(NULLHANDLE, (dir / "MEMOLEAF.INI").c_str());
    char value[16] = {};
    PrfQueryProfileString(profile, "Memoleaf", key, "", value, sizeof value);
    PrfCloseProfile(profile);
    return value;
}

// SetUp only stores the notes; each test starts memoleaf itself, because the German test must
// first put its language library in place.
class NoteListEndToEnd : public testing::Test {
protected:
    void SetUp() override { storeNotes(dir_.path()); }
    void TearDown() override {
        // Negative means that memoleaf was not started or that the test has already waited for its
        // end.
        if (memoleaf_ < 0) return;
        dir_.leafctl({"EXIT"});
        if (!WaitForExit(memoleaf_, 20s)) KillAndReap(memoleaf_);
    }

    // The list's frame once it is up, and the middle of its line i.
    Geometry listFrame(const std::string& title) {
        std::string id;
        // The title is anchored at both ends, so a longer title doesn't count. If the time runs
        // out, id is empty and the caller gets a geometry of -1 throughout.
        EXPECT_TRUE(
            EventuallyOnScreen([&] { return !(id = firstWindowMatching("^" + title + "$")).empty(); }, 30s))
            << title << " appears";
        return id.empty() ? Geometry{} : geometry(id);
    }
    // The lines start below the title bar and the filter field (one line of text and its frame).
    static Point line(const Geometry& list, int i) { return {list.x + 60, list.y + 32 + 22 + 16 * i}; }

    void screenshots(const Geometry& list, const std::string& language) {
        shoot("notes-list-" + language + ".png");
        // Counted before the click: the menu is known to be open when the number rises, and closed
        // when it is back to this value.
        const int before = visibleWindows();
        const Point first = line(list, 0);
        commandOutput("xdotool mousemove " + std::to_string(first.x) + " " + std::to_string(first.y) +
                      " click 3");
        EXPECT_TRUE(EventuallyOnScreen([&] { return visibleWindows() > before; }, 15s))
            << "the pop-up menu opens";
        shoot("notes-list-popup-menu-" + language + ".png");
        // The menu has to be gone before the test goes on to drag with the pointer.
        commandOutput("xdotool key Escape");
        EXPECT_TRUE(EventuallyOnScreen([&] { return visibleWindows() == before; }, 15s)) << "the menu closes";
    }

    ProgramDirectory dir_;
    pid_t memoleaf_ = -1;
};

TEST_F(NoteListEndToEnd, NotesLeaveAsFilesAndDroppedTextComesInAsNotes) {
    memoleaf_ = dir_.startMemoleaf();
    const Geometry list = listFrame("Memoleaf - Notes List");
    // The list's frame can be up before the notes are, so note 12 is waited for as well before its
    // line is used.
    ASSERT_TRUE(EventuallyOnScreen([] { return !firstWindowMatching("^Note 12").empty(); }, 15s))
        << "note 12 is shown";
    screenshots(list, "en");
    const fs::path folder = dir_.path().parent_path() / "folder";
    fs::create_directories(folder);
    const fs::path drags = dir_.path().parent_path() / "runtime" / "memoleaf-drag";
    const Point twelve = line(list, 1);
    {
        TestProcess target({peer(), "target", folder.string()});
        // The peer reports where its window is; dragging before this line arrives would have no
        // place to drop on.
        const Point drop = readyPoint(target.waitFor("READY"));
        ASSERT_GE(drop.x, 0);
        ASSERT_TRUE(dragWithPointer(3, twelve.x, twelve.y, drop.x, drop.y));
        const std::string copied = target.waitFor("DROPPED");
        // Only the start and the end of the path are checked, since the test does not fix the
        // directory between them.
        EXPECT_TRUE(copied.starts_with("DROPPED " + drags.string() + "/")) << copied;
        EXPECT_TRUE(copied.ends_with("/Note 12|text of note twelve|copy")) << copied;
        EXPECT_FALSE(firstWindowMatching("^Note 12").empty()) << "a copy keeps the note";

        // Shift held as the drag starts makes it a move, carried out once the target took the file.
        commandOutput("xdotool keydown shift");
        ASSERT_TRUE(dragWithPointer(3, twelve.x, twelve.y, drop.x, drop.y));
        commandOutput("xdotool keyup shift");
        EXPECT_TRUE(target.waitFor("DROPPED").ends_with("/Note 12|text of note twelve|move"));
        EXPECT_EQ(target.waitFor("MOVED"), "MOVED " + (folder / "Note 12").string() + " ok");
        EXPECT_TRUE(EventuallyOnScreen([] { return firstWindowMatching("^Note 12").empty(); }, 15s))
            << "a move deletes note 12";
        EXPECT_TRUE(EventuallyOnScreen([&] { return !fs::exists(dir_.path() / "NOTE12"); }, 15s));
        // "Note 12" with a blank is the name for the drag, "NOTE12" the stored note; only the
        // latter belongs in this directory.
        EXPECT_FALSE(fs::exists(dir_.path() / "Note 12")) << "nothing is written into the program directory";
    }
    const fs::path incoming = dir_.path().parent_path() / "incoming.txt";
    std::ofstream(incoming) << "hello from outside";
    const Point onList = line(list, 3);
    {
        TestProcess source({peer(), "source", incoming.string()});
        const Point from = readyPoint(source.waitFor("READY"));
        ASSERT_TRUE(dragWithPointer(1, from.x, from.y, onList.x, onList.y));
        EXPECT_TRUE(EventuallyOnScreen(
            [] { return !firstWindowMatching("^Note 2 - \"hello from outside\"$").empty(); }, 15s))
            << "the file became note 2, the lowest free number";
        EXPECT_EQ(source.waitFor("SOURCE"), "SOURCE copy");
        EXPECT_TRUE(fs::exists(incoming)) << "a copy leaves the file";
    }
    {
        TestProcess source({peer(), "text-source", "plain words"});
        const Point from = readyPoint(source.waitFor("READY"));
        ASSERT_TRUE(dragWithPointer(1, from.x, from.y, onList.x, onList.y));
        EXPECT_TRUE(EventuallyOnScreen(
            [] { return !firstWindowMatching("^Note 3 - \"plain words\"$").empty(); }, 15s))
            << "the text became note 3";
    }
    EXPECT_TRUE(EventuallyOnScreen([&] { return fs::exists(dir_.path() / "NOTE3"); }, 15s))
        << "the new notes are saved";
    dir_.leafctl({"EXIT"});
    // The exchange sets memoleaf_ to -1, so TearDown does not send EXIT again or wait for a
    // process that has already been reaped.
    ASSERT_TRUE(WaitForExit(std::exchange(memoleaf_, -1), 20s).has_value());
    EXPECT_EQ(profileString(dir_.path(), "NotesList"), "YES");
    EXPECT_EQ(profileString(dir_.path(), "NotesListShowState"), "YES");
}

TEST_F(NoteListEndToEnd, TheGermanListAndItsMenu) {
    // The library must be in the program directory before memoleaf starts.
    fs::copy_file(MEMOLEAF_GERMAN_LIBRARY, dir_.path() / "MEMOLEAF.DLL");
    memoleaf_ = dir_.startMemoleaf();
    const Geometry list = listFrame("Memoleaf - Liste der Notizen");
    ASSERT_TRUE(EventuallyOnScreen([] { return !firstWindowMatching("^Notiz 12").empty(); }, 15s));
    screenshots(list, "de");
}

} // namespace
