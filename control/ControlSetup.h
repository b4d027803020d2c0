// The note manager's side of the control block: creating it with its semaphores, starting and
// stopping the control server, and releasing everything at the end.
#pragma once

#include "platform/Types.h"

// ReplyEvent, NotesMutex and ServerMutex, in this order.
void CreatePrivateSemaphores();
// Allocates the block named SharedMemoryName, writes its initial contents and creates its three
// shared semaphores; TheControlBlock names it. Returns the allocation's result.
APIRET CreateControlBlock();
// Starts the server thread (ServerThreadId).
void StartControlServer();
// Sends the stop request like a client, waiting at most 10 000 ms for RequestMutex, and waits for
// the thread's end; without the mutex it does not wait.
void StopControlServer();
// Closes the block's semaphores, frees the block, then closes the private semaphores.
void ReleaseControlBlock();
