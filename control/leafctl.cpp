// leafctl: sends one request to the memoleaf of its program directory and exits with the result.
#include "control/CommandLine.h"
#include "control/LeafctlClient.h"
#include "control/LeafctlCommand.h"
#include "control/ProgramPlace.h"

#include <unistd.h>

#include <cstdio>

namespace {

LeafctlOutcome run(const LeafctlOptions& options) {
    if (!options.problem.empty()) return {LEAFCTL_EXIT_FAILED, {}, FramedMessage(options.problem)};
    const ProgramPlace place = ThisProgramPlace(options.dir);
    if (place.directory.empty()) return {LEAFCTL_EXIT_FAILED, {}, FramedMessage(place.problem)};
    char current[4096] = {};
    const bool haveCurrent = getcwd(current, sizeof current) != nullptr;
    LeafctlOutcome outcome = RunLeafctl(options.words, place.directory, haveCurrent ? current : "");
    if (WantsLeafctlUsage(options.words)) outcome.messages += LeafctlUsage(place.directory);
    return outcome;
}

} // namespace

int main(int argc, char** argv) {
    const LeafctlOptions options = SplitLeafctlOptions(LeafctlWords(argc, argv));
    const LeafctlOutcome outcome = run(options);
    std::fwrite(outcome.output.data(), 1, outcome.output.size(), stdout);
    std::fwrite(outcome.messages.data(), 1, outcome.messages.size(), stderr);
    std::fflush(nullptr);
    // The system keeps the low 8 bits; the whole value is printed for the commands that yield one.
    return outcome.exitCode;
}
