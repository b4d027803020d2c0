// The ways a session ends memoleaf from outside: SIGTERM (a logout, a service manager's stop),
// SIGINT (Ctrl+C in the terminal) and SIGHUP (the terminal went away). Once the window thread's
// queue runs they take the normal shutdown, so that every note and the profile are saved; during
// the start they end the process at once.
#pragma once

#include "platform/Types.h"

// Holds the three signals back from every thread and starts taking them; call before the first
// thread is started. Until PostQuitOnShutdownSignals each of them ends the process at once, with
// the status 128 + the signal's number: a start has nothing of the user's to save yet, and it may
// be waiting (for a manager that is starting or closing) where nothing else would end it.
void BlockShutdownSignals();
// From now on each of them posts WM_QUIT to the window thread's queue.
void PostQuitOnShutdownSignals(HMQ windowQueue);
