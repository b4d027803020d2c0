// memoleaf: one note manager per program directory. Sets up the control block and the control
// server, runs the application object, then stops the server and releases everything.
#include "control/ControlBlock.h"
#include "control/ControlServer.h"
#include "core/Globals.h"
#include "core/NoteApplication.h"
#include "platform/dos/Dos.h"
#include "platform/win/Win.h"

#include <cstdio>

namespace {

constexpr ULONG StopRequestTimeout = 10000;

NoteApplication Application;

std::string executableDirectory() {
    char path[4096] = {};
    DosQueryExecutablePath(sizeof path, path);
    return ProgramDirectoryOf(path);
}

// Another note manager runs here: give its New Note launcher the focus, which opens a new note.
int runAsSecondInstance(const ControlBlock& running) {
    const HAB hab = WinInitialize(0);
    const HMQ hmq = WinCreateMsgQueue(hab, 0);
    WinSetFocus(HWND_DESKTOP, running.TargetWindow);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    return 0;
}

void createPrivateSemaphores() {
    DosCreateEventSem(nullptr, &ReplyEvent, 0, FALSE);
    DosCreateMutexSem(nullptr, &NotesMutex, 0, FALSE);
    DosCreateMutexSem(nullptr, &ServerMutex, 0, FALSE);
}

void initialiseBlock(ControlBlock& block) {
    block.CommandCode = CMD_STOP;
    block.NoteNumber = 0;
    block.Result = 0;
    block.Version = ControlVersion;
    DosCreateEventSem(nullptr, &block.RequestEvent, DC_SEM_SHARED, FALSE);
    DosCreateEventSem(nullptr, &block.DoneEvent, DC_SEM_SHARED, FALSE);
    DosCreateMutexSem(nullptr, &block.RequestMutex, DC_SEM_SHARED, FALSE);
}

void stopServer(ControlBlock& block) {
    if (DosRequestMutexSem(block.RequestMutex, StopRequestTimeout) != NO_ERROR) return;
    block.CommandCode = CMD_STOP;
    DosPostEventSem(block.RequestEvent);
    DosWaitThread(&ServerThreadId, DCWW_WAIT);
}

void releaseAll(ControlBlock& block) {
    DosCloseEventSem(block.RequestEvent);
    DosCloseEventSem(block.DoneEvent);
    DosCloseMutexSem(block.RequestMutex);
    DosFreeMem(&block);
    DosCloseEventSem(ReplyEvent);
    DosCloseMutexSem(NotesMutex);
    DosCloseMutexSem(ServerMutex);
}

} // namespace

int main() {
    ProgramDirectory = executableDirectory();
    SharedMemoryName = ControlBlockName(ProgramDirectory);
    PVOID memory = nullptr;
    if (DosGetNamedSharedMem(&memory, SharedMemoryName.c_str(), PAG_READ | PAG_WRITE) == NO_ERROR)
        return runAsSecondInstance(*static_cast<ControlBlock*>(memory));

    createPrivateSemaphores();
    const APIRET rc = DosAllocSharedMem(&memory, SharedMemoryName.c_str(), ControlBlockSize,
                                        PAG_COMMIT | PAG_READ | PAG_WRITE);
    // Another instance may have created the block since the test above: it is the first one.
    if (rc == ERROR_ALREADY_EXISTS &&
        DosGetNamedSharedMem(&memory, SharedMemoryName.c_str(), PAG_READ | PAG_WRITE) == NO_ERROR)
        return runAsSecondInstance(*static_cast<ControlBlock*>(memory));
    if (rc != NO_ERROR) {
        std::fprintf(stderr, "memoleaf: cannot create the control block %s (error %u)\n",
                     SharedMemoryName.c_str(), static_cast<unsigned>(rc));
        return 1;
    }
    TheControlBlock = static_cast<ControlBlock*>(memory);
    initialiseBlock(*TheControlBlock);

    // Held until the notes are loaded, so that no request reaches the window thread before it has
    // windows to do the work: a request that arrives meanwhile waits, and nothing waits the other way.
    DosRequestMutexSem(ServerMutex, SEM_INDEFINITE_WAIT);
    DosCreateThread(&ServerThreadId, ControlServer, 0, CREATE_READY, ControlServerStack);

    Application.Init();
    Application.Run();
    Application.Done();

    stopServer(*TheControlBlock);
    releaseAll(*TheControlBlock);
    return 0;
}
