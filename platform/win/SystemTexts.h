// The texts the layer shows of its own: message-box buttons and the items of a frame's system
// menu. They are English until WinSetSystemTexts takes them from a module's string table at the
// ids below, which a language module carries for this.
#pragma once

#include "platform/win/Win.h"

#include <string>

inline constexpr ULONG SYSTXT_OK = 110;
inline constexpr ULONG SYSTXT_CANCEL = 111;
inline constexpr ULONG SYSTXT_YES = 112;
inline constexpr ULONG SYSTXT_NO = 113;
inline constexpr ULONG SYSTXT_RESTORE = 120;
inline constexpr ULONG SYSTXT_MOVE = 121;
inline constexpr ULONG SYSTXT_SIZE = 122;
inline constexpr ULONG SYSTXT_MINIMIZE = 123;
inline constexpr ULONG SYSTXT_MAXIMIZE = 124;
inline constexpr ULONG SYSTXT_HIDE = 125;
inline constexpr ULONG SYSTXT_CLOSE = 126;
inline constexpr ULONG SYSTXT_NO_PALETTE = 138; // the palette program cannot be started

// Takes every SYSTXT_* text the module has (NULLHANDLE: the program's own set); one it lacks
// goes back to the built-in English. Boxes and frames made afterwards show the new texts. TRUE
// when the module had every one.
BOOL WinSetSystemTexts(HAB hab, HMODULE module);
// A SYSTXT_* text as the layer shows it now.
std::string WinQuerySystemText(ULONG id);
