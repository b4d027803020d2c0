// The remote work the control server hands to the window thread (WMU_*): done on note n, which
// need not be the note that received the message, and ended by the reply the server waits for.
#pragma once

#include "platform/Types.h"

// The server holds NotesMutex meanwhile, so none of this takes it. A number that names no note
// (or, for a create, one that is taken or out of range) is answered as not done.
void ServeHandOver(ULONG msg, LONG n);
