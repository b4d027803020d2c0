// Standard frames: the measures the frame lays out with and the toolkit adapter draws with.
#pragma once

#include "platform/win/Win.h"

inline constexpr LONG FRAME_SIZEBORDER = 4; // FS_SIZEBORDER
inline constexpr LONG FRAME_DLGBORDER = 3;  // FS_DLGBORDER
inline constexpr LONG FRAME_BORDER = 1;     // FS_BORDER
inline constexpr LONG TITLEBAR_HEIGHT = 20; // the row of system menu, title bar and buttons

// Style bits of a WC_MINMAX window: which buttons it carries, left to right.
inline constexpr ULONG MMS_MINIMIZE = 0x0001;
inline constexpr ULONG MMS_HIDE = 0x0002;
inline constexpr ULONG MMS_MAXIMIZE = 0x0004;

// The timer of a flashing frame (WinFlashWindow), and its half period in milliseconds.
inline constexpr ULONG TID_FLASHWINDOW = 0xFFFD;
inline constexpr ULONG FlashPeriod = 500;
// Whether the frame flashes (WinFlashWindow).
BOOL WinQueryFlashWindow(HWND frame);
// Whether the frame flashes and is drawn the other way round (active as inactive) at this moment.
BOOL WinFlashPhase(HWND frame);

// Border width (and height) of a frame of the given style, pels.
LONG WinFrameBorder(ULONG frameStyle);

// Holds the system menu's place while no menu class is registered (model-only builds).
inline constexpr PCSZ WC_SYSMENUSLOT = "#SysMenuSlot";

// The button of a WC_MINMAX window held down (SC_HIDE, SC_MINIMIZE, SC_MAXIMIZE or SC_RESTORE),
// 0 when none: the adapter draws it pressed. Owner thread only.
USHORT WinMinMaxPressed(HWND minmax);

// The icon a frame was created with (FCF_ICON): a WinLoadPointer handle the frame owns, or
// NULLHANDLE when it has none.
HPOINTER WinQueryFrameIcon(HWND frame);
