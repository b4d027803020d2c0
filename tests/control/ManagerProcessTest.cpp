// The real memoleaf in a temporary program directory, scripted with the real leafctl.
#include "ProcessHarness.h"
#include "tests/support/CalledFrom.h"
#include "tests/support/Wait.h"

#include "control/LeafctlCommand.h"
#include "platform/dos/Dos.h"
#include "platform/dos/UserObject.h"
#include "platform/prf/Prf.h"
#include "platform/win/Win.h"
#include "protocol/ControlBlock.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

namespace {

// Reads a value in two steps: the size query gives the length, the data query fills a buffer of
// that length. size starts at 0, so a key for which no size is reported gives an empty vector. An
// absent key and an empty value therefore look alike here, and a caller who must tell them apart
// has to look at the key list.
std::vector<BYTE> ReadValue(HINI profile, const char* key) {
    ULONG size = 0;
    PrfQueryProfileSize(profile, "Memoleaf", key, &size);
    std::vector<BYTE> bytes(size);
    ULONG cb = size;
    PrfQueryProfileData(profile, "Memoleaf", key, bytes.data(), &cb);
    bytes.resize(cb);
    return bytes;
}

// A parent process sees just the low byte of an exit status, so the expected codes are cut the
// same way before they are compared.
constexpr int Failed = LEAFCTL_EXIT_FAILED & 0xFF;     // 16
constexpr int TooLarge = LEAFCTL_EXIT_TOOLARGE & 0xFF; // 36

std::string framed(std::string_view text) {
    return FramedMessage(text);
}

// The block of a running manager, opened as a client would; the test only reads it.
const ControlBlock* openBlock(const ProgramDirectory& dir) {
    // ControlBlockName takes the directory with its trailing slash and appends MEMOLEAF to it.
    // Without the slash the test would look for another name than the manager's and find no block.
    const std::string name = ControlBlockName(dir.path().string() + "/");
    PVOID memory = nullptr;
    if (DosGetNamedSharedMem(&memory, name.c_str(), PAG_READ | PAG_WRITE) != NO_ERROR) return nullptr;
    return static_cast<const ControlBlock*>(memory);
}

// A manager that runs for the test's scope and is killed if the test did not end it.
class Manager {
public:
    // Takes over the process that startReady returns; from here on the destructor is responsible
    // for ending it.
    explicit Manager(const ProgramDirectory& dir) : pid_(dir.startReady()) {}
    ~Manager() {
        // pid_ is -1 once exited() has seen the process end. The guard keeps that value away from
        // kill(), where -1 addresses every process the user may signal, and keeps a reaped number,
        // which the system may give out again, from being killed.
        if (pid_ > 0) KillAndReap(pid_);
    }
    // A copy would hold the same pid, and the first destructor to run would end the process under
    // the other object.
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;
    pid_t pid() const { return pid_; }
    // Waits for the manager's own end.
    std::optional<int> exited(std::chrono::milliseconds timeout) {
        // On a timeout the status is empty and pid_ stays as it is, so the destructor still kills
        // a manager that did not end in time.
        auto status = WaitForExit(pid_, timeout);
        if (status) pid_ = -1;
        return status;
    }

private:
    pid_t pid_;
};

// Every global key, in its stored form, with its default, and the notes list window's own keys.
// NotesList records whether the notes list window existed at exit: it does by default.
void ExpectDefaultGlobalSettings(const std::filesystem::path& ini) {
    const HINI profile = PrfOpenProfile(NULLHANDLE, ini.c_str());
    ASSERT_NE(profile, NULLHANDLE) << ini;
    std::set<std::string> keys;
    char list[4096] = {};
    ULONG cb = sizeof list;
    // A null key asks for the names of all keys, each ended by a NUL, with an empty name after the
    // last. The loop below steps over one name and its NUL at a time and stops at the empty one.
    ASSERT_TRUE(PrfQueryProfileData(profile, "Memoleaf", nullptr, list, &cb));
    for (const char* key = list; *key; key += std::strlen(key) + 1)
        keys.insert(key);
    // MaxNoteNumber, NoteListPos and NoteListFont are checked for presence alone: neither table of
    // values below lists them. A new global setting must be added here, and to one of those tables
    // if its default is fixed.
    const std::set<std::string> expectedKeys = {"MaxNoteNumber",
                                                "WordWrapIsStandard",
                                                "NewNotesHaveNoTitlebar",
                                                "NotesInWindowList",
                                                "SaveToIni",
                                                "ChangeWindowText",
                                                "MoveMB2",
                                                "MoveMB3",
                                                "UseBorderColor",
                                                "FirstLineIsHeadline",
                                                "NotesHaveScrollbar",
                                                "CloseLastNote",
                                                "ConfirmNoteClose",
                                                "StandardFont",
                                                "StandardBack",
                                                "StandardText",
                                                "BorderColor",
                                                "NotesList",
                                                "NoteListPos",
                                                "NotesListShowState",
                                                "NoteListFont"};
    // Note 1 stores its place when it loses the focus as the only note: on a platform that
    // activates each window it shows, the notes list shown after it takes it.
    keys.erase("FirstPos");
    // Comparing whole sets fails on a key too many as well as on a missing one.
    EXPECT_EQ(keys, expectedKeys);

    const std::pair<const char*, const char*> strings[] = {{"WordWrapIsStandard", "YES"},
                                                           {"NewNotesHaveNoTitlebar", "NO"},
                                                           {"NotesInWindowList", "YES"},
                                                           {"SaveToIni", "NO"},
                                                           {"ChangeWindowText", "YES"},
                                                           {"MoveMB2", "YES"},
                                                           {"MoveMB3", "NO"},
                                                           {"UseBorderColor", "NO"},
                                                           {"FirstLineIsHeadline", "NO"},
                                                           {"NotesHaveScrollbar", "NO"},
                                                           {"NotesList", "YES"},
                                                           {"NotesListShowState", "YES"}};
    for (const auto& [key, value] : strings) {
        // Stored as a profile string: the text and its NUL.
        std::vector<BYTE> bytes = ReadValue(profile, key);
        // The NUL is part of the comparison: "YES" must be stored as four bytes, and three bytes
        // without the end mark would fail.
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), std::string(value) + '\0') << key;
    }
    // These values are compared byte for byte, so a field stored in another width fails too.
    // StandardFont must be there with no bytes; that its key exists at all is what the key set
    // above has shown.
    const std::pair<const char*, std::vector<BYTE>> data[] = {
        {"CloseLastNote", {0, 0, 0, 0}},      {"ConfirmNoteClose", {1, 0, 0, 0}},
        {"StandardBack", {0x8C, 0xFF, 0xFF}}, {"StandardText", {0, 0, 0}},
        {"BorderColor", {0x8C, 0xFF, 0xFF}},  {"StandardFont", {}}};
    for (const auto& [key, value] : data)
        EXPECT_EQ(ReadValue(profile, key), value) << key;
    PrfCloseProfile(profile);
}

