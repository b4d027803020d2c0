// What one scripted request costs: a whole leafctl process, and the exchange alone, against a
// real memoleaf running in a temporary program directory (offscreen).
#include "ProcessHarness.h"

#include "control/LeafctlClient.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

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

void LeafctlNoopProcess(benchmark::State& state) {
    const ProgramDirectory& dir = manager().dir;
    for (auto _ : state) {
        const LeafctlRun run = dir.leafctl({"NOOP"});
        if (!run.finished || run.exitStatus != 0) state.SkipWithError("leafctl NOOP failed");
    }
}
BENCHMARK(LeafctlNoopProcess)->Unit(benchmark::kMillisecond);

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
            if (RunLeafctl(words, directory).exitCode != 0) state.SkipWithError("NOOP failed");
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
