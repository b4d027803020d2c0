// The notes list with 9 999 notes, on the offscreen platform: building the list window and filling
// it with every note's headline (FillNotesList), and opening it until its view is on screen. Both
// must stay under 100 ms, the most that opening the list may add to the program's start.
#include "aux/NoteListWindow.h"
#include "control/ControlSetup.h"
#include "core/Globals.h"
#include "core/NoteTable.h"
#include "note/NoteRecord.h"
#include "platform/Pm.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

ApplicationObject application;

// 9 999 invisible notes, each with a line of text, in a program directory of their own.
void buildNotes() {
    static bool built = false;
    if (built) return;
    built = true;
    application.Init();
    CreatePrivateSemaphores();
    const auto dir = std::filesystem::temp_directory_path() / ("memoleaf-list-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    ProgramDirectory = dir.string() + "/";
    Profile = PrfOpenProfile(AnchorBlock, (ProgramDirectory + "MEMOLEAF.INI").c_str());
    SWP desktop{};
    WinQueryWindowPos(HWND_DESKTOP, &desktop);
    DesktopWidth = desktop.cx;
    DesktopHeight = desktop.cy;
    NotesLoaded = false; // as while the notes are loaded: nothing is saved
    for (LONG n = 1; n <= NoteNumberLimit; ++n) {
        const NoteRecord* note = MakeObject<NoteRecord>(n);
        const std::string text = "text of note " + std::to_string(n);
        WinSendMsg(note->EditWindow, MLM_INSERT, MPFROMP(text.c_str()), 0);
    }
}

void BM_FillNotesList(benchmark::State& state) {
    buildNotes();
    for (auto _ : state) {
        FillNotesList();
        state.PauseTiming();
        DisposeNotesList();
        state.ResumeTiming();
    }
    state.counters["notes"] = NoteCount;
}
BENCHMARK(BM_FillNotesList)->Unit(benchmark::kMillisecond)->MinTime(2.0);

// Filled and on screen: the view of the frame and of its list box are built and painted.
void BM_OpenNotesList(benchmark::State& state) {
    buildNotes();
    for (auto _ : state) {
        FillNotesList();
        const NoteListWindow* list = TheNoteList();
        WinInvalidateRect(list->FrameWindow, nullptr, TRUE);
        WinUpdateWindow(list->FrameWindow);
        state.PauseTiming();
        DisposeNotesList();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenNotesList)->Unit(benchmark::kMillisecond)->MinTime(2.0);

} // namespace

BENCHMARK_MAIN();