// The desktop as the platform layer reports it to this test process, on the same display.
SWP DesktopPos() {
    // The lambda runs on the first call and later calls return the same SWP. The anchor block and
    // message queue are made first because window calls need them on their thread. They are kept
    // until the process ends, which is why main leaves through DosExit.
    static const SWP desktop = [] {
        WinCreateMsgQueue(WinInitialize(0), 0);
        SWP swp{};
        WinQueryWindowPos(HWND_DESKTOP, &swp);
        return swp;
    }();
    return desktop;
}

// Standard output holds only a value; the messages go to standard error.
void expectRun(const LeafctlRun& run, int status, const std::string& output, const std::string& errors = "",
               const std::source_location where = std::source_location::current()) {
    // The default argument for where is evaluated at the call, so the trace names the line in the
    // test and not this helper.
    const CalledFrom trace(where);
    // The other fields mean nothing for a run that was cut off. ASSERT leaves this helper alone;
    // the calling test goes on with its next line.
    ASSERT_TRUE(run.finished) << "leafctl did not end";
    EXPECT_EQ(run.exitStatus, status);
    EXPECT_EQ(run.output, output);
    // With the default of an empty string, a message nobody expected fails the check as well.
    EXPECT_EQ(run.errors, errors);
}

} // namespace

TEST(ManagerProcess, AnswersRequestsThatNeedNoNote) {
    ProgramDirectory dir;
    Manager manager(dir);
    SCOPED_TRACE(dir.path().string());
    expectRun(dir.leafctl({"NOOP"}), 0, "");
    expectRun(dir.leafctl({"EXIST", "5"}), 0, "0\n");
    expectRun(dir.leafctl({"GETPOSX", "5"}), 0, "0\n");
    // SETPOSXY needs a note and two coordinates. One is left out here, and the message names the 3
    // parameters the command wants.
    expectRun(dir.leafctl({"SETPOSXY", "3", "100"}), Failed, "", framed(TooFewParametersMessage(3)));
    expectRun(dir.leafctl({"SHOWX", "1"}), Failed, "", framed(MsgNotUnderstood));
    expectRun(dir.leafctl({"SHOW", "-1"}), TooLarge, "", framed(MsgTooLarge));

    // Note numbers are cut to 16 bits: 70000 - 65536 = 4464, a note that does not exist, so
    // nothing is shown and the run still succeeds. The lower-case word is accepted like SHOW. The
    // finished request stays in the block, which lets the checks below read what leafctl sent.
    expectRun(dir.leafctl({"show", "70000"}), 0, "");
    const ControlBlock* block = openBlock(dir);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->CommandCode, CMD_SHOW);
    EXPECT_EQ(block->NoteNumber, 4464);
    EXPECT_EQ(block->Version, ControlVersion);
    EXPECT_NE(block->TargetWindow, NULLHANDLE);
}

