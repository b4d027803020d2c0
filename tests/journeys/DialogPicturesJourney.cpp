// Pictures of every dialog and message box a user meets, in English and with the German library,
// at the default font and at 125 % (QT_FONT_DPI=120, as a desktop set to a larger font gives it),
// kept as artefacts: About, Confirm Delete, Find and its Not Found, Print, Settings and Last Note
// Closed. Each is reached as a user reaches it, by keys and the pop-up menu.
#include "Journey.h"

namespace {

using namespace journey;

struct Language {
    const char* name;
    bool german;
    const char* note;    // a note's title starts with this
    const char* confirm; // the Confirm Delete box's title after the note's name
    const char* notFound;
    const char* find;
    const char* print;
    const char* settings;
    const char* lastNote;
};

const Language kLanguages[] = {
    {"en", false, "Note", " - Confirm Delete", "Not Found", "Find a Note", "Print Notes", "Memoleaf Settings",
     "Last Note Closed"},
    {"de", true, "Notiz", " - Löschen bestätigen", "Keine Fundstellen", "Notiz suchen", "Notizen ausdrucken",
     "Memoleaf Einstellungen", "Keine Notizen übrig"},
};

// The item of the pop-up menu's "Memoleaf" submenu at this place (0 Settings, 1 Find, 2 Print,
// 3 About), chosen from the keyboard once the menus are open.
void productItem(const Geometry& note, int place) {
    EXPECT_TRUE(opensMenu("mousemove " + std::to_string(note.x + note.w / 2) + " " +
                          std::to_string(note.y + note.h / 2) + " click 3"));
    EXPECT_TRUE(opensMenu("key m"));
    std::string downs;
    for (int i = 0; i < place; ++i)
        downs += " Down";
    keys((downs + " Return").substr(downs.empty() ? 1 : 0));
}

// The window titled exactly so comes up; its picture is kept under the name given.
std::string picture(const std::string& title, const std::string& name) {
    const std::string id = window("^" + title + "$");
    EXPECT_FALSE(id.empty()) << title << " is shown\n" << windowsOnScreen();
    if (!id.empty()) {
        EXPECT_TRUE(screenshotOnceDrawn(id, (artifactDir() / (name + ".png")).string()));
    }
    return id;
}

TEST(Journey, PicturesOfEveryDialogInBothLanguagesAtTwoFontSizes) {
    for (const Language& l : kLanguages) {
        for (const char* dpi : {"", "120"}) {
            const std::string size = *dpi ? "125" : "100";
            SCOPED_TRACE(std::string(l.name) + " at " + size + " %");
            const std::string tag = std::string("-") + l.name + "-" + size;
            ProgramDirectory dir;
            if (l.german) fs::copy_file(MEMOLEAF_GERMAN_LIBRARY, dir.path() / "MEMOLEAF.DLL");
            Memoleaf run(dir, *dpi ? EnvironmentChanges{{"QT_FONT_DPI", dpi}} : EnvironmentChanges{});
            const std::string noteName = std::string(l.note) + " 1";
            const std::string note = window("^" + noteName + "( |$)", 30s);
            ASSERT_FALSE(note.empty()) << windowsOnScreen();
            const Geometry g = geometry(note);
            click(g.x + g.w / 2, g.y + g.h / 2);
            ASSERT_TRUE(becomesActive(note));
            type("a picture");

            productItem(geometry(note), 3);
            picture("About Memoleaf", "dialog-about" + tag);
            keys("Return");
            keys("alt+F4");
            picture(noteName + l.confirm, "dialog-confirm-delete" + tag);
            keys("Escape");
            ASSERT_TRUE(becomesActive(note));

            keys("ctrl+f");
            const std::string find = picture(l.find, "dialog-find" + tag);
            ASSERT_FALSE(find.empty());
            type("nowhere");
            keys("Return");
            picture(l.notFound, "dialog-not-found" + tag);
            keys("Return");
            EXPECT_TRUE(gone("^" + std::string(l.notFound) + "$"));
            keys("Escape");
            EXPECT_TRUE(gone("^" + std::string(l.find) + "$"));

            ASSERT_TRUE(becomesActive(note) || (click(g.x + g.w / 2, g.y + g.h / 2), becomesActive(note)));
            productItem(geometry(note), 2);
            picture(l.print, "dialog-print" + tag);
            keys("Escape");
            EXPECT_TRUE(gone("^" + std::string(l.print) + "$"));
            productItem(geometry(note), 0);
            picture(l.settings, "dialog-settings" + tag);
            keys("Escape");
            EXPECT_TRUE(gone("^" + std::string(l.settings) + "$"));

            ASSERT_TRUE(becomesActive(note) || (click(g.x + g.w / 2, g.y + g.h / 2), becomesActive(note)));
            keys("alt+F4");
            ASSERT_FALSE(window("^" + noteName + l.confirm + "$").empty());
            keys("Return");
            picture(l.lastNote, "dialog-last-note" + tag);
            keys("Return");
            EXPECT_TRUE(run.endsCleanly()) << "Yes: the program ends";
        }
    }
}

// A program directory without memoleaf-palette: choosing a palette from the tray says why
// nothing opens, instead of nothing at all.
TEST(Journey, AMissingPaletteProgramIsReported) {
    Tray tray;
    ProgramDirectory dir;
    ASSERT_FALSE(fs::exists(dir.path() / "memoleaf-palette"));
    Memoleaf run(dir);
    ASSERT_FALSE(window("^Note 1( |$)", 30s).empty()) << windowsOnScreen();
    const Geometry icon = tray.icon();
    ASSERT_GT(icon.w, 0) << "the icon is docked";
    const auto boxes = [] {
        int found = 0;
        for (const std::string& id : windowsMatching("^memoleaf$"))
            found += geometry(id).w > 100;
        return found;
    };
    bool shown = false;
    // A click that comes while the toolkit still closes a menu opens nothing: it is given again.
    for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
        if (!opensMenu("mousemove " + std::to_string(icon.x + icon.w / 2) + " " +
                       std::to_string(icon.y + icon.h / 2) + " click 3"))
            continue;
        keys("c");
        shown = EventuallyOnScreen([&] { return boxes() == 1; }, 10s);
    }
    EXPECT_TRUE(shown) << "the message box is up\n" << windowsOnScreen();
    shoot("dialog-no-palette-en-100");
    keys("Return");
    EXPECT_TRUE(EventuallyOnScreen([&] { return boxes() == 0; }));
    EXPECT_EQ(leafctl(dir, {"EXIT"}), 0);
    EXPECT_TRUE(run.endsCleanly());
}

} // namespace
