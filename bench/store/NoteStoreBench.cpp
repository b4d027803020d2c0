// Costs of the store with 1 000 notes, on the offscreen window layer (no display's cost):
// saving one note after an edit (its own file only; the profile keys it rewrites are unchanged
// and cost no file write), and loading all stored notes at start-up.
#include "bench/support/OffscreenNotesMain.h"
#include "control/ControlSetup.h"
#include "core/Framework.h"
#include "core/Globals.h"
#include "core/NoteTable.h"
#include "note/NoteWindow.h"
#include "platform/Pm.h"
#include "platform/prf/ProfileService.h"
#include "store/NoteStore.h"
#include "store/Settings.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr LONG kNotes = 1000;

ApplicationObject application;

// Bytes this process has handed to write() so far.
long long bytesWritten() {
    std::ifstream io("/proc/self/io");
    std::string key;
    long long value = 0;
    while (io >> key >> value)
        if (key == "wchar:") return value;
    return 0;
}

// A program directory with 1 000 stored notes: each its keys and its text file.
class StoredNotes {
public:
    StoredNotes() {
        std::string pattern = (std::filesystem::temp_directory_path() / "store-bench-XXXXXX").string();
        dir_ = ::mkdtemp(pattern.data());
        ProgramDirectory = dir_.string() + "/";
        Profile = PrfOpenProfile(AnchorBlock, (ProgramDirectory + "MEMOLEAF.INI").c_str());
        for (LONG n = 1; n <= kNotes; ++n) {
            const std::string app = "NOTE" + std::to_string(n);
            PrfWriteProfileString(Profile, app.c_str(), "CreationDate", "12/20/2026");
            PrfWriteProfileString(Profile, app.c_str(), "WordWrap", "YES");
            PrfWriteProfileString(Profile, app.c_str(), "ShowState", "YES");
            std::ofstream(dir_ / app, std::ios::binary)
                << "Note " << n << "\r\n- a few lines\r\n- of text\r\n";
        }
        MaxNoteNumber = kNotes;
        StoreMaxNoteNumber();
        PrfFlushProfile(Profile);
    }
    ~StoredNotes() {
        disposeAll();
        PrfCloseProfile(Profile);
        std::filesystem::remove_all(dir_);
    }
    StoredNotes(const StoredNotes&) = delete;
    StoredNotes& operator=(const StoredNotes&) = delete;

    // Without saving them: what is stored stays as it is.
    static void disposeAll() {
        NotesLoaded = false;
        for (LONG n = 1; n <= MaxNoteNumber; ++n)
            DisposeObject(GetNote(n));
        const LONG bound = MaxNoteNumber;
        Notes.reset();
        MaxNoteNumber = bound;
        NotesLoaded = true;
    }

private:
    std::filesystem::path dir_;
};

void BM_SaveOneNoteOf1000(benchmark::State& state) {
    StoredNotes stored;
    LoadAllNotes();
    NoteRecord* note = GetNote(kNotes / 2);
    SaveNote(*note);
    const std::uint64_t profileWritesBefore = prf::ProfileService::instance().fileWrites(Profile);
    const long long before = bytesWritten();
    for (auto _ : state) {
        WinSendMsg(note->EditWindow, MLM_INSERT, MPFROMP("x"), 0);
        SaveNote(*note);
    }
    PrfFlushProfile(Profile);
    const double saves = static_cast<double>(state.iterations());
    state.counters["bytes_written_per_save"] = static_cast<double>(bytesWritten() - before) / saves;
    state.counters["profile_file_writes_per_save"] =
        static_cast<double>(prf::ProfileService::instance().fileWrites(Profile) - profileWritesBefore) /
        saves;
}
BENCHMARK(BM_SaveOneNoteOf1000)->Unit(benchmark::kMicrosecond);

void BM_LoadAllNotesOf1000(benchmark::State& state) {
    StoredNotes stored;
    for (auto _ : state) {
        state.PauseTiming();
        StoredNotes::disposeAll();
        state.ResumeTiming();
        LoadAllNotes();
    }
    state.counters["notes"] = static_cast<double>(NoteCount);
}
BENCHMARK(BM_LoadAllNotesOf1000)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    return RunOffscreenNoteBenchmarks(argc, argv, application);
}