TEST(ManagerProcess, ReportsTheDesktopSize) {
    // The colons bring in the colon rule of the block's name. The manager and leafctl each build
    // the name on their own, and an answer shows that they arrived at the same one.
    ProgramDirectory dir("a:b::c");
    Manager manager(dir);
    const LeafctlRun x = dir.leafctl({"GETDESKTOPX"});
    const LeafctlRun y = dir.leafctl({"getdesktopy"});
    ASSERT_TRUE(x.finished && y.finished);
    const long width = std::stol(x.output);
    const long height = std::stol(y.output);
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
    // The exit status holds just the low byte of the answer: a width of 1920 ends as 1920 - 7 *
    // 256 = 128. The full number is found in the output alone.
    EXPECT_EQ(x.exitStatus, width & 0xFF);
    EXPECT_EQ(y.exitStatus, height & 0xFF);
    const SWP desktop = DesktopPos();
    EXPECT_EQ(width, desktop.cx);
    EXPECT_EQ(height, desktop.cy);
}

TEST(ManagerProcess, ASecondStartEndsAtOnceAndTheFirstRunsOn) {
    ProgramDirectory dir;
    Manager first(dir);
    const pid_t second = dir.startMemoleaf();
    // Status 0: handing the note to the running manager counts as success for the second start.
    EXPECT_EQ(WaitForExit(second, 30s), std::optional<int>(0));
    expectRun(dir.leafctl({"NOOP"}), 0, "");
    const std::string said = dir.memoleafErrors();
    // Searched for and not compared as a whole, so other lines on standard error do not matter.
    EXPECT_NE(said.find("memoleaf already runs in " + dir.path().string() + "/; it opened a new note there."),
              std::string::npos)
        << said;
}

// EXIT answers before the manager has released its block: a start at that moment waits for it
// to go and then runs, instead of handing its note to the one that is closing.
TEST(ManagerProcess, AStartRightAfterExitRuns) {
    ProgramDirectory dir;
    // A plain pid and not a Manager, because each round replaces the running process with the next
    // one.
    pid_t running = dir.startReady();
    // The time between the answer to EXIT and the release of the block is short, so several rounds
    // give more chances to start inside it.
    for (int attempt = 0; attempt < 8; ++attempt) {
        SCOPED_TRACE(attempt);
        expectRun(dir.leafctl({"EXIT"}), 0, "");
        // Must come before the wait for the old process. The other way round, the block would
        // already be gone and the start would have nothing to wait for.
        const pid_t next = dir.startMemoleaf();
        EXPECT_EQ(WaitForExit(running, 10s), std::optional<int>(0));
        expectRun(dir.leafctl({"WAIT"}, 10s), 0, "");
        expectRun(dir.leafctl({"NOOP"}), 0, "");
        // A timeout of 0 only asks whether the process has ended; nullopt means it still runs.
        ASSERT_EQ(WaitForExit(next, 0ms), std::nullopt) << "the new start ended: " << dir.memoleafErrors();
        running = next;
    }
    KillAndReap(running);
}

