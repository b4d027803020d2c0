#include "control/ControlSetup.h"

#include "control/ControlServer.h"
#include "core/Globals.h"
#include "platform/dos/Dos.h"
#include "protocol/ControlBlock.h"

#include <atomic>

namespace {
constexpr ULONG StopRequestTimeout = 10000;
// The block's semaphores as this process made them, and whether the server was told to stop.
struct OwnControl {
    ControlSemaphores semaphores;
    std::atomic<bool> stopRequested{false};
};
OwnControl own;
} // namespace

void CreatePrivateSemaphores() {
    DosCreateEventSem(nullptr, &ReplyEvent, 0, FALSE);
    DosCreateMutexSem(nullptr, &NotesMutex, 0, FALSE);
    DosCreateMutexSem(nullptr, &ServerMutex, 0, FALSE);
}

APIRET CreateControlBlock() {
    PVOID memory = nullptr;
    const APIRET rc = DosAllocSharedMem(&memory, SharedMemoryName.c_str(), ControlBlockSize,
                                        PAG_COMMIT | PAG_READ | PAG_WRITE);
    if (rc != NO_ERROR) return rc;
    TheControlBlock = static_cast<ControlBlock*>(memory);
    ControlBlock& block = *TheControlBlock;
    block.CommandCode = CMD_STOP;
    block.NoteNumber = 0;
    block.Result = 0;
    own.stopRequested.store(false);
    DosCreateEventSem(nullptr, &own.semaphores.request, DC_SEM_SHARED, FALSE);
    DosCreateEventSem(nullptr, &own.semaphores.done, DC_SEM_SHARED, FALSE);
    DosCreateMutexSem(nullptr, &own.semaphores.mutex, DC_SEM_SHARED, FALSE);
    block.RequestEvent = own.semaphores.request;
    block.DoneEvent = own.semaphores.done;
    block.RequestMutex = own.semaphores.mutex;
    // The block can be found by its name from the moment it exists; clients take it as ready
    // once the version is there, so that goes in last.
    std::atomic_ref(block.Version).store(ControlVersion, std::memory_order_release);
    return NO_ERROR;
}

const ControlSemaphores& OwnControlSemaphores() {
    return own.semaphores;
}

void StartControlServer() {
    DosCreateThread(&ServerThreadId, ControlServer, 0, CREATE_READY, ControlServerStack);
}

bool ControlServerStopRequested() {
    return own.stopRequested.load();
}

void StopControlServer() {
    if (DosRequestMutexSem(own.semaphores.mutex, StopRequestTimeout) != NO_ERROR) return;
    // Set before the post: the server stops on it whatever another process writes into the block
    // meanwhile.
    own.stopRequested.store(true);
    TheControlBlock->CommandCode = CMD_STOP;
    DosPostEventSem(own.semaphores.request);
    DosWaitThread(&ServerThreadId, DCWW_WAIT);
}

void ReleaseControlBlock() {
    DosCloseEventSem(own.semaphores.request);
    DosCloseEventSem(own.semaphores.done);
    DosCloseMutexSem(own.semaphores.mutex);
    own.semaphores = {};
    DosFreeMem(TheControlBlock);
    TheControlBlock = nullptr;
    DosCloseEventSem(ReplyEvent);
    DosCloseMutexSem(NotesMutex);
    DosCloseMutexSem(ServerMutex);
}
