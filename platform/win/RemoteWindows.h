// Windows of the user's other processes. Window handles are unique across the user's processes,
// so a handle read from shared memory names one window; WinSetFocus and WinPostMsg pass a handle
// that no window of this process has to the process that owns it. Each process that has windows
// listens on a Unix socket in a directory only its user can enter, and serves only peers whose
// credentials show the same user.
#pragma once

#include "platform/win/Win.h"

#include <cstddef>
#include <cstdint>

namespace win::remote {

// Starts this process's endpoint once; safe to call again. FALSE when it cannot listen.
bool listen();
// TRUE when a process of the user owned the window and took the message or the focus.
BOOL postMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL setFocus(HWND hwnd);

// One request as a peer sends it, and what the endpoint does with it: TRUE when the window is
// this process's and took the message or the focus.
inline constexpr std::size_t RequestSize = 32;
std::uint32_t serve(const std::uint8_t* request);

} // namespace win::remote
