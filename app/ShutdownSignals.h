// The ways a session ends memoleaf from outside: SIGTERM (a logout, a service manager's stop),
// SIGINT (Ctrl+C in the terminal) and SIGHUP (the terminal went away) all take the normal
// shutdown, so that every note and the profile are saved.
#pragma once

#include "platform/Types.h"

// Holds the three signals back from every thread; call before the first thread is started.
void BlockShutdownSignals();
// From now on each of them posts WM_QUIT to the window thread's queue; one that arrived earlier
// is delivered now.
void PostQuitOnShutdownSignals(HMQ windowQueue);
