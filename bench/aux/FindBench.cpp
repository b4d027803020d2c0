// The search of the find dialog over 9 999 notes of 1 KiB each, the text found in three of them:
// the loop of edit-control searches alone, with and without case, as Find and as Find Next. One
// frame is 16 ms. Run build/bench/aux/find_bench by hand.
#include "aux/FindDialog.h"
#include "control/ControlSetup.h"
#include "core/Framework.h"
#include "core/Globals.h"
#include "core/NoteTable.h"
#include "note/NoteWindow.h"
#include "platform/Pm.h"
#include "store/Settings.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

namespace {

constexpr LONG Notes = NoteNumberLimit;
constexpr std::size_t TextSize = 1024;
constexpr LONG Hits[] = {17, 5000, 9998};

// Words of ordinary text, so that the first letter of the search text is common.
std::string noteText(std::mt19937& random) {
    static const char* const words[] = {"the",  "note", "meeting", "Monday", "call",   "buy",
                                        "milk", "and",  "über",    "Größe",  "report", "send",
                                        "to",   "Anna", "review",  "plan"};
    std::string text;
    while (text.size() < TextSize) {
        text += words[random() % std::size(words)];
        text += random() % 9 == 0 ? '\n' : ' ';
    }
    text.resize(TextSize);
    return text;
}

class ManyNotes {
public:
    ManyNotes() {
        application_.Init();
        CreatePrivateSemaphores();
        directory_ =
            std::filesystem::temp_directory_path() / ("memoleaf-find-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(directory_);
        ProgramDirectory = directory_.string() + "/";
        Profile = PrfOpenProfile(AnchorBlock, (ProgramDirectory + "MEMOLEAF.INI").c_str());
        // Nothing is saved while the notes are built or searched, and no Window List entry is
        // renewed for each note.
        NotesLoaded = false;
        NotesInWindowList = false;
        std::mt19937 random(1);
        for (LONG n = 1; n <= Notes; ++n) {
            const NoteRecord* note = MakeObject<NoteWindow>(n);
            std::string text = noteText(random);
            if (std::find(std::begin(Hits), std::end(Hits), n) != std::end(Hits))
                text.replace(500, 9, "Quarterly");
            WinSendMsg(note->EditWindow, MLM_INSERT, MPFROMP(text.c_str()), 0);
        }
    }
    ~ManyNotes() {
        for (LONG n = 1; n <= MaxNoteNumber; ++n)
            DisposeObject(GetNote(n));
        PrfCloseProfile(Profile);
        std::filesystem::remove_all(directory_);
    }
    ManyNotes(const ManyNotes&) = delete;
    ManyNotes& operator=(const ManyNotes&) = delete;

private:
    ApplicationObject application_;
    std::filesystem::path directory_;
};

ManyNotes& notes() {
    static ManyNotes built;
    return built;
}

void Search(benchmark::State& state, FindRequest request) {
    notes();
    std::size_t hits = 0;
    for (auto _ : state) {
        hits = SearchNotes(request).size();
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = static_cast<double>(hits);
    state.counters["notes"] = Notes;
}

// The first search after every note was edited: each text is folded anew.
void SearchAfterEdits(benchmark::State& state) {
    notes();
    const FindRequest request{"quarterly", true, true, false};
    std::size_t hits = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (LONG n = 1; n <= Notes; ++n) {
            const HWND editor = GetNote(n)->EditWindow;
            WinSendMsg(editor, MLM_SETSEL, MPFROMLONG(TextSize), MPFROMLONG(TextSize));
            WinSendMsg(editor, MLM_INSERT, MPFROMP("x"), 0);
            WinSendMsg(editor, MLM_DELETE, MPFROMLONG(TextSize), MPFROMLONG(1));
            WinSendMsg(editor, MLM_SETSEL, 0, 0);
        }
        state.ResumeTiming();
        hits = SearchNotes(request).size();
        benchmark::DoNotOptimize(hits);
    }
    state.counters["hits"] = static_cast<double>(hits);
}

BENCHMARK(SearchAfterEdits)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Search, IgnoringCase, FindRequest{"quarterly", true, true, false})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Search, WithCase, FindRequest{"Quarterly", true, false, false})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Search, UmlautIgnoringCase, FindRequest{"ÄPFEL", true, true, false})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Search, NextIgnoringCase, FindRequest{"quarterly", true, true, true})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