// Each process with windows has a socket for the windows of the user's other processes.
TEST(ManagerProcess, LeavesNoWindowSocketBehind) {
    ProgramDirectory dir;
    const std::filesystem::path sockets =
        std::filesystem::path(dos::userObjectDirectories().at(0)) / "windows";
    const auto socketOf = [&](pid_t pid) { return sockets / (std::to_string(pid) + ".sock"); };
    const pid_t ended = dir.startReady();
    // Shows that the path is the right one. Without this check, the one after EXIT would also pass
    // for a socket that was never there.
    EXPECT_TRUE(std::filesystem::exists(socketOf(ended)));
    expectRun(dir.leafctl({"EXIT"}), 0, "");
    EXPECT_EQ(WaitForExit(ended, 10s), std::optional<int>(0));
    EXPECT_FALSE(std::filesystem::exists(socketOf(ended)));

    const pid_t killed = dir.startReady();
    // A killed process has no chance to remove its own socket, so the file stays behind for the
    // next start to find.
    KillAndReap(killed);
    ASSERT_TRUE(std::filesystem::exists(socketOf(killed)));
    Manager next(dir);
    EXPECT_FALSE(std::filesystem::exists(socketOf(killed)))
        << "the next start sweeps the socket of a killed one";
}

TEST(ManagerProcess, ManagersOfTwoDirectoriesAreIndependent) {
    ProgramDirectory one("one");
    ProgramDirectory two("two");
    Manager first(one);
    Manager second(two);
    expectRun(one.leafctl({"EXIT"}), 0, "");
    EXPECT_EQ(first.exited(5s), std::optional<int>(0));
    expectRun(two.leafctl({"NOOP"}), 0, "");
    // The other manager still runs at this point, so this also shows that leafctl does not fall
    // back to the block of another directory.
    expectRun(one.leafctl({"NOOP"}), Failed, "", framed(MsgNotRunning));
}

TEST(ManagerProcess, WithoutAManagerEveryCommandButWaitSaysSo) {
    ProgramDirectory dir;
    // SHOW -1, SETPOSXY with one number and the unknown word each have a message of their own
    // while a manager runs. Here they must all report that it is not running, so that check comes
    // before any look at the words.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"NOOP"}, {"EXIT"}, {"SHOW", "-1"}, {"SETPOSXY", "1"}, {"NOSUCHCOMMAND"}}) {
        SCOPED_TRACE(args.empty() ? "(none)" : args[0]);
        expectRun(dir.leafctl(args), Failed, "", framed(MsgNotRunning));
    }
}

TEST(ManagerProcess, WaitReturnsOnceTheManagerRuns) {
    ProgramDirectory dir;
    const pid_t waiting = dir.startLeafctl({"wait"});
    // Still waiting after 300 ms with no manager: this is what makes the status 0 below mean that
    // the start ended the wait.
    ASSERT_EQ(WaitForExit(waiting, 300ms), std::nullopt) << "WAIT ended before memoleaf started";
    const pid_t pid = dir.startMemoleaf();
    EXPECT_EQ(WaitForExit(waiting, 10s), std::optional<int>(0));
    // A WAIT sent when the manager is already up must return as well, not wait for another start.
    expectRun(dir.leafctl({"WAIT"}, 20s), 0, "");
    KillAndReap(pid);
}

TEST(ManagerProcess, ExitEndsTheManagerAndStoresTheGlobalSettings) {
    ProgramDirectory dir;
    Manager manager(dir);
    expectRun(dir.leafctl({"EXIT"}), 0, "");
    // The process has to be gone before the profile is opened, since the settings are stored on
    // its way out.
    EXPECT_EQ(manager.exited(3s), std::optional<int>(0));
    expectRun(dir.leafctl({"NOOP"}), Failed, "", framed(MsgNotRunning));
    ExpectDefaultGlobalSettings(dir.path() / "MEMOLEAF.INI");
}

TEST(ManagerProcess, AKilledManagerDoesNotBlockTheNextStart) {
    ProgramDirectory dir;
    {
        Manager killed(dir);
        KillAndReap(killed.pid());
    }
    const auto started = std::chrono::steady_clock::now();
    Manager manager(dir);
    // startReady is part of the measured time, so this limits how long a start may be held up by
    // what the killed manager left behind.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
    expectRun(dir.leafctl({"NOOP"}), 0, "");
}

