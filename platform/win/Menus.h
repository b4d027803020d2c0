// Menus (WC_MENU): pull-downs, pop-up menus, the frame's system menu and conditional cascades.
// Item text: "~" marks the mnemonic, "\t" separates the key text, "&" is a literal ampersand.
#pragma once

#include "platform/win/Win.h"

struct MenuTemplate;

inline constexpr USHORT MIS_TEXT = 0x0001;
inline constexpr USHORT MIS_SEPARATOR = 0x0004;
inline constexpr USHORT MIS_SUBMENU = 0x0010;
inline constexpr USHORT MIS_SYSCOMMAND = 0x0040;
inline constexpr USHORT MIS_BREAK = 0x0400;

inline constexpr USHORT MIA_NODISMISS = 0x0020;
inline constexpr USHORT MIA_FRAMED = 0x1000;
inline constexpr USHORT MIA_CHECKED = 0x2000;
inline constexpr USHORT MIA_DISABLED = 0x4000;
inline constexpr USHORT MIA_HILITED = 0x8000;

inline constexpr SHORT MIT_END = -1;
inline constexpr SHORT MIT_NONE = -1;
inline constexpr SHORT MIT_ERROR = -1;

// Menu window styles.
inline constexpr ULONG MS_ACTIONBAR = 0x0001;
inline constexpr ULONG MS_TITLEBUTTON = 0x0002;
inline constexpr ULONG MS_VERTICALFLIP = 0x0004;
inline constexpr ULONG MS_CONDITIONALCASCADE = 0x0040;

inline constexpr ULONG MM_INSERTITEM = 0x0180;
inline constexpr ULONG MM_DELETEITEM = 0x0181;
inline constexpr ULONG MM_QUERYITEM = 0x0182;
inline constexpr ULONG MM_SETITEM = 0x0183;
inline constexpr ULONG MM_QUERYITEMCOUNT = 0x0184;
inline constexpr ULONG MM_SETITEMATTR = 0x0185;
inline constexpr ULONG MM_QUERYITEMATTR = 0x0186;
inline constexpr ULONG MM_SETITEMTEXT = 0x0187;
inline constexpr ULONG MM_QUERYITEMTEXT = 0x0188;
inline constexpr ULONG MM_ITEMIDFROMPOSITION = 0x0189;
inline constexpr ULONG MM_ITEMPOSITIONFROMID = 0x018A;
inline constexpr ULONG MM_SETDEFAULTITEMID = 0x018B;
inline constexpr ULONG MM_QUERYDEFAULTITEMID = 0x018C;
inline constexpr ULONG MM_SELECTITEM = 0x018D;
// To the frame's system menu (mp1, mp2 0): opens its pull-down below the button for the keyboard,
// its first item that can be chosen selected; FALSE from any other menu. What a frame does for
// SC_SYSMENU (Alt+Space, Shift+Esc).
inline constexpr ULONG MM_STARTMENUMODE = 0x018E;

// Id of the system menu's one top-level item, the owner of its pull-down.
inline constexpr USHORT SC_SYSMENU = 0xE000;

struct MENUITEM {
    SHORT iPosition;    // MIT_END appends
    USHORT afStyle;     // MIS_*
    USHORT afAttribute; // MIA_*
    USHORT id;
    HWND hwndSubMenu; // submenu to attach, or read back by MM_QUERYITEM
    ULONG hItem;
};

// WinPopupMenu options. The five the program passes add up to 0x02C6.
inline constexpr ULONG PU_POSITIONONITEM = 0x0001;
inline constexpr ULONG PU_HCONSTRAIN = 0x0002;
inline constexpr ULONG PU_VCONSTRAIN = 0x0004;
inline constexpr ULONG PU_NONE = 0x0000;
inline constexpr ULONG PU_MOUSEBUTTON1DOWN = 0x0008;
inline constexpr ULONG PU_MOUSEBUTTON2DOWN = 0x0010;
inline constexpr ULONG PU_SELECTITEM = 0x0020; // idItem is selected, not positioned on
inline constexpr ULONG PU_MOUSEBUTTON1 = 0x0040;
inline constexpr ULONG PU_MOUSEBUTTON2 = 0x0080;
inline constexpr ULONG PU_MOUSEBUTTON3 = 0x0100;
inline constexpr ULONG PU_KEYBOARD = 0x0200;

// Builds a menu window from an in-memory template (what WinLoadMenu fills from resources).
HWND WinCreateMenu(HWND owner, const MenuTemplate& menu);
// Shows the menu at (x, y) in the parent's coordinates and returns at once; the choice arrives as
// WM_COMMAND at the owner, the end of the menu as WM_MENUEND.
BOOL WinPopupMenu(HWND parent, HWND owner, HWND menu, LONG x, LONG y, LONG idItem, ULONG options);
// Opens the pull-down of the frame's system menu (FID_SYSMENU) with its top-left corner at (x, y)
// on the desktop: what a click on the system-menu button does. FALSE when the frame has no system
// menu of its own (also while it is detached).
BOOL WinPopupSystemMenu(HWND frame, LONG x, LONG y);
