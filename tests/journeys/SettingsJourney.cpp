// Settings: the storage switched to the profile and back while a note holds more than the
// profile's 32 767 bytes (its full text is kept in a file of its own and the user told), the notes
// list switched off and on, and a font and a colour dropped from the palette program on the
// dialog's samples: every note follows, and a restart keeps all of it.
#include "Journey.h"

#include "platform/prf/Prf.h"

namespace {

using namespace journey;

std::string longText() {
    std::string text;
    for (int i = 0; text.size() < 40000; ++i)
        text += "line " + std::to_string(i) + " of a long note\r\n";
    return text;
}

std::string profileString(const fs::path& dir, const char* key) {
    const HINI ini = PrfOpenProfile(NULLHANDLE, (dir / "MEMOLEAF.INI").c_str());
    char value[256] = {};
    ULONG size = sizeof value;
    PrfQueryProfileData(ini, "Memoleaf", key, value, &size);
    PrfCloseProfile(ini);
    return std::string(value, size);
}

// The settings dialog, opened from a note's pop-up menu, and the place of a point given in its
// dialog units (x from the left, y from the bottom).
class SettingsDialog {
public:
    explicit SettingsDialog(const Geometry& note) {
        EXPECT_TRUE(opensMenu("mousemove " + std::to_string(note.x + note.w / 2) + " " +
                              std::to_string(note.y + note.h / 2) + " click 3"))
            << "the pop-up menu opens";
        EXPECT_TRUE(opensMenu("key m")) << "the Memoleaf submenu opens";
        keys("s");
        id_ = window("^Memoleaf Settings$");
        if (!id_.empty()) at_ = geometry(id_);
    }
    bool open() const { return !id_.empty(); }
    int x(int units) const { return at_.x + static_cast<int>(units * at_.w / 321.0); }
    int y(int units) const { return at_.y + at_.h - static_cast<int>(units * (at_.h - 20) / 205.0); }
    void clickAt(int ux, int uy) const { click(x(ux), y(uy)); }
    bool ok() const {
        commandOutput("xdotool windowactivate --sync " + id_ + " key Return");
        return gone("^Memoleaf Settings$");
    }

private:
    std::string id_;
    Geometry at_;
};

// A message box with this title is answered with its first button.
void answer(const std::string& title) {
    const std::string box = window("^" + title + "$");
    ASSERT_FALSE(box.empty()) << title << " asks\n" << windowsOnScreen();
    shoot("settings-" + std::string(title == "Warning" ? "warning" : "storage"));
    commandOutput("xdotool windowactivate --sync " + box + " key Return");
    EXPECT_TRUE(gone("^" + title + "$"));
}

testing::AssertionResult green(const std::string& id) {
    const Geometry g = geometry(id);
    std::string now;
    if (EventuallyOnScreen([&] {
            now = pixel(shoot("settings-colours"), g.x + g.w / 2, g.y + g.h - 12);
            return now.find("(0,255,0)") != std::string::npos;
        }))
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "window " << id << " shows " << now;
}

// The one note of a fresh start is empty: the switch stores nothing of it, and the rebuild must
// still leave a note on the screen.
TEST(Journey, SwitchingTheStoreWithOnlyAnEmptyNoteLeavesOneOnTheScreen) {
    Tray tray;
    ProgramDirectory dir;
    Memoleaf run(dir);
    const std::string note = window("^Note 1( |$)", 30s);
    ASSERT_FALSE(note.empty()) << windowsOnScreen();
    {
        const SettingsDialog settings(geometry(note));
        ASSERT_TRUE(settings.open()) << windowsOnScreen();
        settings.clickAt(167, 115);
        ASSERT_TRUE(settings.ok());
    }
    answer("Warning");
    // The profile reaches the disk with its next flush, a moment after the switch.
    EventuallyOnScreen([&] { return profileString(dir.path(), "SaveToIni") == std::string("YES") + '\0'; });
    EXPECT_EQ(profileString(dir.path(), "SaveToIni"), std::string("YES") + '\0');
    EXPECT_FALSE(window("^Note [0-9]+( |$)", 10s).empty()) << "a note is left\n" << windowsOnScreen();
    EXPECT_EQ(leafctl(dir, {"EXIT"}), 0);
    EXPECT_TRUE(run.endsCleanly());
}

TEST(Journey, StorageNotesListFontAndColourSettingsReachEveryNoteAndSurviveARestart) {
    Tray tray;
    ProgramDirectory dir;
    const std::string full = longText();
    const fs::path source = dir.path().parent_path() / "long.txt";
    writeFile(source, full);
    std::string ids[3];
    {
        Memoleaf run(dir);
        ASSERT_FALSE(window("^Note 1( |$)", 30s).empty()) << windowsOnScreen();
        ASSERT_EQ(leafctl(dir, {"APPENDTEXT", "1", "a short note"}), 1);
        ASSERT_EQ(leafctl(dir, {"CREATE", "2"}), 2);
        ASSERT_EQ(leafctl(dir, {"LOAD", "2", source.string()}), 2);
        ASSERT_EQ(leafctl(dir, {"CREATE", "3"}), 3);
        ASSERT_EQ(leafctl(dir, {"APPENDTEXT", "3", "the third note"}), 3);
        for (int n = 1; n <= 3; ++n) {
            ASSERT_EQ(
                leafctl(dir, {"SETPOSXY", std::to_string(n), std::to_string(100 + 300 * (n - 1)), "600"}), 0);
            ASSERT_EQ(leafctl(dir, {"SHOW", std::to_string(n)}), 0);
            ids[n - 1] = window("^Note " + std::to_string(n) + " - ");
            ASSERT_FALSE(ids[n - 1].empty()) << windowsOnScreen();
        }
        EXPECT_TRUE(EventuallyOnScreen([&] { return readFile(dir.path() / "NOTE2") == full; }));

        // To the profile: the long note's full text stays in NOTE2.full, and the user is told.
        {
            const SettingsDialog settings(geometry(ids[0]));
            ASSERT_TRUE(settings.open()) << windowsOnScreen();
            settings.clickAt(167, 115);
            shoot("settings-store-in-profile");
            ASSERT_TRUE(settings.ok());
        }
        answer("Warning");
        answer("Memoleaf - Storage");
        EXPECT_EQ(readFile(dir.path() / "NOTE2.full"), full);
        EXPECT_TRUE(EventuallyOnScreen([&] { return !fs::exists(dir.path() / "NOTE1"); }))
            << "the texts left their files";
        EXPECT_EQ(profileString(dir.path(), "SaveToIni"), std::string("YES") + '\0');
        for (int n = 1; n <= 3; ++n) {
            ids[n - 1] = window("^Note " + std::to_string(n) + " - ");
            ASSERT_FALSE(ids[n - 1].empty()) << "note " << n << " is rebuilt\n" << windowsOnScreen();
        }
        // And back to the files.
        {
            const SettingsDialog settings(geometry(ids[0]));
            ASSERT_TRUE(settings.open()) << windowsOnScreen();
            settings.clickAt(167, 115);
            ASSERT_TRUE(settings.ok());
        }
        EXPECT_TRUE(EventuallyOnScreen([&] { return readFile(dir.path() / "NOTE1") == "a short note"; }));
        EXPECT_TRUE(EventuallyOnScreen([&] { return readFile(dir.path() / "NOTE3") == "the third note"; }));
        EXPECT_EQ(readFile(dir.path() / "NOTE2"), full.substr(0, readFile(dir.path() / "NOTE2").size()))
            << "the profile's part of the long note";
        EXPECT_EQ(readFile(dir.path() / "NOTE2.full"), full) << "the full text is still kept";
        for (int n = 1; n <= 3; ++n) {
            ids[n - 1] = window("^Note " + std::to_string(n) + " - ");
            ASSERT_FALSE(ids[n - 1].empty()) << windowsOnScreen();
        }

        // The notes list off and on again.
        ASSERT_FALSE(window("^Memoleaf - Notes List$").empty()) << windowsOnScreen();
        for (bool on : {false, true}) {
            const SettingsDialog settings(geometry(ids[0]));
            ASSERT_TRUE(settings.open()) << windowsOnScreen();
            settings.clickAt(167, 155);
            ASSERT_TRUE(settings.ok());
            if (on)
                EXPECT_FALSE(window("^Memoleaf - Notes List$").empty()) << "the list is back\n"
                                                                        << windowsOnScreen();
            else
                EXPECT_TRUE(gone("^Memoleaf - Notes List$")) << "the list is switched off";
        }

        // A font and a colour from the palette program, dropped on the samples.
        {
            TestProcess palettes({std::string(std::getenv("MEMOLEAF_PROGRAM_DIR")) + "/memoleaf-palette"});
            const std::string fontsId = window("^Font Palette$"), coloursId = window("^Color Palette$");
            ASSERT_FALSE(fontsId.empty() || coloursId.empty()) << windowsOnScreen();
            const Geometry fonts = geometry(fontsId), colours = geometry(coloursId);
            const SettingsDialog settings(geometry(ids[0]));
            ASSERT_TRUE(settings.open()) << windowsOnScreen();
            ASSERT_TRUE(dragWithPointer(1, fonts.x + fonts.w / 2, fonts.y + fonts.h - 40, settings.x(76),
                                        settings.y(180)));
            // Cell 11 of the grid, row 2 and column 4, is pure green.
            ASSERT_TRUE(dragWithPointer(1, colours.x + (colours.w - 292) / 2 + 20 + 3 * 36,
                                        colours.y + 11 + 20 + 36, settings.x(76), settings.y(119)));
            shoot("settings-samples");
            ASSERT_TRUE(settings.ok());
        }
        for (const std::string& id : ids)
            EXPECT_TRUE(green(id));
        EXPECT_EQ(leafctl(dir, {"EXIT"}), 0);
        ASSERT_TRUE(run.endsCleanly());
    }
    EXPECT_EQ(profileString(dir.path(), "StandardFont"), std::string("10.Helv") + '\0');
    EXPECT_EQ(profileString(dir.path(), "SaveToIni"), std::string("NO") + '\0');

    Memoleaf again(dir);
    EXPECT_FALSE(window("^Memoleaf - Notes List$", 30s).empty()) << windowsOnScreen();
    for (int n = 1; n <= 3; ++n) {
        const std::string id = window("^Note " + std::to_string(n) + " - ", 30s);
        ASSERT_FALSE(id.empty()) << "note " << n << " is back\n" << windowsOnScreen();
        EXPECT_TRUE(green(id)) << "note " << n << " kept the colour";
    }
    EXPECT_EQ(readFile(dir.path() / "NOTE1"), "a short note");
    EXPECT_EQ(leafctl(dir, {"EXIT"}), 0);
    ASSERT_TRUE(again.endsCleanly());
}

} // namespace
