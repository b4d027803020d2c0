// Drag and drop with another program on the desktop: a note dragged out of the notes list arrives
// at the other program as a file with the note's whole text, kept in a directory of its own; a
// move deletes the note only once the target has taken the file away; a text file dropped on the
// list becomes a note; and a restart brings the notes back as they were left. Targets that
// misbehave (take the drop and never the file, take the file and report failure) lose no note.
#include "Journey.h"

#include <csignal>
#include <set>

namespace {

using namespace journey;

Point readyPoint(const std::string& line) {
    std::istringstream in(line.size() > 6 ? line.substr(6) : "");
    Point p;
    in >> p.x >> p.y;
    return p;
}

std::string peer() {
    return std::string(std::getenv("MEMOLEAF_TEST_BIN")) + "/xdnd-peer";
}

// "DROPPED <file>|<content>|<copy|move>" as its parts.
struct Dropped {
    fs::path file;
    std::string content, operation;
};

Dropped dropped(const std::string& line) {
    const std::string rest = line.size() > 8 ? line.substr(8) : "";
    const auto first = rest.find('|'), last = rest.rfind('|');
    if (first == std::string::npos || first == last) return {};
    return {rest.substr(0, first), rest.substr(first + 1, last - first - 1), rest.substr(last + 1)};
}

// A drag file: the note's name, in a directory of its own outside the program directory.
void expectDragFile(const Dropped& drop, const std::string& name, const ProgramDirectory& dir) {
    EXPECT_EQ(drop.file.filename(), name);
    EXPECT_EQ(drop.file.parent_path().parent_path(), dragParent(dir)) << drop.file;
    EXPECT_FALSE(fs::exists(dir.path() / name)) << "nothing is written into the program directory";
}

// No question comes: there is no state to wait for, so it waits a second for one that should not.
bool noQuestion() {
    std::this_thread::sleep_for(1s);
    return windowsMatching("Confirm Delete").empty();
}

TEST(Journey, NotesLeaveTheListAsFilesAndATextFileComesInAsANote) {
    Tray tray;
    ProgramDirectory dir;
    const fs::path folder = dir.path().parent_path() / "target's folder";
    fs::create_directories(folder);
    {
        Memoleaf run(dir);
        ASSERT_FALSE(window("^Note 1( |$)", 30s).empty()) << windowsOnScreen();
        ASSERT_EQ(leafctl(dir, {"APPENDTEXT", "1", "the first note"}), 1);
        for (const auto& [n, text] : {std::pair{2, "the note to move"}, std::pair{3, "the note to copy"}}) {
            ASSERT_EQ(leafctl(dir, {"CREATE", std::to_string(n)}), n);
            ASSERT_EQ(leafctl(dir, {"APPENDTEXT", std::to_string(n), text}), n);
            ASSERT_EQ(leafctl(dir, {"SHOW", std::to_string(n)}), 0);
        }
        {
            TestProcess target({peer(), "target", folder.string()});
            const Point drop = readyPoint(target.waitFor("READY"));
            ASSERT_GE(drop.x, 0);
            humanDrag(3, listLine(2), drop);
            const Dropped copy = dropped(target.waitFor("DROPPED"));
            expectDragFile(copy, "Note 3", dir);
            EXPECT_EQ(copy.content, "the note to copy");
            EXPECT_EQ(copy.operation, "copy") << "a plain drag offers a copy only";
            EXPECT_TRUE(noQuestion()) << windowsOnScreen();
            EXPECT_FALSE(window("^Note 3 - ").empty()) << "a copy keeps the note";
            EXPECT_TRUE(fs::exists(copy.file)) << "the file stays for a target that reads it later";
            shoot("drag-and-drop-copied");

            // Shift held from the start moves: the target takes the file a moment after the drop,
            // and only then is the note asked about.
            humanDrag(3, listLine(1), drop, true);
            const Dropped move = dropped(target.waitFor("DROPPED"));
            expectDragFile(move, "Note 2", dir);
            EXPECT_EQ(move.content, "the note to move");
            EXPECT_EQ(move.operation, "move");
            EXPECT_EQ(target.waitFor("MOVED"), "MOVED " + (folder / "Note 2").string() + " ok");
            const std::string question = window("^Note 2 - Confirm Delete$");
            ASSERT_FALSE(question.empty()) << windowsOnScreen();
            shoot("drag-and-drop-confirm-move");
            commandOutput("xdotool windowactivate --sync " + question + " key Return");
            EXPECT_TRUE(gone("^Note 2 - ")) << "the move deletes note 2";
            EXPECT_TRUE(EventuallyOnScreen([&] { return !fs::exists(dir.path() / "NOTE2"); }));
            EXPECT_EQ(leafctl(dir, {"EXIST", "2"}), 0);
            EXPECT_EQ(readFile(folder / "Note 2"), "the note to move");
            EXPECT_FALSE(fs::exists(move.file.parent_path())) << "the moved file's directory goes";
        }
        {
            // A program that takes text, not files, gets the note's text.
            TestProcess editor({peer(), "text-target"});
            const Point drop = readyPoint(editor.waitFor("READY"));
            ASSERT_GE(drop.x, 0);
            humanDrag(3, listLine(1), drop);
            EXPECT_EQ(editor.waitFor("TEXT"), "TEXT the note to copy");
            EXPECT_TRUE(noQuestion()) << windowsOnScreen();
        }
        const fs::path incoming = dir.path().parent_path() / "incoming.txt";
        writeFile(incoming, "hello from outside\r\nsecond line");
        {
            TestProcess source({peer(), "source", incoming.string()});
            const Point from = readyPoint(source.waitFor("READY"));
            ASSERT_GE(from.x, 0);
            humanDrag(1, from, listLine(3));
            EXPECT_FALSE(window("^Note 2 - \"hello from outside  second line\"$").empty())
                << "the file became note 2, the lowest free number\n"
                << windowsOnScreen();
            EXPECT_EQ(source.waitFor("SOURCE"), "SOURCE copy");
            EXPECT_TRUE(fs::exists(incoming)) << "a copy leaves the file";
        }
        shoot("drag-and-drop-dropped-in");
        EXPECT_EQ(leafctl(dir, {"EXIT"}), 0);
        ASSERT_TRUE(run.endsCleanly());
    }
    EXPECT_EQ(readFile(dir.path() / "NOTE2"), "hello from outside\r\nsecond line");
    Memoleaf again(dir);
    for (const char* title : {"^Note 1 - (\"the first note\"|Created .*)$",
                              "^Note 2 - (\"hello from outside  second line\"|Created .*)$",
                              "^Note 3 - (\"the note to copy\"|Created .*)$"})
        EXPECT_FALSE(window(title, 30s).empty()) << title << "\n" << windowsOnScreen();
    shoot("drag-and-drop-after-restart");
    EXPECT_EQ(leafctl(dir, {"EXIT"}), 0);
    ASSERT_TRUE(again.endsCleanly());
}

TEST(Journey, TargetsThatMisbehaveLoseNoNote) {
    ProgramDirectory dir;
    const fs::path folder = dir.path().parent_path() / "target's folder";
    fs::create_directories(folder);
    // Longer than the profile store takes, in lines of normal length.
    std::string longText, reported; // as the target reports it: line ends as \r\n
    for (int line = 0; longText.size() <= 40'000; ++line) {
        const std::string text =
            "line " + std::to_string(line) + " of a long note, which a drag carries out whole";
        longText += text + "\r\n";
        reported += text + "\\r\\n";
    }
    writeFile(dir.path().parent_path() / "long.txt", longText);
    auto run = std::make_unique<Memoleaf>(dir);
    ASSERT_FALSE(window("^Note 1( |$)", 30s).empty()) << windowsOnScreen();
    ASSERT_EQ(leafctl(dir, {"APPENDTEXT", "1", "kept whatever the target does"}), 1);
    ASSERT_EQ(leafctl(dir, {"CREATE", "2"}), 2);
    ASSERT_EQ(leafctl(dir, {"LOAD", "2", (dir.path().parent_path() / "long.txt").string()}), 2);
    ASSERT_EQ(leafctl(dir, {"SHOW", "2"}), 0);
    {
        // Two drags in a row, each with a file of its own; the second carries the long text whole.
        TestProcess target({peer(), "target"});
        const Point drop = readyPoint(target.waitFor("READY"));
        ASSERT_GE(drop.x, 0);
        humanDrag(3, listLine(0), drop);
        const Dropped first = dropped(target.waitFor("DROPPED"));
        humanDrag(3, listLine(1), drop);
        const Dropped second = dropped(target.waitFor("DROPPED", 30s));
        expectDragFile(first, "Note 1", dir);
        expectDragFile(second, "Note 2", dir);
        EXPECT_NE(first.file.parent_path(), second.file.parent_path());
        EXPECT_EQ(first.content, "kept whatever the target does");
        EXPECT_EQ(second.content.size(), reported.size()) << "the whole text, beyond 32 767 bytes";
        EXPECT_TRUE(second.content == reported);
        EXPECT_EQ(readFile(first.file), "kept whatever the target does") << "the first file is still there";
    }
    {
        // Takes a move and never the file: the note stays.
        TestProcess idle({peer(), "idle-target"});
        const Point drop = readyPoint(idle.waitFor("READY"));
        humanDrag(3, listLine(0), drop, true);
        const Dropped move = dropped(idle.waitFor("DROPPED"));
        EXPECT_EQ(move.operation, "move");
        EXPECT_TRUE(noQuestion()) << windowsOnScreen();
        EXPECT_EQ(leafctl(dir, {"EXIST", "1"}), 1);
        EXPECT_TRUE(fs::exists(move.file));
    }
    {
        // Takes the file away, then reports that the drop failed: the note stays.
        TestProcess failing({peer(), "failing-target", folder.string()});
        const Point drop = readyPoint(failing.waitFor("READY"));
        humanDrag(3, listLine(0), drop, true);
        EXPECT_EQ(failing.waitFor("MOVED"), "MOVED " + (folder / "Note 1").string() + " ok");
        EXPECT_TRUE(noQuestion()) << windowsOnScreen();
        EXPECT_EQ(leafctl(dir, {"EXIST", "1"}), 1);
    }
    // What a memoleaf killed while its files waited for their targets left is swept at the next
    // start.
    ASSERT_FALSE(entries(dragParent(dir)).empty());
    run.reset();
    Memoleaf again(dir);
    EXPECT_TRUE(EventuallyOnScreen([&] { return entries(dragParent(dir)).empty(); }))
        << entries(dragParent(dir)).size() << " directories left";
    EXPECT_FALSE(window("^Note 1 - ", 30s).empty()) << windowsOnScreen();
    EXPECT_EQ(leafctl(dir, {"EXIT"}), 0);
    ASSERT_TRUE(again.endsCleanly());
}

} // namespace
