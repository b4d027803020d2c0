// A program directory copied from OS/2: a profile in OS/2's binary format (made here with the
// profile calls) and note texts in code page 850 with CR LF. Every note opens where OS/2 had it
// (OS/2 counts y from the bottom of the screen), with its title bar setting, colour and visibility;
// the texts read as code page 850, and a restart brings the same notes back.
#include "Journey.h"

#include "platform/prf/Prf.h"

#include <array>

namespace {

using namespace journey;

struct Os2Note {
    int number;
    std::string text; // code page 850, CR LF
    int x, y, cx, cy; // OS/2 desktop coordinates: y is the bottom edge, from the bottom
    bool titleBar, shown;
    std::array<unsigned char, 3> back; // blue, green, red
};

const int ScreenHeight = 1024;

const Os2Note Notes[] = {
    {1,
     "Gr\x81\xE1"
     "e aus Stuttgart\r\nZeile 2 \x84\x94\x81",
     100,
     700,
     260,
     180,
     true,
     true,
     {0x8C, 0xFF, 0xFF}},
    {2, "Einkauf:\r\n- K\x84se\r\n- Br\x94tchen", 500, 500, 300, 200, false, true, {0xFF, 0xE0, 0xC0}},
    {4, "versteckt", 800, 300, 220, 150, true, false, {0x8C, 0xFF, 0xFF}},
};

// The titles in UTF-8: the headline, or the creation date while the note has the focus.
const char* Titles[] = {"^Note 1 - (\"Grüße aus Stuttgart  Zeile 2 äöü\"|Created 5.3.1998)$",
                        "^Note 2 - (\"Einkauf:  - Käse  - Brötchen\"|Created 5.3.1998)$"};

void writePosition(HINI ini, const char* app, const char* key, int x, int y, int cx, int cy) {
    const LONG swp[9] = {0x0B, cy, cx, y, x, 3, 0x123, 0, 0};
    PrfWriteProfileData(ini, app, key, swp, sizeof swp);
}

void copyFromOs2(const fs::path& dir) {
    const HINI ini = PrfOpenProfile(NULLHANDLE, (dir / "MEMOLEAF.INI").c_str());
    const LONG bound = 4;
    PrfWriteProfileData(ini, "Memoleaf", "MaxNoteNumber", &bound, sizeof bound);
    PrfWriteProfileString(ini, "Memoleaf", "SaveToIni", "NO");
    PrfWriteProfileString(ini, "Memoleaf", "NotesList", "NO");
    writePosition(ini, "Memoleaf", "FirstPos", 40, 40, 200, 150);
    for (const Os2Note& note : Notes) {
        const std::string app = "NOTE" + std::to_string(note.number);
        PrfWriteProfileString(ini, app.c_str(), "CreationDate", "5.3.1998");
        PrfWriteProfileString(ini, app.c_str(), "WordWrap", "YES");
        PrfWriteProfileString(ini, app.c_str(), "TitleBar", note.titleBar ? "YES" : "NO");
        PrfWriteProfileString(ini, app.c_str(), "ShowState", note.shown ? "YES" : "NO");
        writePosition(ini, app.c_str(), "NotePos", note.x, note.y, note.cx, note.cy);
        if (note.back != std::array<unsigned char, 3>{0x8C, 0xFF, 0xFF})
            PrfWriteProfileData(ini, app.c_str(), "Color", note.back.data(), 3);
        writeFile(dir / app, note.text);
    }
    PrfCloseProfile(ini);
}

// The X place of an OS/2 position.
Geometry onX(const Os2Note& note) {
    return {note.x, ScreenHeight - note.y - note.cy, note.cx, note.cy};
}

// Waits for the shown notes 1 and 2 at their OS/2 places; note 4 stays hidden.
void expectTheOs2Desktop(const ProgramDirectory& dir, const std::string& shot) {
    for (int i : {0, 1}) {
        const std::string id = window(Titles[i], 30s);
        ASSERT_FALSE(id.empty()) << Titles[i] << " is on the screen\n" << windowsOnScreen();
        Geometry now;
        EXPECT_TRUE(EventuallyOnScreen([&] { return (now = geometry(id)) == onX(Notes[i]); }))
            << Titles[i] << " at " << now << ", not " << onX(Notes[i]);
    }
    EXPECT_TRUE(windowsMatching("^Note 4").empty()) << "note 4 was hidden on OS/2";
    EXPECT_EQ(leafctl(dir, {"EXIST", "4"}), 4);
    EXPECT_EQ(leafctl(dir, {"EXIST", "3"}), 0);
    const fs::path picture = shoot(shot);
    const Geometry one = onX(Notes[0]), two = onX(Notes[1]);
    EXPECT_NE(pixel(picture, one.x + one.w - 20, one.y + one.h - 20).find("srgb(255,255,140)"),
              std::string::npos)
        << "note 1 in the standard yellow";
    EXPECT_NE(pixel(picture, two.x + two.w - 20, two.y + two.h - 20).find("srgb(192,224,255)"),
              std::string::npos)
        << "note 2 in its own colour";
    EXPECT_NE(pixel(picture, two.x + 60, two.y + 8).find("srgb(192,224,255)"), std::string::npos)
        << "note 2 without its title bar";
}

TEST(Journey, AProgramDirectoryFromOs2OpensWithEveryNote) {
    Tray tray;
    ProgramDirectory dir;
    copyFromOs2(dir.path());
    {
        Memoleaf run(dir);
        expectTheOs2Desktop(dir, "carried-over");
        EXPECT_EQ(leafctl(dir, {"SHOW", "4"}), 0);
        const std::string four = window("^Note 4 - Created 5.3.1998$");
        ASSERT_FALSE(four.empty()) << "SHOW 4 brings the hidden note with the focus\n" << windowsOnScreen();
        EXPECT_EQ(geometry(four), onX(Notes[2]));
        shoot("carried-over-note-4-shown");
        EXPECT_EQ(leafctl(dir, {"HIDE", "4"}), 0);
        EXPECT_TRUE(gone("^Note 4"));
        EXPECT_EQ(leafctl(dir, {"EXIT"}), 0);
        ASSERT_TRUE(run.endsCleanly());
    }
    EXPECT_EQ(readFile(dir.path() / "NOTE2"), "Einkauf:\r\n- Käse\r\n- Brötchen") << "written back as UTF-8";
    {
        Memoleaf again(dir);
        expectTheOs2Desktop(dir, "carried-over-after-restart");
        EXPECT_EQ(leafctl(dir, {"EXIT"}), 0);
        ASSERT_TRUE(again.endsCleanly());
    }
    EXPECT_EQ(readFile(dir.path() / "NOTE1"), "Grüße aus Stuttgart\r\nZeile 2 äöü");
    EXPECT_EQ(readFile(dir.path() / "NOTE4"), "versteckt");
}

} // namespace
