// memoleaf's options as the desktop entry and the shell use them: --dir on both programs, and the
// actions --show-all and --notes-list that reach the memoleaf that runs, or start it.
#include "ProcessHarness.h"

#include "control/LeafctlCommand.h"
#include "platform/prf/Prf.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

namespace {

// Reads one value straight from the profile file. The tests call it after memoleaf has ended, so
// they see what it left behind. A missing key gives "", which is neither YES nor NO, so an absent
// entry fails a comparison with either.
std::string profileString(const fs::path& ini, const char* app, const char* key) {
    const HINI profile = PrfOpenProfile(NULLHANDLE, ini.c_str());
    char value[64] = {};
    PrfQueryProfileString(profile, app, key, "", value, sizeof value);
    PrfCloseProfile(profile);
    return value;
}

void writeProfileString(const fs::path& ini, const char* app, const char* key, const char* value) {
    const HINI profile = PrfOpenProfile(NULLHANDLE, ini.c_str());
    PrfWriteProfileString(profile, app, key, value);
    PrfCloseProfile(profile);
}

// leafctl's exit status carries its answer, for instance 4 for CREATE 4, and lies in 0 to 255, so
// the -1 for a run killed at the time-out matches no expected answer.
int status(const LeafctlRun& run) {
    return run.finished ? run.exitStatus : -1;
}

// Runs memoleaf with the options to its end; its exit status, or -1 when it still ran.
int runToEnd(const ProgramDirectory& dir, const std::vector<std::string>& args) {
    return WaitForExit(dir.startMemoleaf({}, args), 30s).value_or(-1);
}

} // namespace

TEST(StartOptions, DirNamesAnotherSetOfNotesForBothPrograms) {
    ProgramDirectory dir;
    // Neither elsewhere nor set exists yet, so memoleaf has to create both levels; set must end up
    // with owner-only permissions (0700).
    const fs::path other = dir.path().parent_path() / "elsewhere" / "set";
    const pid_t pid = dir.startMemoleaf({}, {"--dir", other.string()});
    // startReady() takes no options, so WAIT is what holds the test until this memoleaf serves.
    EXPECT_EQ(status(dir.leafctl({"--dir", other.string(), "WAIT"}, 20s)), 0);
    // Another spelling of the same directory reaches the same memoleaf.
    EXPECT_EQ(status(dir.leafctl({"--dir=" + (other / ".." / "set/").string(), "CREATE", "4"})), 4);
    EXPECT_EQ(status(dir.leafctl({"--dir", other.string(), "APPENDTEXT", "4", "kept"})), 4);
    const LeafctlRun own = dir.leafctl({"NOOP"});
    // The system passes on only the low 8 bits of an exit status, so the constant is cut to them
    // before the comparison.
    EXPECT_EQ(status(own), LEAFCTL_EXIT_FAILED & 0xFF) << "the copy's own directory has no memoleaf";
    EXPECT_EQ(status(dir.leafctl({"--dir", other.string(), "EXIT"})), 0);
    EXPECT_EQ(WaitForExit(pid, 10s), std::optional<int>(0));
    EXPECT_TRUE(fs::exists(other / "MEMOLEAF.INI"));
    EXPECT_EQ(profileString(other / "MEMOLEAF.INI", "NOTE4", "ShowState"), "NO");
    EXPECT_FALSE(fs::exists(dir.path() / "MEMOLEAF.INI"));
    EXPECT_EQ(fs::status(other).permissions() & fs::perms::all, fs::perms::owner_all);
}

TEST(StartOptions, OptionsNotUnderstoodEndTheStartWithTheUsage) {
    ProgramDirectory dir;
    EXPECT_EQ(runToEnd(dir, {"--bogus"}), 2);
    EXPECT_EQ(runToEnd(dir, {"--dir"}), 2);
    EXPECT_EQ(runToEnd(dir, {"--help"}), 0);
    dir.expectInErrors("memoleaf: unknown option --bogus");
    dir.expectInErrors("memoleaf: --dir needs a directory");
    EXPECT_NE(dir.memoleafErrors().find("Usage: memoleaf [--dir DIR]"), std::string::npos);
    // The refused options and --help all end the program before it creates a profile.
    EXPECT_FALSE(fs::exists(dir.path() / "MEMOLEAF.INI"));
}

