// memoleaf: one note manager per program directory. Sets up the control block and the control
// server, runs the application object, then stops the server and releases everything.
#include "app/EmergencySave.h"
#include "app/NoteApplication.h"
#include "app/ShutdownSignals.h"
#include "control/CommandLine.h"
#include "control/ControlSetup.h"
#include "control/LeafctlClient.h"
#include "control/ProgramPlace.h"
#include "core/Globals.h"
#include "core/ServerReply.h"
#include "platform/dos/Dos.h"
#include "platform/win/Display.h"
#include "platform/win/DisplayPlatform.h"
#include "platform/win/Win.h"
#include "protocol/ControlBlock.h"
#include "store/ProfileCheck.h"
#include "store/StorageWarning.h"

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace {

NoteApplication Application;

// A manager found without its launcher is starting up or shutting down; the start waits this
// long for it to get the launcher or to go.
constexpr auto SettleTime = std::chrono::seconds(10);
constexpr ULONG SettlePoll = 20;

// What --show-all or --notes-list asks of the memoleaf that runs (or of this one once it runs);
// CMD_STOP for none.
LONG StartAction = CMD_STOP;

[[noreturn]] void failToStart(const std::string& why) {
    std::fprintf(stderr, "memoleaf: %s\n", why.c_str());
    DosExit(EXIT_PROCESS, 1);
}

// The desktop entry's action, for the memoleaf that runs here.
[[noreturn]] void sendStartAction() {
    const LeafctlOutcome outcome = SendControlCommand(ProgramDirectory, StartAction);
    if (!outcome.messages.empty())
        failToStart("memoleaf already runs in " + ProgramDirectory + ", but it could not be reached.");
    std::fprintf(stderr, "memoleaf: memoleaf already runs in %s; it %s.\n", ProgramDirectory.c_str(),
                 StartAction == CMD_DESKTOP_SHOWALL ? "showed all notes" : "opened its notes list");
    DosExit(EXIT_PROCESS, 0);
}

// Another note manager runs here: give its New Note launcher the focus, which opens a new note.
[[noreturn]] void runAsSecondInstance(const ControlBlock& running) {
    if (StartAction != CMD_STOP) sendStartAction();
    const HAB hab = WinInitialize(0);
    const HMQ hmq = WinCreateMsgQueue(hab, 0);
    const BOOL reached = WinSetFocus(HWND_DESKTOP, running.TargetWindow);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    if (reached)
        std::fprintf(stderr, "memoleaf: memoleaf already runs in %s; it opened a new note there.\n",
                     ProgramDirectory.c_str());
    else
        std::fprintf(stderr, "memoleaf: memoleaf already runs in %s, but it could not be reached.\n",
                     ProgramDirectory.c_str());
    DosExit(EXIT_PROCESS, reached ? 0 : 1);
}

// What keeps this user from the control block, when something does: the place of the user's
// shared objects or the block's name in it held by another user.
std::string controlBlockProblem() {
    char problem[1024] = {};
    DosQuerySharedMemProblem(SharedMemoryName.c_str(), sizeof problem, problem);
    return problem;
}

[[noreturn]] void failToClaim(const char* what) {
    const std::string problem = controlBlockProblem();
    failToStart(problem.empty() ? std::string(what) : std::string(what) + ": " + problem + ".");
}

// Returns once this process has created the control block. A manager already running here is
// given the focus instead, which ends this process. Whatever stands in the way, the start ends
// within SettleTime.
void claimControlBlock() {
    const auto settled = std::chrono::steady_clock::now() + SettleTime;
    for (;;) {
        PVOID memory = nullptr;
        const APIRET found = DosGetNamedSharedMem(&memory, SharedMemoryName.c_str(), PAG_READ | PAG_WRITE);
        if (found == NO_ERROR) {
            const ControlBlock& running = *static_cast<ControlBlock*>(memory);
            if (running.TargetWindow) runAsSecondInstance(running);
            DosFreeMem(memory);
            if (std::chrono::steady_clock::now() > settled)
                failToStart("memoleaf already runs in this directory but does not answer.");
            DosSleep(SettlePoll);
            continue;
        }
        if (found != ERROR_FILE_NOT_FOUND) failToClaim("cannot open the control block");
        const APIRET rc = CreateControlBlock();
        if (rc == NO_ERROR) return;
        // Another start created it since the test above: look again.
        if (rc != ERROR_ALREADY_EXISTS || std::chrono::steady_clock::now() > settled)
            failToClaim("cannot create the control block");
        DosSleep(SettlePoll);
    }
}

// The options, and with them the program directory; ends the process for --help and for an
// option not understood.
void takeOptions(int argc, char** argv) {
    const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    const MemoleafOptions options = ParseMemoleafOptions(args);
    if (options.help) {
        std::fputs(MemoleafUsage().c_str(), stdout);
        DosExit(EXIT_PROCESS, 0);
    }
    if (!options.problem.empty()) {
        std::fprintf(stderr, "memoleaf: %s\n%s", options.problem.c_str(), MemoleafUsage().c_str());
        DosExit(EXIT_PROCESS, 2);
    }
    StartAction = options.notesList ? CMD_DESKTOP_NOTESLIST
                  : options.showAll ? CMD_DESKTOP_SHOWALL
                                    : CMD_STOP;
    const ProgramPlace place = ThisProgramPlace(options.dir);
    if (place.directory.empty()) failToStart(place.problem);
    if (const std::string problem = MakeProgramDirectory(place.directory); !problem.empty())
        failToStart(problem);
    ProgramDirectory = place.directory;
}

// A first start asked for an action carries it out itself, once its windows exist.
void runStartAction() {
    if (StartAction == CMD_STOP) return;
    WinPostMsg(HandOverWindow(), StartAction == CMD_DESKTOP_SHOWALL ? WMU_SHOWALLNOTES : WMU_OPENNOTESLIST, 0,
               0);
}

} // namespace

int main(int argc, char** argv) {
    takeOptions(argc, argv);
    WinChooseDisplayPlatform("memoleaf");
    if (const std::string missing = WinMissingDisplay("memoleaf"); !missing.empty()) {
        std::fprintf(stderr, "%s\n", missing.c_str());
        return 1;
    }
    // Before any thread exists, so that every thread inherits the mask.
    BlockShutdownSignals();
    if (const std::string problem = ProfileFileProblem(ProgramDirectory + "MEMOLEAF.INI"); !problem.empty())
        failToStart(problem);
    SharedMemoryName = ControlBlockName(ProgramDirectory);
    CreatePrivateSemaphores();
    claimControlBlock();

    // Held until the notes are loaded, so that no request reaches the window thread before it has
    // windows to do the work: a request that arrives meanwhile waits, and nothing waits the other way.
    DosRequestMutexSem(ServerMutex, SEM_INDEFINITE_WAIT);
    StartControlServer();

    Application.Init();
    PostQuitOnShutdownSignals(MessageQueue);
    ArmEmergencySave();
    ShowPendingStorageWarnings();
    runStartAction();
    Application.Run();
    DisarmEmergencySave();
    // From here on the launcher takes no more work, and a start in this directory waits for this
    // process to go instead of handing its new note to a manager that is closing.
    SetHandOverWindow(NULLHANDLE);
    Application.Done();

    StopControlServer();
    ReleaseControlBlock();
    // The server thread may still run (it was not told to stop): end without static destructors.
    DosExit(EXIT_PROCESS, 0);
}
