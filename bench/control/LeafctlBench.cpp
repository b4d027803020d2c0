// What one scripted request costs: a whole leafctl process beside the cheapest process there is
// (/bin/true), started and reaped the same way, and the exchange alone, against a real memoleaf
// running in a temporary program directory (offscreen).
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
