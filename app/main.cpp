// memoleaf: one note manager per program directory. Sets up the control block and the control
// server, runs the application object, then stops the server and releases everything.
#include "app/NoteApplication.h"
#include "control/ControlBlock.h"
#include "control/ControlSetup.h"
#include "core/Globals.h"
#include "platform/dos/Dos.h"
#include "platform/win/Display.h"
#include "platform/win/Win.h"

#include <cstdio>

namespace {

NoteApplication Application;

std::string executableDirectory() {
    char path[4096] = {};
    DosQueryExecutablePath(sizeof path, path);
    return ProgramDirectoryOf(path);
}

// Another note manager runs here: give its New Note launcher the focus, which opens a new note.
[[noreturn]] void runAsSecondInstance(const ControlBlock& running) {
    const HAB hab = WinInitialize(0);
    const HMQ hmq = WinCreateMsgQueue(hab, 0);
    WinSetFocus(HWND_DESKTOP, running.TargetWindow);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    DosExit(EXIT_PROCESS, 0);
}

} // namespace

int main() {
    if (const std::string missing = WinMissingDisplay("memoleaf"); !missing.empty()) {
        std::fprintf(stderr, "%s\n", missing.c_str());
        return 1;
    }
    ProgramDirectory = executableDirectory();
    SharedMemoryName = ControlBlockName(ProgramDirectory);
    PVOID memory = nullptr;
    if (DosGetNamedSharedMem(&memory, SharedMemoryName.c_str(), PAG_READ | PAG_WRITE) == NO_ERROR)
        runAsSecondInstance(*static_cast<ControlBlock*>(memory));

    CreatePrivateSemaphores();
    const APIRET rc = CreateControlBlock();
    // Another instance may have created the block since the test above: that one runs.
    if (rc == ERROR_ALREADY_EXISTS &&
        DosGetNamedSharedMem(&memory, SharedMemoryName.c_str(), PAG_READ | PAG_WRITE) == NO_ERROR)
        runAsSecondInstance(*static_cast<ControlBlock*>(memory));
    if (rc != NO_ERROR) {
        std::fprintf(stderr, "memoleaf: cannot create the control block %s (error %u)\n",
                     SharedMemoryName.c_str(), static_cast<unsigned>(rc));
        DosExit(EXIT_PROCESS, 1);
    }

    // Held until the notes are loaded, so that no request reaches the window thread before it has
    // windows to do the work: a request that arrives meanwhile waits, and nothing waits the other way.
    DosRequestMutexSem(ServerMutex, SEM_INDEFINITE_WAIT);
    StartControlServer();

    Application.Init();
    Application.Run();
    Application.Done();

    StopControlServer();
    ReleaseControlBlock();
    // The server thread may still run (it was not told to stop): end without static destructors.
    DosExit(EXIT_PROCESS, 0);
}
