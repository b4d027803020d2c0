// A note whose text is one line of 10 MiB with no line break, word wrap off (argument 0) and on
// (1), on the offscreen window layer: the start-up until the note is painted, the first keystroke (which
// builds the editor) and the ones after it, a save after an edit, and the exit's save and disposal. Every
// step is timed until the window thread has nothing left to do, painting included.
#include "bench/support/OffscreenNotesMain.h"
#include "control/ControlSetup.h"
#include "core/Framework.h"
#include "core/Globals.h"
#include "core/NoteTable.h"
#include "note/NoteWindow.h"
#include "platform/Pm.h"
#include "platform/win/Backend.h"
#include "store/NoteStore.h"
#include "store/Settings.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr size_t kTextBytes = 10 * 1024 * 1024;

ApplicationObject application;

// Words and spaces, no line break.
std::string longLine() {
    static const char* const words[] = {"alpha ", "beta ", "gamma ", "delta ", "note ", "leaf "};
    std::string text;
    text.reserve(kTextBytes + 8);
    for (size_t i = 0; text.size() < kTextBytes; ++i)
        text += words[(i * 7 + i / 5) % 6];
    text.resize(kTextBytes);
    return text;
}

// Serves the window thread until it has been idle for a few rounds in a row.
void settle() {
    QMSG m;
    for (int idle = 0; idle < 3;) {
        if (WinPeekMsg(AnchorBlock, &m, NULLHANDLE, 0, 0, PM_REMOVE)) {
            WinDispatchMsg(AnchorBlock, &m);
            idle = 0;
        } else {
            ++idle;
            usleep(1000);
        }
    }
}

void disposeAll() {
    NotesLoaded = false;
    for (LONG n = 1; n <= MaxNoteNumber; ++n)
        DisposeObject(GetNote(n));
    const LONG bound = MaxNoteNumber;
    Notes.reset();
    MaxNoteNumber = bound;
    NotesLoaded = true;
    settle();
}

// A program directory with note 1 stored as that line, shown.
class StoredLongNote {
public:
    explicit StoredLongNote(bool wrap) {
        std::string pattern = (std::filesystem::temp_directory_path() / "long-line-bench-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data());
        ProgramDirectory = dir_.string() + "/";
        Profile = PrfOpenProfile(AnchorBlock, (ProgramDirectory + "MEMOLEAF.INI").c_str());
        PrfWriteProfileString(Profile, "NOTE1", "CreationDate", "12/20/2026");
        PrfWriteProfileString(Profile, "NOTE1", "WordWrap", wrap ? "YES" : "NO");
        PrfWriteProfileString(Profile, "NOTE1", "ShowState", "YES");
        std::ofstream(dir_ / "NOTE1", std::ios::binary) << longLine();
        MaxNoteNumber = 1;
        StoreMaxNoteNumber();
        PrfFlushProfile(Profile);
    }
    ~StoredLongNote() {
        disposeAll();
        PrfCloseProfile(Profile);
        std::filesystem::remove_all(dir_);
    }
    StoredLongNote(const StoredLongNote&) = delete;
    StoredLongNote& operator=(const StoredLongNote&) = delete;

    std::uintmax_t fileSize() const { return std::filesystem::file_size(dir_ / "NOTE1"); }

private:
    std::filesystem::path dir_;
};

NoteRecord& loaded() {
    LoadAllNotes();
    settle();
    return *GetNote(1);
}

void typeKey(const NoteRecord& note) {
    WinQueryBackend()->typeText(note.EditWindow, "x");
    settle();
}

void BM_StartUpUntilPainted(benchmark::State& state) {
    StoredLongNote stored(state.range(0) != 0);
    for (auto _ : state) {
        loaded();
        state.PauseTiming();
        disposeAll();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StartUpUntilPainted)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_FirstKeystroke(benchmark::State& state) {
    StoredLongNote stored(state.range(0) != 0);
    for (auto _ : state) {
        state.PauseTiming();
        NoteRecord& note = loaded();
        state.ResumeTiming();
        typeKey(note);
        state.PauseTiming();
        disposeAll();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstKeystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_NextKeystrokes(benchmark::State& state) {
    StoredLongNote stored(state.range(0) != 0);
    NoteRecord& note = loaded();
    typeKey(note);
    for (auto _ : state)
        typeKey(note);
}
BENCHMARK(BM_NextKeystrokes)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_SaveAfterAKeystroke(benchmark::State& state) {
    StoredLongNote stored(state.range(0) != 0);
    NoteRecord& note = loaded();
    for (auto _ : state) {
        state.PauseTiming();
        typeKey(note);
        state.ResumeTiming();
        SaveNote(note);
    }
    state.counters["bytes_added"] = static_cast<double>(stored.fileSize() - kTextBytes);
}
BENCHMARK(BM_SaveAfterAKeystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// What the exit does with the note after an edit: its last save, then its windows go.
void BM_ExitAfterAKeystroke(benchmark::State& state) {
    StoredLongNote stored(state.range(0) != 0);
    for (auto _ : state) {
        state.PauseTiming();
        NoteRecord& note = loaded();
        typeKey(note);
        state.ResumeTiming();
        SaveNoteForDisposal(note);
        disposeAll();
    }
}
BENCHMARK(BM_ExitAfterAKeystroke)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv) {
    return RunOffscreenNoteBenchmarks(argc, argv, application);
}
