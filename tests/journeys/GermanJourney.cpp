// The first start with the German language library in the program directory: the notes, their
// menus, the find and print dialogs and the messages speak German (screenshots of each are kept),
// a restart keeps it so, and a damaged library gives the English program.
#include "Journey.h"

namespace {

using namespace journey;

// The title of a note: the beginning of its text, or its creation date while it has the focus.
std::string noteTitle(const std::string& name, int number, const std::string& beginning,
                      const std::string& created) {
    return "^" + name + " " + std::to_string(number) + " - (\"" + beginning + "|" + created + "[0-9/]+$)";
}

// Three notes made by typing and F2, as on a first start.
void writeThreeNotes(const std::string& name) {
    const std::string one = window("^" + name + " 1( |$)", 30s);
    ASSERT_FALSE(one.empty()) << name << " 1 appears\n" << windowsOnScreen();
    ASSERT_TRUE(becomesActive(one)) << windowsOnScreen();
    type("Einkaufen");
    keys("Return");
    type("Brot und Milch");
    keys("Return");
    type("Post");
    for (int n : {2, 3}) {
        keys("F2");
        const std::string note = window("^" + name + " " + std::to_string(n) + "( |$)");
        ASSERT_FALSE(note.empty()) << "F2 opens " << name << " " << n << "\n" << windowsOnScreen();
        ASSERT_TRUE(becomesActive(note));
        type("Notiz Nummer " + std::to_string(n));
    }
}

// Opens a menu and its submenus, one for each xdotool command line, keeps a picture and closes
// them again with Escape, once for each level.
void pictureOfMenu(const std::vector<std::string>& levels, const std::string& shot, const std::string& what) {
    const int windows = visibleMemoleafWindows();
    for (const std::string& xdotool : levels)
        ASSERT_TRUE(opensMenu(xdotool)) << what << " opens\n" << windowsOnScreen();
    shoot(shot);
    for (std::size_t level = 0; level < levels.size(); ++level)
        keys("Escape");
    EXPECT_TRUE(EventuallyOnScreen([&] { return visibleMemoleafWindows() <= windows; })) << what << " closes";
}

// A window titled `title` opened by the xdotool command line: kept as a picture, then closed with
// Escape.
void pictureOfWindow(const std::string& xdotool, const std::string& title, const std::string& shot) {
    commandOutput("xdotool " + xdotool);
    const std::string id = window("^" + title + "$");
    ASSERT_FALSE(id.empty()) << title << " opens\n" << windowsOnScreen();
    EXPECT_TRUE(screenshotOnceDrawn("root", (artifactDir() / (shot + ".png")).string()));
    keys("Escape");
    EXPECT_TRUE(gone("^" + title + "$")) << title << " closes";
}

TEST(Journey, GermanLibraryMakesEveryMenuDialogAndMessageGermanAndADamagedOneGivesEnglish) {
    Tray tray;
    ProgramDirectory dir;
    fs::copy_file(MEMOLEAF_GERMAN_LIBRARY, dir.path() / "MEMOLEAF.DLL");
    {
        Memoleaf run(dir);
        writeThreeNotes("Notiz");
        const std::string three = window("^Notiz 3( |$)");
        ASSERT_FALSE(three.empty()) << windowsOnScreen();
        shoot("german-notes");
        const Geometry g = geometry(three);
        const std::string centre = std::to_string(g.x + g.w / 2) + " " + std::to_string(g.y + g.h / 2);
        const std::string popUp = "mousemove " + centre + " click 3";
        pictureOfMenu({popUp}, "german-popup-menu", "the pop-up menu");
        pictureOfMenu({"mousemove " + std::to_string(g.x + 10) + " " + std::to_string(g.y + 10) + " click 1"},
                      "german-system-menu", "the system menu");
        ASSERT_TRUE(becomesActive(three));
        pictureOfMenu({popUp, "key m"}, "german-product-menu", "the product submenu");
        ASSERT_TRUE(becomesActive(three));

        pictureOfWindow("key alt+F4", "Notiz 3 - Löschen bestätigen", "german-confirm-delete");
        ASSERT_FALSE(window(noteTitle("Notiz", 3, "Notiz Nummer 3", "Erstellt am ")).empty())
            << "No keeps the note";
        ASSERT_TRUE(becomesActive(three));
        pictureOfWindow("key ctrl+f", "Notiz suchen", "german-find");
        keys("ctrl+f");
        const std::string find = window("^Notiz suchen$");
        ASSERT_FALSE(find.empty()) << windowsOnScreen();
        EXPECT_TRUE(becomesActive(find)) << "the find dialog shown again takes the keyboard";
        type("Zebra");
        pictureOfWindow("key Return", "Keine Fundstellen", "german-not-found");
        EXPECT_TRUE(becomesActive(find)) << "the closed message box gives the keyboard back to the dialog";
        keys("Escape");
        EXPECT_TRUE(gone("^Notiz suchen$"));
        click(g.x + g.w / 2, g.y + g.h / 2);
        ASSERT_TRUE(becomesActive(three));
        ASSERT_TRUE(opensMenu(popUp)) << windowsOnScreen();
        ASSERT_TRUE(opensMenu("key m")) << windowsOnScreen();
        pictureOfWindow("key a", "Notizen ausdrucken", "german-print");
        ASSERT_TRUE(becomesActive(three));
        keys("alt+x");
        ASSERT_TRUE(run.endsCleanly()) << "Alt+X ends memoleaf";
    }
    {
        Memoleaf again(dir);
        for (int n : {1, 2, 3})
            EXPECT_FALSE(
                window(noteTitle("Notiz", n, n == 1 ? "Einkaufen" : "Notiz Nummer", "Erstellt am "), 30s)
                    .empty())
                << "Notiz " << n << " is back\n"
                << windowsOnScreen();
        shoot("german-after-restart");
        EXPECT_EQ(leafctl(dir, {"EXIT"}), 0);
        ASSERT_TRUE(again.endsCleanly());
    }
    writeFile(dir.path() / "MEMOLEAF.DLL", "MZ\x90 this is no language library at all");
    Memoleaf english(dir);
    for (int n : {1, 2, 3})
        EXPECT_FALSE(
            window(noteTitle("Note", n, n == 1 ? "Einkaufen" : "Notiz Nummer", "Created "), 30s).empty())
            << "Note " << n << " in English\n"
            << windowsOnScreen();
    shoot("german-damaged-library");
    EXPECT_EQ(leafctl(dir, {"EXIT"}), 0);
    ASSERT_TRUE(english.endsCleanly());
}

} // namespace