// A start that finds a manager without its launcher waits for it to get one or to go; SIGTERM and
// SIGINT end it at once, as at every other moment of a start.
TEST(ManagerProcess, AShutdownSignalEndsAStartThatWaits) {
    ProgramDirectory dir;
    const std::string name = ControlBlockName(dir.path().string() + "/");
    PVOID starting = nullptr;
    // The test process plays the manager: it holds the block under the right name and stays alive,
    // so the started memoleaf has something to wait for.
    ASSERT_EQ(DosAllocSharedMem(&starting, name.c_str(), ControlBlockSize, PAG_COMMIT | PAG_READ | PAG_WRITE),
              NO_ERROR);
    // With the version set and the rest of the block untouched, this passes for a manager that has
    // set up its block but has no launcher yet.
    static_cast<ControlBlock*>(starting)->Version = ControlVersion;
    for (const int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        const pid_t pid = dir.startMemoleaf();
        // Gives the process time to reach its wait. A signal sent at once would meet an earlier
        // moment of the start.
        std::this_thread::sleep_for(500ms);
        ASSERT_EQ(kill(pid, signal), 0);
        const auto status = WaitForExit(pid, 3s);
        if (!status) KillAndReap(pid);
        // The shell's convention for an end by signal: 128 + 15 = 143 for SIGTERM and 128 + 2 =
        // 130 for SIGINT.
        EXPECT_EQ(status, std::optional<int>(128 + signal));
    }
    // Freed after both rounds; the second start would otherwise find no block and simply run.
    DosFreeMem(starting);
}

TEST(ManagerProcess, ConcurrentClientsAreAllAnswered) {
    ProgramDirectory dir;
    Manager manager(dir);
    const std::string expected = dir.leafctl({"GETDESKTOPX"}).output;
    ASSERT_FALSE(expected.empty());
    constexpr int Clients = 8;
    constexpr int Requests = 200;
    // One counter for each client: every thread writes its own element and the test reads them
    // after the joins, so no lock is needed.
    std::vector<int> answered(Clients, 0);
    std::vector<std::thread> clients;
    for (int c = 0; c < Clients; ++c)
        clients.emplace_back([&, c] {
            // Even rounds send NOOP, which prints nothing, and odd ones GETDESKTOPX, which prints
            // the width. An answer that went to the wrong client would show as output too much or
            // too little.
            for (int r = 0; r < Requests; ++r) {
                const LeafctlRun run = dir.leafctl({r % 2 ? "GETDESKTOPX" : "NOOP"}, 30s);
                if (run.finished && run.output == (r % 2 ? expected : "")) ++answered[c];
            }
        });
    for (std::thread& t : clients)
        t.join();
    for (int c = 0; c < Clients; ++c)
        EXPECT_EQ(answered[c], Requests) << "client " << c;
}

TEST(ManagerProcess, AClientKilledHoldingTheRequestMutexDoesNotBlockTheNext) {
    ProgramDirectory dir;
    Manager manager(dir);
    // A stopped manager leaves the client inside its request, holding RequestMutex: the client
    // writes its request into the block only once it holds the mutex.
    const ControlBlock* block = openBlock(dir);
    ASSERT_NE(block, nullptr);
    ASSERT_TRUE(StopProcess(manager.pid()));
    const pid_t holder = dir.startLeafctl({"GETDESKTOPX"});
    EXPECT_TRUE(Eventually([&] { return block->CommandCode == CMD_GETDESKTOPX; }, 10s))
        << "the client holds the mutex";
    // Were the client already gone, it would have released the mutex itself and there would be
    // nothing to take over.
    ASSERT_EQ(WaitForExit(holder, 0ms), std::nullopt) << "the request was answered by a stopped manager";
    // The order matters: if the manager ran again first, it could answer the client, which would
    // then give the mutex back in the normal way.
    KillAndReap(holder);
    ASSERT_EQ(kill(manager.pid(), SIGCONT), 0);
    const auto started = std::chrono::steady_clock::now();
    // The abandoned request is answered first; this one gets its own answer, not the desktop width.
    expectRun(dir.leafctl({"EXIST", "3"}), 0, "0\n");
    // Well below the 10 000 ms a client waits for the mutex before it gives up.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
}

TEST(ManagerProcess, AClientWhoseManagerDiesSaysItIsNotRunning) {
    ProgramDirectory dir;
    Manager manager(dir);
    const ControlBlock* block = openBlock(dir);
    ASSERT_NE(block, nullptr);
    ASSERT_TRUE(StopProcess(manager.pid()));
    LeafctlRun run;
    // leafctl blocks until it has an answer, so it runs on a thread of its own. run belongs to
    // that thread until the join.
    std::thread client([&] { run = dir.leafctl({"EXIST", "9"}, 20s); });
    // EXPECT and not ASSERT: leaving the test here would destroy a thread that was not joined,
    // which ends the whole test program.
    EXPECT_TRUE(Eventually([&] { return block->CommandCode == CMD_EXIST && block->NoteNumber == 9; }, 10s));
    KillAndReap(manager.pid());
    client.join();
    expectRun(run, Failed, "", framed(MsgNotRunning));
}

