// Windows of the user's other processes. Window handles are unique across the user's processes,
// so a handle read from shared memory names one window; WinSetFocus and WinPostMsg pass a handle
// that no window of this process has to the process that owns it. Each process that has windows
// listens on a Unix socket in a directory only its user can enter, and serves only peers whose
// credentials show the same user.
#pragma once

#include "platform/win/Win.h"

namespace win::remote {

// Starts this process's endpoint once; safe to call again. FALSE when it cannot listen.
bool listen();
// TRUE when a process of the user owned the window and took the message or the focus.
BOOL postMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL setFocus(HWND hwnd);

} // namespace win::remote
