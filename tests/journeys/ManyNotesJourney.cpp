// Two hundred notes made by leafctl: Show All from the tray, Hide All and Hide All But This from
// the notes list's menu, the list's lines in the order of the note numbers (Enter and a double
// click show a line's note), a note deleted from the list's menu after its question, and a restart
// that brings back the same notes with the same ones shown.
#include "Journey.h"

namespace {

using namespace journey;

constexpr int Notes = 200;

int shownNotes() {
    return static_cast<int>(windowsMatching("^Note [0-9]+( |$)").size());
}

testing::AssertionResult shownNotesBecome(int count) {
    int now = -1;
    if (EventuallyOnScreen([&] { return (now = shownNotes()) == count; }, 30s))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << now << " notes shown, not " << count;
}

// The notes list on top with the keyboard, and the middle of its line i (0 the first shown).
class NotesList {
public:
    NotesList() : id_(window("^Memoleaf - Notes List$", 30s)) {}
    bool exists() const { return !id_.empty(); }
    void activate() const {
        commandOutput("xdotool windowactivate --sync " + id_ + " 2>/dev/null");
        EXPECT_TRUE(becomesActive(id_)) << windowsOnScreen();
    }
    int lineX() const { return geometry(id_).x + 60; }
    int lineY(int i) const { return geometry(id_).y + kFirstListLine + 16 * i; }
    // Right click on line i, then the menu's keys.
    void menu(int i, const std::string& keys) const {
        activate();
        ASSERT_TRUE(
            opensMenu("mousemove " + std::to_string(lineX()) + " " + std::to_string(lineY(i)) + " click 3"))
            << "the list's pop-up menu opens";
        commandOutput("xdotool key --delay 150 " + keys);
    }

private:
    std::string id_;
};

// The key in the list, then Enter: the note of the selected line comes forward with the focus.
testing::AssertionResult enterShows(const NotesList& list, const std::string& keysFirst, int number) {
    list.activate();
    keys(keysFirst + " Return");
    const std::string title = "Note " + std::to_string(number) + " - Created";
    if (EventuallyOnScreen([&] { return windowName(activeWindow()).rfind(title, 0) == 0; }))
        return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "the active window is \"" << windowName(activeWindow()) << "\", not note " << number;
}

TEST(Journey, TwoHundredNotesHiddenShownListedAndOneDeletedFromTheList) {
    Tray tray;
    ProgramDirectory dir;
    {
        Memoleaf run(dir);
        ASSERT_FALSE(window("^Note 1( |$)", 30s).empty()) << windowsOnScreen();
        for (int n = 1; n <= Notes; ++n) {
            if (n > 1) {
                ASSERT_EQ(leafctl(dir, {"CREATE", std::to_string(n)}), n);
            }
            ASSERT_EQ(leafctl(dir, {"APPENDTEXT", std::to_string(n), "Line " + std::to_string(n)}), n);
        }
        const NotesList list;
        ASSERT_TRUE(list.exists()) << windowsOnScreen();
        EXPECT_TRUE(shownNotesBecome(1)) << "made by leafctl, the notes stay hidden";

        const Geometry icon = tray.icon();
        ASSERT_GT(icon.w, 0) << "memoleaf's icon is docked in the tray";
        ASSERT_TRUE(opensMenu("mousemove " + std::to_string(icon.x + icon.w / 2) + " " +
                              std::to_string(icon.y + icon.h / 2) + " click 3"))
            << "the tray menu opens";
        shoot("many-notes-tray-menu");
        keys("Down Down Return");
        EXPECT_TRUE(shownNotesBecome(Notes)) << "Show All Notes from the tray";
        shoot("many-notes-all-shown");

        // "Hide All Notes" is a cascade whose own choice is Hide All; Right opens it.
        list.menu(0, "h");
        EXPECT_TRUE(shownNotesBecome(0)) << "Hide All from the list's menu";
        shoot("many-notes-all-hidden");
        list.menu(0, "s");
        EXPECT_TRUE(shownNotesBecome(Notes)) << "Show All from the list's menu";
        list.menu(0, "Down Down Down Down Down Down Down Down Down Right b");
        EXPECT_TRUE(shownNotesBecome(1)) << "Hide All But This from the list's menu";
        EXPECT_FALSE(windowsMatching("^Note 1( |$)").empty()) << "the note of the line stays";

        // The lines follow the note numbers: the tenth is note 10, the last note 200.
        EXPECT_TRUE(enterShows(list, "Home", 1));
        EXPECT_TRUE(enterShows(list, "Home Down Down Down Down Down Down Down Down Down", 10));
        EXPECT_TRUE(enterShows(list, "End", Notes));
        EXPECT_TRUE(enterShows(list, "End Up", Notes - 1));
        list.activate();
        keys("Home");
        doubleClick(list.lineX(), list.lineY(2));
        EXPECT_TRUE(EventuallyOnScreen([] {
            return windowName(activeWindow()).rfind("Note 3 - Created", 0) == 0;
        })) << "a double click shows note 3: "
            << windowName(activeWindow());
        shoot("many-notes-list");

        list.menu(4, "c");
        const std::string question = window("^Note 5 - Confirm Delete$");
        ASSERT_FALSE(question.empty()) << "deleting note 5 asks first\n" << windowsOnScreen();
        shoot("many-notes-confirm-delete");
        keys("Return");
        EXPECT_TRUE(gone("^Note 5 - Confirm Delete$"));
        EXPECT_TRUE(EventuallyOnScreen([&] {
            return leafctl(dir, {"EXIST", "5"}) == 0;
        })) << "note 5 is deleted";
        EXPECT_TRUE(EventuallyOnScreen([&] { return !fs::exists(dir.path() / "NOTE5"); }));
        EXPECT_TRUE(shownNotesBecome(5)) << "notes 1, 3, 10, 199 and 200";
        EXPECT_EQ(leafctl(dir, {"EXIT"}), 0);
        ASSERT_TRUE(run.endsCleanly());
    }
    Memoleaf again(dir);
    const NotesList list;
    ASSERT_TRUE(list.exists()) << windowsOnScreen();
    EXPECT_TRUE(shownNotesBecome(5)) << "the same notes are shown after the restart";
    for (int n : {1, 3, 10, 199, 200})
        EXPECT_FALSE(
            window("^Note " + std::to_string(n) + " - (\"Line " + std::to_string(n) + "\"|Created .*)$")
                .empty())
            << "note " << n << " is back on the screen";
    EXPECT_EQ(leafctl(dir, {"EXIST", "5"}), 0);
    EXPECT_EQ(leafctl(dir, {"EXIST", "4"}), 4);
    EXPECT_TRUE(enterShows(list, "End Up Up", Notes - 2)) << "the list has every note but note 5";
    EXPECT_TRUE(enterShows(list, "Home Down Down Down Down", 6));
    shoot("many-notes-after-restart");
    EXPECT_EQ(leafctl(dir, {"EXIT"}), 0);
    ASSERT_TRUE(again.endsCleanly());
}

} // namespace
