// Drag and drop with another program on the desktop: a note dragged out of the notes list arrives
// at the other program as a file with the note's text, a move deletes the note only once the
// target has read that file, a text file dropped on the list becomes a note, and a restart brings
// the notes back as they were left.
#include "Journey.h"

namespace {

using namespace journey;

struct Point {
    int x = -1, y = -1;
};

Point readyPoint(const std::string& line) {
    std::istringstream in(line.size() > 6 ? line.substr(6) : "");
    Point p;
    in >> p.x >> p.y;
    return p;
}

std::string peer() {
    return std::string(std::getenv("MEMOLEAF_TEST_BIN")) + "/xdnd-peer";
}

// The notes list, raised, and the middle of its line i.
Point listLine(int i) {
    const std::string list = window("^Memoleaf - Notes List$", 30s);
    EXPECT_FALSE(list.empty()) << windowsOnScreen();
    commandOutput("xdotool windowactivate --sync " + list + " 2>/dev/null");
    const Geometry g = geometry(list);
    return {g.x + 60, g.y + 32 + 16 * i};
}

TEST(Journey, NotesLeaveTheListAsFilesAndATextFileComesInAsANote) {
    Tray tray;
    ProgramDirectory dir;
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
            TestProcess target({peer(), "target"});
            const Point drop = readyPoint(target.waitFor("READY"));
            ASSERT_GE(drop.x, 0);
            const Point three = listLine(2);
            ASSERT_TRUE(dragWithPointer(3, three.x, three.y, drop.x, drop.y));
            EXPECT_EQ(target.waitFor("DROPPED"),
                      "DROPPED " + (dir.path() / "Note 3").string() + "|the note to copy|copy");
            EXPECT_FALSE(window("^Note 3 - ").empty()) << "a copy keeps the note";
            shoot("drag-and-drop-copied");

            // The target reads the file in its drop: its content there shows that the note was
            // still in place when the target finished.
            const Point two = listLine(1);
            ASSERT_TRUE(dragWithPointer(3, two.x, two.y, drop.x, drop.y, "shift"));
            EXPECT_EQ(target.waitFor("DROPPED"),
                      "DROPPED " + (dir.path() / "Note 2").string() + "|the note to move|move");
            // Deleting a note with text asks first, as it does from the note itself.
            const std::string question = window("^Note 2 - Confirm Delete$");
            ASSERT_FALSE(question.empty()) << windowsOnScreen();
            shoot("drag-and-drop-confirm-move");
            commandOutput("xdotool windowactivate --sync " + question + " key Return");
            EXPECT_TRUE(gone("^Note 2 - ")) << "the move deletes note 2";
            EXPECT_TRUE(EventuallyOnScreen([&] { return !fs::exists(dir.path() / "NOTE2"); }));
            EXPECT_EQ(leafctl(dir, {"EXIST", "2"}), 0);
            EXPECT_TRUE(EventuallyOnScreen([&] { return !fs::exists(dir.path() / "Note 2"); }))
                << "the file made for the drag goes";
        }
        const fs::path incoming = dir.path().parent_path() / "incoming.txt";
        writeFile(incoming, "hello from outside\r\nsecond line");
        {
            TestProcess source({peer(), "source", incoming.string()});
            const Point from = readyPoint(source.waitFor("READY"));
            ASSERT_GE(from.x, 0);
            const Point onList = listLine(3);
            ASSERT_TRUE(dragWithPointer(1, from.x, from.y, onList.x, onList.y));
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

} // namespace
