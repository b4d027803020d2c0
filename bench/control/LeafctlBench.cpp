// What one scripted request costs: a whole leafctl process beside the cheapest process there is
// (/bin/true), started and reaped the same way, and the exchange alone, against a real memoleaf
// running in a temporary program directory (offscreen), with one note and with a thousand.
#include "ProcessHarness.h"

#include "control/LeafctlClient.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <memory>

extern char** environ;

namespace {

struct RunningManager {
    ProgramDirectory dir;
    pid_t pid = dir.startReady();
    ~RunningManager() { KillAndReap(pid); }
};

RunningManager& manager() {
    static auto instance = std::make_unique<RunningManager>();
    return *instance;
}

constexpr int LoadedNotes = 1000;
constexpr const char* MeasuredNote = "500";

// A manager with a thousand notes with text, made through the exchange.
RunningManager& manager1000() {
    static auto instance = [] {
        auto running = std::make_unique<RunningManager>();
        const std::string directory = running->dir.path().string() + "/";
        for (int n = 1; n <= LoadedNotes; ++n) {
            if (n > 1) RunLeafctl(std::vector<std::string>{"CREATE"}, directory, "/");
            RunLeafctl(std::vector<std::string>{"APPENDTEXT", std::to_string(n), "note " + std::to_string(n)},
                       directory, "/");
        }
        RunLeafctl(std::vector<std::string>{"DISPLAY", MeasuredNote}, directory, "/");
        return running;
    }();
    return *instance;
}

// Starts the program with its output thrown away and returns its exit status, -1 if it cannot run.
int runProcess(const std::string& program, std::vector<std::string> args) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (rc != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

void TrueProcess(benchmark::State& state) {
    for (auto _ : state)
        if (runProcess("/bin/true", {}) != 0) state.SkipWithError("/bin/true failed");
}
BENCHMARK(TrueProcess)->Unit(benchmark::kMicrosecond);

void LeafctlNoopProcess(benchmark::State& state) {
    const std::string leafctl = (manager().dir.path() / "leafctl").string();
    for (auto _ : state)
        if (runProcess(leafctl, {"NOOP"}) != 0) state.SkipWithError("leafctl NOOP failed");
}
BENCHMARK(LeafctlNoopProcess)->Unit(benchmark::kMicrosecond);

void GetPosXWith1000Notes(benchmark::State& state) {
    const std::string leafctl = (manager1000().dir.path() / "leafctl").string();
    for (auto _ : state)
        if (runProcess(leafctl, {"GETPOSX", MeasuredNote}) < 0) state.SkipWithError("leafctl GETPOSX failed");
}
BENCHMARK(GetPosXWith1000Notes)->Unit(benchmark::kMicrosecond);

void ShowWith1000Notes(benchmark::State& state) {
    const std::string leafctl = (manager1000().dir.path() / "leafctl").string();
    for (auto _ : state)
        if (runProcess(leafctl, {"SHOW", MeasuredNote}) != 0) state.SkipWithError("leafctl SHOW failed");
}
BENCHMARK(ShowWith1000Notes)->Unit(benchmark::kMicrosecond);

// Two leafctl runs: a new note and its first text; the note is deleted again outside the timing.
void CreateAndAppendWith1000Notes(benchmark::State& state) {
    RunningManager& running = manager1000();
    const std::string leafctl = (running.dir.path() / "leafctl").string();
    const std::string directory = running.dir.path().string() + "/";
    const std::string number = std::to_string(LoadedNotes + 1);
    for (auto _ : state) {
        if (runProcess(leafctl, {"CREATE", number}) != ((LoadedNotes + 1) & 0xFF) ||
            runProcess(leafctl, {"APPENDTEXT", number, "a new note"}) != ((LoadedNotes + 1) & 0xFF))
            state.SkipWithError("CREATE or APPENDTEXT failed");
        state.PauseTiming();
        RunLeafctl(std::vector<std::string>{"DELETE", number}, directory, "/");
        state.ResumeTiming();
    }
}
BENCHMARK(CreateAndAppendWith1000Notes)->Unit(benchmark::kMillisecond);

void ThousandProcessesInARow(benchmark::State& state) {
    const ProgramDirectory& dir = manager().dir;
    for (auto _ : state)
        for (int i = 0; i < 1000; ++i)
            if (dir.leafctl({"GETDESKTOPX"}).exitStatus < 0)
                state.SkipWithError("leafctl GETDESKTOPX failed");
}
BENCHMARK(ThousandProcessesInARow)->Unit(benchmark::kMillisecond)->Iterations(3);

void ThousandExchangesInARow(benchmark::State& state) {
    const std::string directory = manager().dir.path().string() + "/";
    const std::vector<std::string> words = {"NOOP"};
    for (auto _ : state)
        for (int i = 0; i < 1000; ++i)
            if (RunLeafctl(words, directory, "/").exitCode != 0) state.SkipWithError("NOOP failed");
}
BENCHMARK(ThousandExchangesInARow)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Run from the build tree without CTest: take the programs from this build's program directory.
    setenv("MEMOLEAF_PROGRAM_DIR", MEMOLEAF_BENCH_PROGRAM_DIR, 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
