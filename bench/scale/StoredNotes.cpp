// memoleaf-bench-notes DIR N [--program-dir BIN]: writes N stored notes into DIR as memoleaf keeps
// them: the profile MEMOLEAF.INI with the global "Memoleaf" application (the notes list closed)
// and one application per note, and the text files NOTE1 ... NOTEn (CR LF). Every note is 320x180 (a sixth of
// a 1920x1080 desktop), shown, at its own place on a staggered grid. With --program-dir, memoleaf and leafctl
// are copied beside them, so that DIR is a program directory of its own.
#include "platform/prf/Prf.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int kDesktopWidth = 1920, kDesktopHeight = 1080;
constexpr int kNoteWidth = kDesktopWidth / 6, kNoteHeight = kDesktopHeight / 6;
constexpr int kMaxNotes = 9999;

// The peers' grid: 72 columns by 48 rows, then four layers shifted a little.
void gridPlace(int index, int& left, int& top) {
    const int cols = 72, rows = 48;
    const int stepX = (kDesktopWidth - kNoteWidth - 20) / cols;
    const int stepY = (kDesktopHeight - kNoteHeight - 20) / rows;
    const int cell = index % (cols * rows), layer = (index / (cols * rows)) % 4;
    left = 10 + (cell % cols) * stepX + layer * 5;
    top = 10 + (cell / cols) * stepY + layer * 4;
}

void putLong(std::uint8_t* at, std::int32_t value) {
    const auto u = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<std::uint8_t>(u >> (8 * i));
}

// The 36-byte window position record: flags, cy, cx, y (bottom edge, from below), x, then unused.
void writeNotePos(HINI hini, const std::string& app, int index) {
    int left = 0, top = 0;
    gridPlace(index, left, top);
    std::uint8_t swp[36] = {};
    putLong(swp + 4, kNoteHeight);
    putLong(swp + 8, kNoteWidth);
    putLong(swp + 12, kDesktopHeight - top - kNoteHeight);
    putLong(swp + 16, left);
    PrfWriteProfileData(hini, app.c_str(), "NotePos", swp, sizeof swp);
}

void writeNote(HINI hini, const std::filesystem::path& dir, int number) {
    const std::string app = "NOTE" + std::to_string(number);
    PrfWriteProfileString(hini, app.c_str(), "CreationDate", "12/20/2026");
    PrfWriteProfileString(hini, app.c_str(), "WordWrap", "YES");
    PrfWriteProfileString(hini, app.c_str(), "TitleBar", "YES");
    PrfWriteProfileString(hini, app.c_str(), "ShowState", "YES");
    writeNotePos(hini, app, number - 1);
    std::ofstream text(dir / app, std::ios::binary);
    text << "Note " << number << "\r\n- a few lines\r\n- of text\r\n";
}

bool copyProgram(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code ec;
    for (const char* name : {"memoleaf", "leafctl"}) {
        std::filesystem::copy_file(from / name, to / name, std::filesystem::copy_options::overwrite_existing,
                                   ec);
        if (ec) {
            std::fprintf(stderr, "memoleaf-bench-notes: cannot copy %s: %s\n", name, ec.message().c_str());
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && !(argc == 5 && std::strcmp(argv[3], "--program-dir") == 0)) {
        std::fprintf(stderr, "usage: %s DIR N [--program-dir BIN]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path dir = argv[1];
    const int count = std::atoi(argv[2]);
    if (count < 0 || count > kMaxNotes) {
        std::fprintf(stderr, "memoleaf-bench-notes: N must be 0 to %d\n", kMaxNotes);
        return 2;
    }
    std::filesystem::create_directories(dir);
    if (argc == 5 && !copyProgram(argv[4], dir)) return 1;
    const HINI hini = PrfOpenProfile(NULLHANDLE, (dir / "MEMOLEAF.INI").c_str());
    if (hini == NULLHANDLE) {
        std::fprintf(stderr, "memoleaf-bench-notes: cannot open %s\n", (dir / "MEMOLEAF.INI").c_str());
        return 1;
    }
    std::uint8_t maxNote[4];
    putLong(maxNote, count);
    PrfWriteProfileData(hini, "Memoleaf", "MaxNoteNumber", maxNote, sizeof maxNote);
    // Only the notes are on the screen, so that Hide All leaves no window of the program mapped.
    PrfWriteProfileString(hini, "Memoleaf", "NotesList", "NO");
    for (int n = 1; n <= count; ++n)
        writeNote(hini, dir, n);
    return PrfCloseProfile(hini) ? 0 : 1;
}
