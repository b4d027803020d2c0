// The note manager's side of the control block: creating it with its semaphores, starting and
// stopping the control server, and releasing everything at the end.
#pragma once

#include "platform/Types.h"

// ReplyEvent, NotesMutex and ServerMutex, in this order.
void CreatePrivateSemaphores();
// Allocates the block named SharedMemoryName, writes its initial contents and creates its three
// shared semaphores; TheControlBlock names it. Returns the allocation's result.
APIRET CreateControlBlock();
// The block's three semaphores as this process created them. Any process of the user can write
// the block, handles included: the server and the stop request use these instead.
struct ControlSemaphores {
    HEV request = NULLHANDLE;
    HEV done = NULLHANDLE;
    HMTX mutex = NULLHANDLE;
};
const ControlSemaphores& OwnControlSemaphores();
// Starts the server thread (ServerThreadId).
void StartControlServer();
// True once this process's own shutdown has sent the stop request. A CommandCode 0 that a client
// wrote stops nothing.
bool ControlServerStopRequested();
// Sends the stop request like a client, waiting at most 10 000 ms for RequestMutex, and waits for
// the thread's end; without the mutex it does not wait.
void StopControlServer();
// Closes the block's semaphores, frees the block, then closes the private semaphores.
void ReleaseControlBlock();
