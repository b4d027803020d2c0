// A first start in an empty program directory: note 1 appears and takes three typed lines, F2 twice
// opens notes 2 and 3, the notes are moved and sized with the mouse, Alt+X ends the program, and the
// next start brings the three notes back with their texts, places and sizes.
#include "Journey.h"

namespace {

using namespace journey;

// The title of a note: the beginning of its text, or its creation date while it has the focus.
std::string noteTitle(int number, const std::string& beginning) {
    return "^Note " + std::to_string(number) + " - (\"" + beginning + "|Created [0-9/]+$)";
}

// Drags with button 1 from (x, y) by (dx, dy) in small steps, as a hand does: the rests before the
// press and the release are on purpose.
void drag(int x, int y, int dx, int dy) {
    std::string command =
        "xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.3 mousedown 1";
    for (int step = 1; step <= 8; ++step)
        command += " sleep 0.08 mousemove " + std::to_string(x + dx * step / 8) + " " +
                   std::to_string(y + dy * step / 8);
    commandOutput(command + " sleep 0.3 mouseup 1");
}

// Waits until the window has the geometry; false (with what it has) when it does not get it.
testing::AssertionResult reaches(const std::string& id, const Geometry& want) {
    Geometry now;
    if (EventuallyOnScreen([&] { return (now = geometry(id)) == want; })) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "window " << id << " is at " << now << ", not " << want;
}

TEST(Journey, FirstStartThreeNotesMovedAndSizedComeBackAfterARestart) {
    Tray tray;
    ProgramDirectory dir;
    const char* texts[] = {"first line\r\nsecond line\r\nthird line", "the second note", "the third note"};
    Geometry places[3];
    {
        Memoleaf run(dir);
        std::string note1 = window("^Note 1( |$)", 30s);
        ASSERT_FALSE(note1.empty()) << "note 1 appears\n" << windowsOnScreen();
        ASSERT_TRUE(becomesActive(note1)) << windowsOnScreen();
        EXPECT_GT(tray.icon().w, 0) << "memoleaf's icon is docked in the tray";
        type("first line");
        keys("Return");
        type("second line");
        keys("Return");
        type("third line");

        keys("F2");
        const std::string note2 = window("^Note 2( |$)");
        ASSERT_FALSE(note2.empty()) << "F2 opens note 2\n" << windowsOnScreen();
        ASSERT_TRUE(becomesActive(note2));
        type("the second note");
        keys("F2");
        const std::string note3 = window("^Note 3( |$)");
        ASSERT_FALSE(note3.empty()) << "F2 opens note 3\n" << windowsOnScreen();
        ASSERT_TRUE(becomesActive(note3));
        type("the third note");
        shoot("first-start-three-notes");

        // Each note is moved by its title bar to a place of its own, the topmost first; note 1 is
        // then made larger and note 3 smaller by their bottom right corners.
        const std::string ids[] = {note1, note2, note3};
        const int targets[3][2] = {{80, 120}, {520, 140}, {300, 560}};
        for (int i = 2; i >= 0; --i) {
            Geometry g = geometry(ids[i]);
            drag(g.x + g.w / 2, g.y + 8, targets[i][0] - g.x, targets[i][1] - g.y);
            g.x = targets[i][0];
            g.y = targets[i][1];
            EXPECT_TRUE(reaches(ids[i], g)) << "note " << i + 1 << " moved by its title bar";
        }
        for (const auto& [i, dw, dh] : {std::tuple{0, 120, 90}, std::tuple{2, -40, -30}}) {
            Geometry g = geometry(ids[i]);
            drag(g.x + g.w - 2, g.y + g.h - 2, dw, dh);
            g.w += dw;
            g.h += dh;
            EXPECT_TRUE(reaches(ids[i], g)) << "note " << i + 1 << " sized by its corner";
        }
        for (int i = 0; i < 3; ++i)
            places[i] = geometry(ids[i]);
        shoot("first-start-moved-and-sized");

        click(places[1].x + places[1].w / 2, places[1].y + places[1].h / 2);
        ASSERT_TRUE(becomesActive(note2));
        keys("alt+x");
        ASSERT_TRUE(run.endsCleanly()) << "Alt+X ends memoleaf";
    }
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(readFile(dir.path() / ("NOTE" + std::to_string(i + 1))), texts[i]);

    Memoleaf again(dir);
    const std::string headlines[] = {"first line", "the second note", "the third note"};
    std::string ids[3];
    for (int i = 0; i < 3; ++i) {
        ids[i] = window(noteTitle(i + 1, headlines[i]), 30s);
        ASSERT_FALSE(ids[i].empty()) << "note " << i + 1 << " is back\n" << windowsOnScreen();
        EXPECT_TRUE(reaches(ids[i], places[i])) << "note " << i + 1 << " kept its place and size";
    }
    shoot("first-start-after-restart");
    click(places[0].x + places[0].w / 2, places[0].y + places[0].h / 2);
    ASSERT_TRUE(becomesActive(ids[0]));
    keys("ctrl+End");
    type(" and more");
    keys("alt+x");
    ASSERT_TRUE(again.endsCleanly());
    EXPECT_EQ(readFile(dir.path() / "NOTE1"), std::string(texts[0]) + " and more")
        << "the text came back into the note";
}

} // namespace
