// The notes list with 1 000 to 9 999 notes, on the offscreen platform: building the list window and
// filling it with every note's headline (FillNotesList), and opening it until its views are
// painted. At 9 999 notes both must stay under 100 ms, the most that opening the list may add to
// the program's start. One keystroke in the filter of the filled list, until the list is painted
// again, must stay under 16 ms (one frame).
#include "aux/NoteListWindow.h"
#include "control/ControlSetup.h"
#include "core/Globals.h"
#include "core/NoteTable.h"
#include "note/NoteWindow.h"
#include "platform/Pm.h"
#include "store/Settings.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

ApplicationObject application;

void start() {
    application.Init();
    CreatePrivateSemaphores();
    const auto dir =
        std::filesystem::temp_directory_path() / ("memoleaf-list-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    ProgramDirectory = dir.string() + "/";
    Profile = PrfOpenProfile(AnchorBlock, (ProgramDirectory + "MEMOLEAF.INI").c_str());
    SWP desktop{};
    WinQueryWindowPos(HWND_DESKTOP, &desktop);
    DesktopWidth = desktop.cx;
    DesktopHeight = desktop.cy;
    NotesLoaded = false;       // as while the notes are loaded: nothing is saved
    NotesInWindowList = false; // the launchers are not what is measured
}

// Invisible notes 1 to n, each with a line of text.
void buildNotes(LONG n) {
    if (!MessageQueue) start();
    for (LONG k = NoteCount + 1; k <= n; ++k) {
        const NoteRecord* note = MakeObject<NoteWindow>(k);
        const std::string text = "text of note " + std::to_string(k);
        WinSendMsg(note->EditWindow, MLM_INSERT, MPFROMP(text.c_str()), 0);
    }
}

void BM_FillNotesList(benchmark::State& state) {
    buildNotes(static_cast<LONG>(state.range(0)));
    for (auto _ : state) {
        FillNotesList();
        state.PauseTiming();
        DisposeNotesList();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FillNotesList)->Arg(1000)->Arg(3000)->Arg(NoteNumberLimit)->Unit(benchmark::kMillisecond);

// Filled and on screen: the views of the frame and of its list box are built and painted.
void BM_OpenNotesList(benchmark::State& state) {
    buildNotes(static_cast<LONG>(state.range(0)));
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
BENCHMARK(BM_OpenNotesList)->Arg(NoteNumberLimit)->Unit(benchmark::kMillisecond);

// Filled, on screen and filtered by "note 1"; a keystroke is then painted.
void keystroke(benchmark::State& state, const char* before, const char* typed) {
    buildNotes(NoteNumberLimit);
    FillNotesList();
    NoteListWindow* list = TheNoteList();
    WinShowWindow(list->FrameWindow, TRUE);
    list->SetFilter("note 1"); // every note's text is read once, before the first keystroke
    WinUpdateWindow(list->FrameWindow);
    for (auto _ : state) {
        state.PauseTiming();
        list->SetFilter(before);
        WinUpdateWindow(list->FrameWindow);
        state.ResumeTiming();
        list->SetFilter(typed);
        WinUpdateWindow(list->FrameWindow);
    }
    state.counters["shown"] = static_cast<double>(list->ShownNotes().size());
    DisposeNotesList();
}

// "note 1" (1 111 lines shown) becomes "note 12" (111 shown).
void BM_FilterNarrowed(benchmark::State& state) {
    keystroke(state, "note 1", "note 12");
}
BENCHMARK(BM_FilterNarrowed)->Unit(benchmark::kMillisecond);

// "note 12" becomes "note 1": each line is matched again.
void BM_FilterWidened(benchmark::State& state) {
    keystroke(state, "note 12", "note 1");
}
BENCHMARK(BM_FilterWidened)->Unit(benchmark::kMillisecond);

// Escape: every line shows again.
void BM_FilterCleared(benchmark::State& state) {
    keystroke(state, "note 12", "");
}
BENCHMARK(BM_FilterCleared)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
