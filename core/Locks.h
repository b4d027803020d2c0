// Mutex waits of the window thread. The control server may hold the mutex while it waits for the
// window thread to carry out a handed-over request, so the window thread must keep serving those
// requests while it waits, or both would wait for ever.
#pragma once

#include "platform/Types.h"

// Takes the mutex without a time limit, dispatching the hand-over messages (WMU_*) as they arrive;
// every other message, and the user's input, waits for the message loop.
void RequestMutexServingHandOvers(HMTX mutex);
