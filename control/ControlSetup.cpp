/*
 * Builds and takes down what the server thread shares with the window thread and with clients. The
 * private semaphores and the block must exist before the server starts, because its loop uses them
 * from the first turn. Releasing them needs that thread to have ended.
 */
#include "control/ControlSetup.h"

#include "control/ControlBlock.h"
#include "control/ControlServer.h"
#include "core/Globals.h"
#include "platform/dos/Dos.h"

#include <atomic>

namespace {
constexpr ULONG StopRequestTimeout = 10000;
}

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
    // The semaphores have no names: a client opens them by the handles it reads from the block,
    // which requires them to be shared.
    DosCreateEventSem(nullptr, &block.RequestEvent, DC_SEM_SHARED, FALSE);
    DosCreateEventSem(nullptr, &block.DoneEvent, DC_SEM_SHARED, FALSE);
    DosCreateMutexSem(nullptr, &block.RequestMutex, DC_SEM_SHARED, FALSE);
    // The block can be found by its name from the moment it exists; clients take it as ready
    // once the version is there, so that goes in last.
    std::atomic_ref(block.Version).store(ControlVersion, std::memory_order_release);
    return NO_ERROR;
}

void StartControlServer() {
    DosCreateThread(&ServerThreadId, ControlServer, 0, CREATE_READY, ControlServerStack);
}

void StopControlServer() {
    ControlBlock& block = *TheControlBlock;
    if (DosRequestMutexSem(block.RequestMutex, StopRequestTimeout) != NO_ERROR) return;
    // RequestMutex stays held from here on, so no client can replace the stop code before the
    // server reads it.
    block.CommandCode = CMD_STOP;
    DosPostEventSem(block.RequestEvent);
    // The server leaves its loop on this code without posting DoneEvent, so the thread's end is
    // the only answer.
    DosWaitThread(&ServerThreadId, DCWW_WAIT);
}

void ReleaseControlBlock() {
    ControlBlock& block = *TheControlBlock;
    // These handles are stored in the block itself and must be closed before its memory is freed.
    DosCloseEventSem(block.RequestEvent);
    DosCloseEventSem(block.DoneEvent);
    DosCloseMutexSem(block.RequestMutex);
    DosFreeMem(TheControlBlock);
    TheControlBlock = nullptr;
    DosCloseEventSem(ReplyEvent);
    DosCloseMutexSem(NotesMutex);
    DosCloseMutexSem(ServerMutex);
}
