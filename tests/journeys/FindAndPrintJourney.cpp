// Find and print: a word found across all notes, Find Next to the second match and on to "Not
// Found"; three notes printed to a file and to PRN through a stand-in lp, byte for byte as
// expected; a restart brings the notes back.
#include "Journey.h"

#include <ctime>

namespace {

using namespace journey;

const char* Texts[] = {"apple pie and apple juice", "banana bread", "an apple tree"};

bool activeTitleStarts(const std::string& beginning) {
    return EventuallyOnScreen([&] { return windowName(activeWindow()).rfind(beginning, 0) == 0; });
}

// Today as a new note's creation date: month/day/year.
std::string today() {
    const std::time_t now = std::time(nullptr);
    const std::tm* t = std::localtime(&now);
    return std::to_string(t->tm_mon + 1) + "/" + std::to_string(t->tm_mday) + "/" +
           std::to_string(t->tm_year + 1900);
}

// The printed form of notes 1 to 3: header, underline, text, blank line.
std::string printed() {
    std::string out;
    for (int n = 1; n <= 3; ++n) {
        const std::string header = "Note " + std::to_string(n) + " - Created " + today();
        out += header + "\r\n" + std::string(header.size(), '=') + "\r\n" + Texts[n - 1] + "\r\n\r\n";
    }
    return out;
}

// Opens the print dialog from note 3's pop-up menu, selects notes 1 to 3, sets the target and
// prints; true once the dialog has closed.
bool print(const Geometry& note, const std::string& target) {
    EXPECT_TRUE(opensMenu("mousemove " + std::to_string(note.x + note.w / 2) + " " +
                          std::to_string(note.y + note.h / 2) + " click 3"))
        << "the pop-up menu opens";
    EXPECT_TRUE(opensMenu("key m")) << "the Memoleaf submenu opens";
    keys("p");
    const std::string dialog = window("^Print Notes$");
    if (dialog.empty()) {
        ADD_FAILURE() << "the print dialog opens\n" << windowsOnScreen();
        return false;
    }
    EXPECT_TRUE(becomesActive(dialog));
    keys("space Down space Down space Tab End BackSpace BackSpace BackSpace");
    type(target);
    shoot("find-and-print-dialog-" + std::string(target == "PRN" ? "prn" : "file"));
    keys("alt+o");
    return gone("^Print Notes$");
}

TEST(Journey, AWordFoundAcrossTheNotesAndThreeNotesPrintedToAFileAndToPrn) {
    Tray tray;
    ProgramDirectory dir;
    const fs::path bin = dir.path().parent_path() / "bin";
    const fs::path spooled = dir.path().parent_path() / "spooled";
    fs::create_directories(bin);
    writeFile(bin / "lp", "#!/bin/sh\nexec cat > \"$JOURNEY_SPOOLED\"\n");
    fs::permissions(bin / "lp", fs::perms::owner_all);
    const EnvironmentChanges spooler = {{"PATH", bin.string() + ":" + std::getenv("PATH")},
                                        {"JOURNEY_SPOOLED", spooled.string()}};
    {
        Memoleaf run(dir, spooler);
        ASSERT_FALSE(window("^Note 1( |$)", 30s).empty()) << windowsOnScreen();
        for (int n = 1; n <= 3; ++n) {
            if (n > 1) {
                ASSERT_EQ(leafctl(dir, {"CREATE", std::to_string(n)}), n);
            }
            ASSERT_EQ(leafctl(dir, {"APPENDTEXT", std::to_string(n), Texts[n - 1]}), n);
        }
        ASSERT_EQ(leafctl(dir, {"SHOW", "2"}), 0);
        ASSERT_TRUE(activeTitleStarts("Note 2 - Created"));

        keys("ctrl+f");
        const std::string find = window("^Find a Note$");
        ASSERT_FALSE(find.empty()) << windowsOnScreen();
        ASSERT_TRUE(becomesActive(find));
        type("APPLE");
        keys("Return");
        EXPECT_TRUE(activeTitleStarts("Note 3 - Created"))
            << "Find shows notes 1 and 3, note 3 last, case ignored";
        EXPECT_FALSE(windowsMatching("^Note 1 - ").empty()) << "note 1 is shown too";
        shoot("find-and-print-found");
        const Geometry at = geometry(find);
        // Two clicks on Find Next in a row, apart far enough not to count as a double click. Its
        // middle is 102 of the dialog's 252 units from the left.
        const auto findNext = [&](int k) { click(at.x + at.w * 102 / 252 - 12 + 24 * k, at.y + at.h - 24); };
        findNext(0);
        EXPECT_TRUE(activeTitleStarts("Note 1 - Created")) << "Find Next: the second apple of note 1";
        findNext(1);
        const std::string notFound = window("^Not Found$");
        EXPECT_FALSE(notFound.empty()) << "no third match\n" << windowsOnScreen();
        shoot("find-and-print-not-found");
        keys("Return");
        EXPECT_TRUE(gone("^Not Found$"));
        click(at.x + at.w - 40, at.y + at.h - 24);
        EXPECT_TRUE(gone("^Find a Note$")) << "Dismiss closes the find dialog";

        const std::string three = window("^Note 3 - ");
        ASSERT_FALSE(three.empty()) << windowsOnScreen();
        const Geometry note = geometry(three);
        const fs::path file = dir.path().parent_path() / "printed.txt";
        ASSERT_TRUE(print(note, file.string()));
        EXPECT_TRUE(EventuallyOnScreen([&] { return readFile(file) == printed(); }))
            << "printed to the file:\n"
            << readFile(file);
        ASSERT_TRUE(print(note, "PRN"));
        EXPECT_TRUE(EventuallyOnScreen([&] { return readFile(spooled) == printed(); }))
            << "printed through lp:\n"
            << readFile(spooled);
        EXPECT_EQ(leafctl(dir, {"EXIT"}), 0);
        ASSERT_TRUE(run.endsCleanly());
    }
    Memoleaf again(dir, spooler);
    for (int n = 1; n <= 3; ++n)
        EXPECT_FALSE(
            window("^Note " + std::to_string(n) + " - (\"" + Texts[n - 1] + "\"|Created .*)$", 30s).empty())
            << "note " << n << " is back\n"
            << windowsOnScreen();
    keys("ctrl+f");
    const std::string find = window("^Find a Note$");
    ASSERT_FALSE(find.empty()) << "the find dialog opens again after the restart\n" << windowsOnScreen();
    shoot("find-and-print-after-restart");
    EXPECT_EQ(leafctl(dir, {"EXIT"}), 0);
    ASSERT_TRUE(again.endsCleanly());
}

} // namespace