TEST(StartOptions, ShowAllReachesTheRunningMemoleaf) {
    ProgramDirectory dir;
    const pid_t pid = dir.startReady();
    ASSERT_EQ(status(dir.leafctl({"CREATE", "2"})), 2);
    ASSERT_EQ(status(dir.leafctl({"APPENDTEXT", "2", "hidden"})), 2);
    EXPECT_EQ(runToEnd(dir, {"--show-all"}), 0);
    // The action is posted: a request after it is served after it.
    EXPECT_EQ(status(dir.leafctl({"NOOP"})), 0);
    EXPECT_EQ(status(dir.leafctl({"EXIT"})), 0);
    EXPECT_EQ(WaitForExit(pid, 10s), std::optional<int>(0));
    // CREATE leaves a note hidden, as the NO for note 4 in the first test shows, so YES here comes
    // from --show-all.
    EXPECT_EQ(profileString(dir.path() / "MEMOLEAF.INI", "NOTE2", "ShowState"), "YES");
    EXPECT_NE(dir.memoleafErrors().find("it showed all notes"), std::string::npos) << dir.memoleafErrors();
}

// The notes list closed (NotesList NO) comes up, from a running memoleaf and from a first start.
TEST(StartOptions, NotesListOpensTheListClosedOrNot) {
    for (const bool running : {true, false}) {
        SCOPED_TRACE(running ? "running" : "first start");
        ProgramDirectory dir;
        const fs::path ini = dir.path() / "MEMOLEAF.INI";
        // Starts from NO, so that YES at the end shows the option took effect.
        writeProfileString(ini, "Memoleaf", "NotesList", "NO");
        pid_t pid = -1;
        if (running) {
            pid = dir.startReady();
            // With a memoleaf running, the second start hands the action over and ends by itself.
            // A first start carries it out and stays, so the other branch waits for an answer
            // instead of an exit.
            EXPECT_EQ(runToEnd(dir, {"--notes-list"}), 0);
        } else {
            pid = dir.startMemoleaf({}, {"--notes-list"});
            EXPECT_EQ(status(dir.leafctl({"WAIT"}, 20s)), 0);
        }
        EXPECT_EQ(status(dir.leafctl({"NOOP"})), 0);
        EXPECT_EQ(status(dir.leafctl({"EXIT"})), 0);
        EXPECT_EQ(WaitForExit(pid, 10s), std::optional<int>(0));
        EXPECT_EQ(profileString(ini, "Memoleaf", "NotesList"), "YES");
        EXPECT_EQ(profileString(ini, "Memoleaf", "NotesListShowState"), "YES");
    }
}

TEST(StartOptions, LeafctlHelpsANewcomerAndKeepsItsExitStatus) {
    ProgramDirectory dir;
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"--help"}}) {
        const LeafctlRun run = dir.leafctl(args);
        // Even --help counts as a failure here, unlike memoleaf --help, which ends with 0. The
        // text goes to standard error, leaving standard output empty.
        EXPECT_EQ(status(run), LEAFCTL_EXIT_FAILED & 0xFF);
        EXPECT_TRUE(run.output.empty());
        const std::string message = FramedMessage(MsgNotRunning);
        // Asserted, because substr below cuts the message off by its length and throws if the text
        // is shorter than that.
        ASSERT_TRUE(run.errors.starts_with(message)) << run.errors;
        const std::string usage = run.errors.substr(message.size());
        EXPECT_TRUE(usage.starts_with("Usage: leafctl [--dir DIR] COMMAND")) << usage;
        EXPECT_NE(usage.find("talks to the memoleaf of " + dir.path().string() + "/\n"), std::string::npos)
            << usage;
    }
    // A command not understood is answered as always, without the usage.
    const pid_t pid = dir.startReady();
    const LeafctlRun bogus = dir.leafctl({"BOGUS"});
    // Compared for equality, not as a prefix, so a usage text after the message would fail the
    // test.
    EXPECT_EQ(bogus.errors, FramedMessage(MsgNotUnderstood));
    // With a memoleaf answering, the same two calls begin with the not-understood message instead
    // of the not-running one; the exit status and the usage stay.
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"--help"}}) {
        const LeafctlRun help = dir.leafctl(args);
        EXPECT_EQ(status(help), LEAFCTL_EXIT_FAILED & 0xFF);
        EXPECT_TRUE(help.errors.starts_with(FramedMessage(MsgNotUnderstood) + "Usage:")) << help.errors;
    }
    EXPECT_EQ(status(dir.leafctl({"EXIT"})), 0);
    EXPECT_EQ(WaitForExit(pid, 10s), std::optional<int>(0));
}
