// The menu of the system tray's icon. By default it is the Window List (the switch list) and the
// palettes. An application that sets its own menu gets it shown instead: just before the tray
// opens it, the owner receives WM_INITMENU (TRAY_MENU_ID, the menu) on the window thread to fill
// it; choosing an item posts WM_COMMAND (the item's id, CMDSRC_MENU) to the owner, except the two
// palette items, which the tray opens itself.
#pragma once

#include "platform/win/Win.h"

inline constexpr USHORT TRAY_MENU_ID = 0x7F00;
inline constexpr USHORT TID_FONTPALETTE = 0x7F01;
inline constexpr USHORT TID_COLORPALETTE = 0x7F02;

// menu NULLHANDLE goes back to the Window List. FALSE when owner or menu is no window.
BOOL WinSetTrayMenu(HWND owner, HWND menu);

struct TrayMenu {
    HWND owner = NULLHANDLE;
    HWND menu = NULLHANDLE; // NULLHANDLE: the Window List
};
// The menu in force; a menu or an owner that was destroyed counts as none.
TrayMenu WinQueryTrayMenu();