// The file name travels as the caller's shell means it: absolute against leafctl's directory.
TEST(ManagerProcess, LoadSendsTheFileNameMadeAbsolute) {
    ProgramDirectory dir;
    Manager manager(dir);
    const ControlBlock* block = openBlock(dir);
    ASSERT_NE(block, nullptr);
    // Only note 1 exists: nothing is loaded into note 9, and leafctl says so.
    expectRun(dir.leafctl({"LOAD", "9", "\"some", "notes.txt\""}), 0, "0\n", framed(MsgNotLoaded));
    // The two words are joined with a blank and lose their quotes. leafctl runs in the test's own
    // working directory, so that is the expected prefix.
    EXPECT_EQ(block->Text1.view(), std::filesystem::current_path().string() + "/some notes.txt");
    expectRun(dir.leafctl({"LOAD", "9", "/tmp/a.txt"}), 0, "0\n", framed(MsgNotLoaded));
    EXPECT_EQ(block->Text1.view(), "/tmp/a.txt");
    // The slash and 255 letters make 256 bytes, one more than a text field of the block holds.
    expectRun(dir.leafctl({"LOAD", "9", "/" + std::string(255, 'f')}), Failed, "",
              framed(MsgFileNameTooLong));
    EXPECT_EQ(block->Text1.view(), "/tmp/a.txt") << "a refused name is not sent";
}

// Without a display memoleaf says so in one line and ends, before the toolkit would abort it.
TEST(ManagerProcess, WithoutADisplayItSaysSoAndEnds) {
    ProgramDirectory dir;
    const std::string line = "memoleaf: needs an X display";
    dir.expectInErrors(line);
    // The second case needs a display number with no server behind it. It is taken from the pid,
    // between 9000 and 9899: pid 12345 gives 12345 % 900 = 645 and so ":9645".
    const struct {
        const char* what;
        EnvironmentChanges env;
    } cases[] = {
        {"no DISPLAY", {{"DISPLAY", std::nullopt}}},
        {"no server on DISPLAY", {{"DISPLAY", ":" + std::to_string(9000 + getpid() % 900)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Either variable could lead Qt to a platform that needs no X server, and the start would
        // then succeed.
        EnvironmentChanges env = {{"QT_QPA_PLATFORM", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}};
        env.insert(env.end(), c.env.begin(), c.env.end());
        // Both cases write to the same error text, so each one looks at what was added after this
        // point.
        const std::size_t before = dir.memoleafErrors().size();
        const pid_t pid = dir.startMemoleaf(env);
        const auto status = WaitForExit(pid, 10s);
        if (!status) KillAndReap(pid);
        EXPECT_EQ(status, std::optional<int>(1));
        const std::string said = dir.memoleafErrors().substr(before);
        // rfind with position 0 matches at the very start alone: nothing may be printed before the
        // line.
        EXPECT_EQ(said.rfind(line, 0), 0u) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find("Xvfb"), std::string::npos) << "says how to run it without a desktop: " << said;
    }
    expectRun(dir.leafctl({"NOOP"}), Failed, "", framed(MsgNotRunning));
}

namespace {

struct Step {
    std::vector<std::string> args;
    long result;             // the request's Result
    // When false, the output must be empty, even though the result still sets the exit status.
    bool printed = true;     // a value-yielding command prints it
    std::string errors = ""; // what leafctl says on standard error
};

void runSteps(const ProgramDirectory& dir, const std::vector<Step>& steps) {
    for (const Step& step : steps) {
        std::string trace;
        for (const std::string& a : step.args)
            trace += a.substr(0, 40) + " ";
        SCOPED_TRACE(trace);
        // The exit status is the low byte of the result in two's complement: -100 is expected as
        // 156 and -50 as 206, while the output keeps the sign.
        expectRun(dir.leafctl(step.args), static_cast<int>(static_cast<unsigned long>(step.result) & 0xFF),
                  step.printed ? std::to_string(step.result) + "\n" : "", step.errors);
    }
}

// A file that cannot be opened gives an empty string, so a note that was not stored shows up as a
// difference in the text.
std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

// Every command on real notes, with its results and its refusals, then what EXIT leaves stored.
TEST(ManagerProcess, EveryCommandOnRealNotes) {
    ProgramDirectory dir;
    Manager manager(dir);
    const long w = std::stol(dir.leafctl({"GETDESKTOPX"}).output);
    const long h = std::stol(dir.leafctl({"GETDESKTOPY"}).output);
    const std::filesystem::path text = dir.path() / "text.txt";
    std::ofstream(text) << "loaded text\n";
    const std::filesystem::path fifo = dir.path() / "fifo";
    // Opening a FIFO to read waits until someone opens it to write, and nobody does here. A LOAD
    // that tried would hang.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string notLoaded = framed(MsgNotLoaded);
    // The steps build on each other, so their order is part of the test. CREATE without a number
    // takes the lowest free one: with 1, 2 and 4 in use it gives 3, then 5. A taken number answers
    // 0. CENTER halves what is left of the desktop: a note 200 wider gives (w - (w + 200)) / 2 =
    // -100.
    runSteps(dir, {
                      {{"EXIST", "1"}, 1},
                      {{"CREATE", "2"}, 2},
                      {{"CREATE", "4"}, 4},
                      {{"CREATE"}, 3},
                      {{"create"}, 5},
                      {{"CREATE", "7"}, 7},
                      {{"CREATE", "7"}, 0},
                      {{"EXIST", "7"}, 7},
                      {{"EXIST", "0"}, 0},
                      {{"SHOW", "0"}, 0, false},
                      {{"GETSIZEX", "0"}, 0},
                      {{"DELETE", "7"}, 7},
                      {{"EXIST", "7"}, 0},
                      {{"DELETE", "7"}, 0},
                      {{"DELETE", "0"}, 0},
                      {{"SETPOSXY", "2", "100", "200"}, 0, false},
                      {{"GETPOSX", "2"}, 100},
                      {{"GETPOSY", "2"}, 200},
                      {{"SETSIZEXY", "2", "300", "250"}, 0, false},
                      {{"GETSIZEX", "2"}, 300},
                      {{"GETSIZEY", "2"}, 250},
                      // The width changes alone: the height and the lower left corner stay.
                      {{"SETSIZEX", "2", "400"}, 0, false},
                      {{"GETSIZEX", "2"}, 400},
                      {{"GETSIZEY", "2"}, 250},
                      {{"GETPOSX", "2"}, 100},
                      {{"GETPOSY", "2"}, 200},
                      {{"SETSIZEY", "2", "150"}, 0, false},
                      {{"GETSIZEY", "2"}, 150},
                      {{"GETPOSY", "2"}, 200},
                      {{"SETPOSX", "2", "50"}, 0, false},
                      {{"GETPOSX", "2"}, 50},
                      {{"GETPOSY", "2"}, 200},
                      {{"SETPOSY", "2", "60"}, 0, false},
                      {{"GETPOSY", "2"}, 60},
                      {{"GETPOSX", "2"}, 50},
                      {{"CENTER", "2"}, 0, false},
                      {{"GETPOSX", "2"}, (w - 400) / 2},
                      {{"GETPOSY", "2"}, (h - 150) / 2},
                      // Larger than the desktop: centred at negative coordinates.
                      {{"SETSIZEXY", "2", std::to_string(w + 200), std::to_string(h + 100)}, 0, false},
                      {{"CENTER", "2"}, 0, false},
                      {{"GETPOSX", "2"}, -100},
                      {{"GETPOSY", "2"}, -50},
                      {{"SHOW", "2"}, 0, false},
                      {{"HIDE", "2"}, 0, false},
                      {{"DISPLAY", "2"}, 0, false},
                      {{"HIDE", "99"}, 0, false},
                      {{"APPENDTEXT", "3", "\"hello", "world\""}, 3},
                      {{"APPENDTEXT", "99", "x"}, 0},
                      {{"EMPTY", "3"}, 3},
                      {{"EMPTY", "99"}, 0},
                      {{"APPENDTEXT", "3", "hello"}, 3},
                      {{"LOAD", "4", text.string()}, 4},
                      {{"LOAD", "4", (dir.path() / "missing.txt").string()}, 0, true, notLoaded},
                      {{"LOAD", "4", dir.path().string()}, 0, true, notLoaded},
                      // A FIFO is not read, so nothing waits for a writer.
                      {{"LOAD", "4", fifo.string()}, 0, true, notLoaded},
                      {{"LOAD", "99", text.string()}, 0, true, notLoaded},
                      {{"NOOP"}, 0, false},
                      // Bytes that are not UTF-8 are stored as replacement characters.
                      {{"APPENDTEXT", "5",
                        "a\xFF"
                        "b"},
                       5},
                      {{"GETDESKTOPX"}, w},
                      {{"EXIT"}, 0, false},
                  });
    EXPECT_EQ(manager.exited(10s), std::optional<int>(0));
    // The first text, "hello world", was removed by EMPTY, so what is stored is the later append
    // alone.
    EXPECT_EQ(fileText(dir.path() / "NOTE3"), "hello");
    // The line feed of the loaded file is stored as carriage return and line feed.
    EXPECT_EQ(fileText(dir.path() / "NOTE4"), "loaded text\r\n");
    // The one bad byte 0xFF becomes the three bytes of U+FFFD. The literal is split because b is a
    // hex digit and would otherwise be read as part of the last escape.
    EXPECT_EQ(fileText(dir.path() / "NOTE5"), "a\xEF\xBF\xBD"
                                              "b");
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "NOTE7"));
}

TEST(ManagerProcess, TheOnlyNoteIsNeverDeleted) {
    ProgramDirectory dir;
    Manager manager(dir);
    // The 0 is a refusal and not a missing note: EXIST finds note 1 still there.
    runSteps(dir, {{{"DELETE", "1"}, 0}, {{"EXIST", "1"}, 1}});
}

TEST(ManagerProcess, ARequestDuringLoadingIsServedAfterIt) {
    ProgramDirectory dir;
    constexpr int Stored = 300;
    {
        Manager manager(dir);
        // An empty note is not stored: each gets a text.
        for (int n = 1; n <= Stored; ++n) {
            // Note 1 is there from the first start, so creating begins with 2. Each answer must be
            // the next number, or the stored notes would not run from 1 to 300 without a gap.
            if (n > 1) {
                ASSERT_EQ(dir.leafctl({"CREATE"}).output, std::to_string(n) + "\n");
            }
            ASSERT_EQ(dir.leafctl({"APPENDTEXT", std::to_string(n), "x"}).output, std::to_string(n) + "\n");
        }
        expectRun(dir.leafctl({"EXIT"}), 0, "");
        // The second half needs all the notes on disk, so the test stops here if the manager did
        // not end properly.
        ASSERT_EQ(manager.exited(20s), std::optional<int>(0));
    }
    // startMemoleaf and not startReady, so that the CREATE is sent as early as WAIT allows, while
    // notes may still be loading. The right answer is 301, whose low byte is 301 - 256 = 45.
    const pid_t pid = dir.startMemoleaf();
    expectRun(dir.leafctl({"WAIT"}, 20s), 0, "");
    // Served during loading it would take one of the numbers not yet loaded.
    expectRun(dir.leafctl({"CREATE"}, 30s), (Stored + 1) & 0xFF, std::to_string(Stored + 1) + "\n");
    KillAndReap(pid);
}

TEST(ManagerProcess, ALoadCutAtTheNotesLimitSaysSo) {
    ProgramDirectory dir;
    {
        // The setting has to be in the profile before the manager starts, and the profile is
        // closed again before then.
        const HINI profile = PrfOpenProfile(NULLHANDLE, (dir.path() / "MEMOLEAF.INI").c_str());
        ASSERT_TRUE(PrfWriteProfileString(profile, "Memoleaf", "SaveToIni", "YES"));
        PrfCloseProfile(profile);
    }
    Manager manager(dir);
    const std::filesystem::path big = dir.path() / "big.txt";
    std::ofstream(big) << std::string(40000, 'x');
    // A cut text still counts as loaded: the result is the note's number, 1, and the message about
    // the cut goes to standard error.
    expectRun(dir.leafctl({"LOAD", "1", big.string()}), 1, "1\n", framed(MsgLoadCut));
    expectRun(dir.leafctl({"EXIST", "1"}), 1, "1\n");
}

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Kept in a variable because main does not return: DosExit passes it on as the exit status, so
    // a failed test still makes the program fail.
    const int failed = RUN_ALL_TESTS();
    // The toolkit started for DesktopPos is not torn down by static destructors.
    DosExit(EXIT_PROCESS, failed);
}
