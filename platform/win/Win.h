// The window system: anchor blocks and queues, classes and windows, messages, geometry in PM
// coordinates (origin lower left of the parent, y up), focus, presentation parameters, standard
// frames and accelerator tables. The layer owns all of this state; the toolkit below mirrors it.
#pragma once

#include "platform/Types.h"

// ---------------------------------------------------------------------------------------------
// Special window handles (never handles of real windows).
inline constexpr HWND HWND_DESKTOP = 1;
inline constexpr HWND HWND_OBJECT = 2;
inline constexpr HWND HWND_TOP = 3;
inline constexpr HWND HWND_BOTTOM = 4;

// ---------------------------------------------------------------------------------------------
// Messages. Every layer message stays below WM_USER; the program's own messages start there.
inline constexpr ULONG WM_NULL = 0x0000;
inline constexpr ULONG WM_CREATE = 0x0001;
inline constexpr ULONG WM_DESTROY = 0x0002;
inline constexpr ULONG WM_ENABLE = 0x0004;
inline constexpr ULONG WM_SHOW = 0x0005;
inline constexpr ULONG WM_MOVE = 0x0006;
inline constexpr ULONG WM_SIZE = 0x0007;
inline constexpr ULONG WM_ADJUSTWINDOWPOS = 0x0008;
inline constexpr ULONG WM_CALCVALIDRECTS = 0x0009;
inline constexpr ULONG WM_SETWINDOWPARAMS = 0x000A;
inline constexpr ULONG WM_QUERYWINDOWPARAMS = 0x000B;
inline constexpr ULONG WM_ACTIVATE = 0x000D;
inline constexpr ULONG WM_SETFOCUS = 0x000F;
inline constexpr ULONG WM_COMMAND = 0x0020;
inline constexpr ULONG WM_SYSCOMMAND = 0x0021;
inline constexpr ULONG WM_HELP = 0x0022;
inline constexpr ULONG WM_PAINT = 0x0023;
inline constexpr ULONG WM_TIMER = 0x0024;
inline constexpr ULONG WM_CLOSE = 0x0029;
inline constexpr ULONG WM_QUIT = 0x002A;
inline constexpr ULONG WM_CONTROL = 0x0030;
inline constexpr ULONG WM_INITDLG = 0x003B;
inline constexpr ULONG WM_FOCUSCHANGE = 0x0045;
inline constexpr ULONG WM_TRACKFRAME = 0x0048;
inline constexpr ULONG WM_INITMENU = 0x0047;
inline constexpr ULONG WM_QUERYTRACKINFO = 0x0049;
inline constexpr ULONG WM_MENUEND = 0x004A;
inline constexpr ULONG WM_UPDATEFRAME = 0x0050;
inline constexpr ULONG WM_QUERYBORDERSIZE = 0x0051;
inline constexpr ULONG WM_PRESPARAMCHANGED = 0x0055;
inline constexpr ULONG WM_MOUSEMOVE = 0x0070;
inline constexpr ULONG WM_BUTTON1DOWN = 0x0071;
inline constexpr ULONG WM_BUTTON1UP = 0x0072;
inline constexpr ULONG WM_BUTTON1DBLCLK = 0x0073;
inline constexpr ULONG WM_BUTTON2DOWN = 0x0074;
inline constexpr ULONG WM_BUTTON2UP = 0x0075;
inline constexpr ULONG WM_BUTTON2DBLCLK = 0x0076;
inline constexpr ULONG WM_BUTTON3DOWN = 0x0077;
inline constexpr ULONG WM_BUTTON3UP = 0x0078;
inline constexpr ULONG WM_BUTTON3DBLCLK = 0x0079;
inline constexpr ULONG WM_CHAR = 0x007A;
inline constexpr ULONG WM_BUTTON1MOTIONSTART = 0x0411;
inline constexpr ULONG WM_BUTTON1MOTIONEND = 0x0412;
inline constexpr ULONG WM_BUTTON2MOTIONSTART = 0x0414;
inline constexpr ULONG WM_BUTTON2MOTIONEND = 0x0415;
inline constexpr ULONG WM_BEGINDRAG = 0x0420;
inline constexpr ULONG WM_ENDDRAG = 0x0421;
inline constexpr ULONG WM_CONTEXTMENU = 0x0424;
inline constexpr ULONG WM_USER = 0x1000;

// ---------------------------------------------------------------------------------------------
// Window styles (high 16 bits; the low 16 bits belong to the class).
inline constexpr ULONG WS_VISIBLE = 0x80000000u;
inline constexpr ULONG WS_DISABLED = 0x40000000u;
inline constexpr ULONG WS_CLIPCHILDREN = 0x20000000u;
inline constexpr ULONG WS_CLIPSIBLINGS = 0x10000000u;
inline constexpr ULONG WS_PARENTCLIP = 0x08000000u;
inline constexpr ULONG WS_SAVEBITS = 0x04000000u;
inline constexpr ULONG WS_MAXIMIZED = 0x00800000u;
inline constexpr ULONG WS_MINIMIZED = 0x01000000u;
inline constexpr ULONG WS_TABSTOP = 0x00020000u;
inline constexpr ULONG WS_GROUP = 0x00010000u;

// Class styles.
inline constexpr ULONG CS_SIZEREDRAW = 0x0001;
inline constexpr ULONG CS_MOVENOTIFY = 0x0002;
inline constexpr ULONG CS_CLIPCHILDREN = 0x0004;
inline constexpr ULONG CS_SYNCPAINT = 0x0008;

// Window words: QWL_USER is word 0 and holds a native pointer; the negative indices are the
// layer's own words.
inline constexpr LONG QWL_USER = 0;
inline constexpr LONG QWL_STYLE = -2;
inline constexpr LONG QWS_ID = -3;

// WinQueryWindow relations.
inline constexpr LONG QW_NEXT = 0;
inline constexpr LONG QW_PREV = 1;
inline constexpr LONG QW_TOP = 2;
inline constexpr LONG QW_BOTTOM = 3;
inline constexpr LONG QW_OWNER = 4;
inline constexpr LONG QW_PARENT = 5;
inline constexpr LONG QW_FRAMEOWNER = 7;

// WinSetWindowPos / SWP.fl flags. SWP_SIZE + SWP_MOVE is 3, as stored records expect.
inline constexpr ULONG SWP_SIZE = 0x0001;
inline constexpr ULONG SWP_MOVE = 0x0002;
inline constexpr ULONG SWP_ZORDER = 0x0008;
inline constexpr ULONG SWP_SHOW = 0x0010;
inline constexpr ULONG SWP_HIDE = 0x0020;
inline constexpr ULONG SWP_ACTIVATE = 0x0040;
inline constexpr ULONG SWP_DEACTIVATE = 0x0080;
inline constexpr ULONG SWP_MINIMIZE = 0x0100;
inline constexpr ULONG SWP_MAXIMIZE = 0x0200;
inline constexpr ULONG SWP_RESTORE = 0x0400;
inline constexpr ULONG SWP_NOREDRAW = 0x0800;
inline constexpr ULONG SWP_NOADJUST = 0x1000;

// WinPeekMsg options.
inline constexpr ULONG PM_NOREMOVE = 0x0000;
inline constexpr ULONG PM_REMOVE = 0x0001;

// WM_COMMAND sources (mp2 low).
inline constexpr USHORT CMDSRC_OTHER = 0;
inline constexpr USHORT CMDSRC_PUSHBUTTON = 1;
inline constexpr USHORT CMDSRC_MENU = 2;
inline constexpr USHORT CMDSRC_ACCELERATOR = 3;

// WM_FOCUSCHANGE flags (mp2 high).
inline constexpr USHORT FC_NOSETFOCUS = 0x0001;
inline constexpr USHORT FC_NOLOSEFOCUS = 0x0002;
inline constexpr USHORT FC_NOSETACTIVE = 0x0004;
inline constexpr USHORT FC_NOLOSEACTIVE = 0x0008;

// System commands (WM_SYSCOMMAND mp1 low; also the ids of the system menu's own items).
inline constexpr USHORT SC_RESTORE = 0xE001;
inline constexpr USHORT SC_MOVE = 0xE002;
inline constexpr USHORT SC_SIZE = 0xE003;
inline constexpr USHORT SC_MINIMIZE = 0xE004;
inline constexpr USHORT SC_MAXIMIZE = 0xE005;
inline constexpr USHORT SC_HIDE = 0xE006;
inline constexpr USHORT SC_CLOSE = 0xE007;

// ---------------------------------------------------------------------------------------------
// Keyboard: WM_CHAR carries mp1 = flags (low), repeat count (byte 2), scan code (byte 3);
// mp2 = character (low, UTF-32 code point truncated to 16 bits for BMP text), virtual key (high).
inline constexpr USHORT KC_CHAR = 0x0001;
inline constexpr USHORT KC_VIRTUALKEY = 0x0002;
inline constexpr USHORT KC_SCANCODE = 0x0004;
inline constexpr USHORT KC_SHIFT = 0x0008;
inline constexpr USHORT KC_CTRL = 0x0010;
inline constexpr USHORT KC_ALT = 0x0020;
inline constexpr USHORT KC_KEYUP = 0x0040;
inline constexpr USHORT KC_PREVDOWN = 0x0080;
inline constexpr USHORT KC_LONEKEY = 0x0100;
inline constexpr USHORT KC_COMPOSITE = 0x0200;

inline constexpr USHORT VK_BUTTON1 = 0x01;
inline constexpr USHORT VK_BUTTON2 = 0x02;
inline constexpr USHORT VK_BUTTON3 = 0x03;
inline constexpr USHORT VK_BREAK = 0x04;
inline constexpr USHORT VK_BACKSPACE = 0x05;
inline constexpr USHORT VK_TAB = 0x06;
inline constexpr USHORT VK_BACKTAB = 0x07;
inline constexpr USHORT VK_NEWLINE = 0x08;
inline constexpr USHORT VK_SHIFT = 0x09;
inline constexpr USHORT VK_CTRL = 0x0A;
inline constexpr USHORT VK_ALT = 0x0B;
inline constexpr USHORT VK_ALTGRAF = 0x0C;
inline constexpr USHORT VK_PAUSE = 0x0D;
inline constexpr USHORT VK_CAPSLOCK = 0x0E;
inline constexpr USHORT VK_ESC = 0x0F;
inline constexpr USHORT VK_SPACE = 0x10;
inline constexpr USHORT VK_PAGEUP = 0x11;
inline constexpr USHORT VK_PAGEDOWN = 0x12;
inline constexpr USHORT VK_END = 0x13;
inline constexpr USHORT VK_HOME = 0x14;
inline constexpr USHORT VK_LEFT = 0x15;
inline constexpr USHORT VK_UP = 0x16;
inline constexpr USHORT VK_RIGHT = 0x17;
inline constexpr USHORT VK_DOWN = 0x18;
inline constexpr USHORT VK_PRINTSCRN = 0x19;
inline constexpr USHORT VK_INSERT = 0x1A;
inline constexpr USHORT VK_DELETE = 0x1B;
inline constexpr USHORT VK_SCRLLOCK = 0x1C;
inline constexpr USHORT VK_NUMLOCK = 0x1D;
inline constexpr USHORT VK_ENTER = 0x1E;
inline constexpr USHORT VK_SYSRQ = 0x1F;
inline constexpr USHORT VK_F1 = 0x20;
inline constexpr USHORT VK_F2 = 0x21;
inline constexpr USHORT VK_F3 = 0x22;
inline constexpr USHORT VK_F4 = 0x23;
inline constexpr USHORT VK_F5 = 0x24;
inline constexpr USHORT VK_F6 = 0x25;
inline constexpr USHORT VK_F7 = 0x26;
inline constexpr USHORT VK_F8 = 0x27;
inline constexpr USHORT VK_F9 = 0x28;
inline constexpr USHORT VK_F10 = 0x29;
inline constexpr USHORT VK_F11 = 0x2A;
inline constexpr USHORT VK_F12 = 0x2B;
inline constexpr USHORT VK_MENU = 0x2C;    // the context-menu key
inline constexpr USHORT VK_ENDDRAG = 0x2D; // "the system's drag button ends the drag"

// Mouse messages: mp1 = x (low), y (high) in the window's PM coordinates;
// mp2 = hit-test result (low), KC_ modifier flags (high).

// ---------------------------------------------------------------------------------------------
// Frames and frame controls.
inline constexpr ULONG FCF_TITLEBAR = 0x00000001u;
inline constexpr ULONG FCF_SYSMENU = 0x00000002u;
inline constexpr ULONG FCF_MENU = 0x00000004u;
inline constexpr ULONG FCF_SIZEBORDER = 0x00000008u;
inline constexpr ULONG FCF_HIDEMAX = 0x00000010u;
inline constexpr ULONG FCF_MINMAX = 0x00000020u;
inline constexpr ULONG FCF_DLGBORDER = 0x00000040u;
inline constexpr ULONG FCF_BORDER = 0x00000080u;
inline constexpr ULONG FCF_SHELLPOSITION = 0x00000100u;
inline constexpr ULONG FCF_ACCELTABLE = 0x00000200u;
inline constexpr ULONG FCF_TASKLIST = 0x00000800u;
inline constexpr ULONG FCF_NOBYTEALIGN = 0x00001000u;
inline constexpr ULONG FCF_ICON = 0x00004000u; // FCF_ICON + FCF_TASKLIST = 0x4800

// Frame style (low bits of a WC_FRAME window's style).
inline constexpr ULONG FS_ICON = 0x0001;
inline constexpr ULONG FS_ACCELTABLE = 0x0002;
inline constexpr ULONG FS_SHELLPOSITION = 0x0004;
inline constexpr ULONG FS_TASKLIST = 0x0008;
inline constexpr ULONG FS_BORDER = 0x0100;
inline constexpr ULONG FS_DLGBORDER = 0x0200;
inline constexpr ULONG FS_SIZEBORDER = 0x0400;

// Frame control ids.
inline constexpr ULONG FID_SYSMENU = 0xF001;
inline constexpr ULONG FID_TITLEBAR = 0xF002;
inline constexpr ULONG FID_MINMAX = 0xF003;
inline constexpr ULONG FID_MENU = 0xF004;
inline constexpr ULONG FID_CLIENT = 0xF00A;

// WM_TRACKFRAME flags (mp1 low). TF_MOVE tracks all four sides.
inline constexpr USHORT TF_LEFT = 0x0001;
inline constexpr USHORT TF_TOP = 0x0002;
inline constexpr USHORT TF_RIGHT = 0x0004;
inline constexpr USHORT TF_BOTTOM = 0x0008;
inline constexpr USHORT TF_MOVE = 0x000F;
inline constexpr USHORT TF_SETPOINTERPOS = 0x0010;

// WM_QUERYTRACKINFO: mp1 low = the TF_ flags of the tracking, mp2 = a TRACKINFO the frame fills;
// TRUE when it did. The frame keeps to its tracking sizes whether the user sizes it (the window
// manager gets them as size hints, by-hand tracking stops at them) or the program does (through
// WM_ADJUSTWINDOWPOS). Its minimum holds its borders and the title-bar controls it now has.
struct TRACKINFO {
    LONG cxBorder, cyBorder;     // width of the tracking rectangle's edges
    LONG cxGrid, cyGrid;         // the frame moves and sizes in steps of these
    LONG cxKeyboard, cyKeyboard; // pels per arrow key
    RECTL rclTrack;              // the frame now, in its parent's coordinates
    RECTL rclBoundary;           // the parent's area
    POINTL ptlMinTrackSize;      // smallest width (x) and height (y)
    POINTL ptlMaxTrackSize;      // largest
    ULONG fs;                    // the TF_ flags
};

// System window classes.
inline constexpr PCSZ WC_FRAME = "#Frame";
inline constexpr PCSZ WC_TITLEBAR = "#TitleBar";
inline constexpr PCSZ WC_MINMAX = "#MinMax";
inline constexpr PCSZ WC_MENU = "#Menu";
inline constexpr PCSZ WC_BUTTON = "#Button";
inline constexpr PCSZ WC_STATIC = "#Static";
inline constexpr PCSZ WC_ENTRYFIELD = "#EntryField";
inline constexpr PCSZ WC_LISTBOX = "#ListBox";
inline constexpr PCSZ WC_MLE = "#MLE";

// ---------------------------------------------------------------------------------------------
// Presentation parameters. Fonts are "points.face" with their NUL; colours are 3 bytes, blue,
// green, red. Values are kept exactly as set.
inline constexpr ULONG PP_FONTNAMESIZE = 1;
inline constexpr ULONG PP_FOREGROUNDCOLOR = 2;
inline constexpr ULONG PP_BACKGROUNDCOLOR = 3;
inline constexpr ULONG PP_ACTIVECOLOR = 4;
inline constexpr ULONG PP_INACTIVECOLOR = 5;
inline constexpr ULONG PP_BORDERCOLOR = 6;

inline constexpr ULONG QPF_NOINHERIT = 0x0001;

// Presentation parameters a window is created with (WinCreateWindow): cb bytes of PARAM records,
// packed one after another, each its id, its cb and cb bytes of value (ab).
struct PARAM {
    ULONG id;
    ULONG cb;
    BYTE ab[1];
};
struct PRESPARAMS {
    ULONG cb;
    PARAM aparam[1];
};

// ---------------------------------------------------------------------------------------------
// Errors reported by WinGetLastError.
inline constexpr ERRORID PMERR_OK = 0;
inline constexpr ERRORID PMERR_INVALID_HWND = 0x1001;
inline constexpr ERRORID PMERR_INVALID_HAB = 0x1002;
inline constexpr ERRORID PMERR_INVALID_PARAMETER = 0x1003;
inline constexpr ERRORID PMERR_NO_MSG_QUEUE = 0x1004;
inline constexpr ERRORID PMERR_WINDOW_NOT_OWNED = 0x1005;
inline constexpr ERRORID PMERR_INVALID_CLASS = 0x1006;
inline constexpr ERRORID PMERR_RESOURCE_NOT_FOUND = 0x1007;
inline constexpr ERRORID PMERR_QUEUE_ALREADY_EXISTS = 0x1008;

// ---------------------------------------------------------------------------------------------
// Anchor blocks, queues, message loop.
HAB WinInitialize(ULONG options);
BOOL WinTerminate(HAB hab);
// Returns NULLHANDLE when the thread has no anchor block or already has a queue.
HMQ WinCreateMsgQueue(HAB hab, LONG queueSize);
BOOL WinDestroyMsgQueue(HMQ hmq);
// Waits for the next posted or input message; serves messages sent by other threads meanwhile.
// Accelerators are translated before the message is returned. FALSE for WM_QUIT.
BOOL WinGetMsg(HAB hab, QMSG* msg, HWND filter, ULONG first, ULONG last);
// With a filter (a window or a message range) neither runs the toolkit: user input and every
// other toolkit event wait, in order, for the next call without a filter.
BOOL WinPeekMsg(HAB hab, QMSG* msg, HWND filter, ULONG first, ULONG last, ULONG options);
// Semaphore waits of a thread with a queue: they end when the caller owns the mutex or the event
// is posted (NO_ERROR), or when a message in one of the ranges (first to last, inclusive) is
// posted to the caller, which is removed into *msg (ERROR_INTERRUPT). Sends from other threads
// are served meanwhile; nothing else runs, the toolkit's events included. They wake on the
// semaphore or the queue, never on a clock. ERROR_INVALID_HANDLE for a bad semaphore.
struct MSGRANGE {
    ULONG first, last;
};
APIRET WinRequestMutexSemOrMsg(HAB hab, HMTX mutex, const MSGRANGE* ranges, ULONG count, QMSG* msg);
APIRET WinWaitEventSemOrMsg(HAB hab, HEV event, const MSGRANGE* ranges, ULONG count, QMSG* msg);
MRESULT WinDispatchMsg(HAB hab, const QMSG* msg);
// From any thread (and, for handles of another process of the same user, from that process).
BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2);
// Synchronous. To a window of another thread it blocks until that thread has processed it,
// serving sends addressed to the caller meanwhile. To a destroyed window: 0 and an error.
MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
ERRORID WinGetLastError(HAB hab);
// Posts WM_TIMER (mp1: id) to the window every timeout milliseconds until stopped or the window
// is gone; starting it again restarts the period. Returns id, 0 for a window that does not exist.
ULONG WinStartTimer(HAB hab, HWND hwnd, ULONG id, ULONG timeout);
BOOL WinStopTimer(HAB hab, HWND hwnd, ULONG id);
// Makes a frame's title bar and border flash (TRUE) until stopped (FALSE) or the frame is gone.
BOOL WinFlashWindow(HWND frame, BOOL flash);

// ---------------------------------------------------------------------------------------------
// Classes and windows.
BOOL WinRegisterClass(HAB hab, PCSZ className, PFNWP proc, ULONG classStyle, ULONG cbWindowData);
// presParams (a PRESPARAMS, or null) are the window's own before it receives WM_CREATE; a record
// that runs past cb fails the call with PMERR_INVALID_PARAMETER.
HWND WinCreateWindow(HWND parent, PCSZ className, PCSZ text, ULONG style, LONG x, LONG y, LONG cx, LONG cy,
                     HWND owner, HWND insertBehind, ULONG id, PVOID ctlData, PVOID presParams);
// Always created invisible whatever the style; the client receives WM_CREATE before it returns.
HWND WinCreateStdWindow(HWND parent, ULONG frameStyle, ULONG* createFlags, PCSZ clientClass, PCSZ title,
                        ULONG clientStyle, HMODULE resourceModule, ULONG resourceId, HWND* client);
// WM_DESTROY goes to the window, then its children are destroyed. Harmless on a dead handle.
BOOL WinDestroyWindow(HWND hwnd);
// Returns the procedure that was in place (the class procedure for the first subclass).
PFNWP WinSubclassWindow(HWND hwnd, PFNWP proc);
MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL WinSetParent(HWND hwnd, HWND newParent, BOOL redraw);
BOOL WinSetOwner(HWND hwnd, HWND newOwner);
HWND WinQueryWindow(HWND hwnd, LONG relation);
HWND WinWindowFromID(HWND parent, ULONG id);
BOOL WinIsWindow(HAB hab, HWND hwnd);
BOOL WinIsChild(HWND hwnd, HWND parent);
BOOL WinEnableWindow(HWND hwnd, BOOL enable);
BOOL WinIsWindowEnabled(HWND hwnd);

ULONG WinQueryWindowULong(HWND hwnd, LONG index);
BOOL WinSetWindowULong(HWND hwnd, LONG index, ULONG value);
USHORT WinQueryWindowUShort(HWND hwnd, LONG index);
PVOID WinQueryWindowPtr(HWND hwnd, LONG index);
BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID value);
BOOL WinSetWindowBits(HWND hwnd, LONG index, ULONG value, ULONG mask);

// ---------------------------------------------------------------------------------------------
// Geometry and visibility. HWND_DESKTOP has the size of the virtual screen.
BOOL WinQueryWindowPos(HWND hwnd, SWP* swp);
// insertBehind is used only with SWP_ZORDER. SWP_SIZE alone keeps the lower-left corner. A move
// or size is first sent to the window as WM_ADJUSTWINDOWPOS (mp1 = the SWP asked for, which the
// window may change) unless SWP_NOADJUST is given; a frame keeps its size within its tracking
// sizes there. Called from a thread that does not own the window, the call does not wait for that
// thread: a frame then keeps within the tracking sizes of its class.
BOOL WinSetWindowPos(HWND hwnd, HWND insertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG flags);
BOOL WinQueryWindowRect(HWND hwnd, RECTL* rect);
BOOL WinMapWindowPoints(HWND from, HWND to, POINTL* points, LONG count);
// Shows or hides the window and its tree; neither activates nor moves the focus.
BOOL WinShowWindow(HWND hwnd, BOOL show);
BOOL WinIsWindowVisible(HWND hwnd);
BOOL WinInvalidateRect(HWND hwnd, const RECTL* rect, BOOL includeChildren);
BOOL WinUpdateWindow(HWND hwnd);
BOOL WinQueryPointerPos(HWND desktop, POINTL* point);
// The desktop's work area: the desktop less the panels the window manager keeps free of windows
// (_NET_WORKAREA); the whole desktop where there is none. For default places only: the desktop's
// size (WinQueryWindowPos of HWND_DESKTOP) stays what it is.
BOOL WinQueryDesktopWorkArea(HWND desktop, RECTL* area);
// Sizes the toolkit draws with, pels; 0 for an index it does not know.
inline constexpr LONG SV_CXVSCROLL = 15; // the width of a vertical scroll bar
LONG WinQuerySysValue(HWND desktop, LONG index);

// 0x8000 set while the key is held down; only the modifiers VK_SHIFT, VK_CTRL and VK_ALT are known.
LONG WinGetKeyState(HWND desktop, LONG vk);

// Folds the text in place as the edit control's search without regard to case compares it. Each
// character keeps its byte length; the length, or 0 for a null text.
ULONG WinFoldText(PCHAR text, ULONG length);

// ---------------------------------------------------------------------------------------------
// Focus and activation. Notifications are delivered before WinSetFocus returns. A window of an
// invisible frame can hold the focus.
BOOL WinSetFocus(HWND desktop, HWND hwnd);
HWND WinQueryFocus(HWND desktop);
HWND WinQueryActiveWindow(HWND desktop);
BOOL WinSetActiveWindow(HWND desktop, HWND frame);

// ---------------------------------------------------------------------------------------------
// Window text and presentation parameters.
BOOL WinSetWindowText(HWND hwnd, PCSZ text);
// Copies at most cb - 1 bytes and a NUL; returns the bytes copied without the NUL.
LONG WinQueryWindowText(HWND hwnd, LONG cb, PCH buffer);
LONG WinQueryWindowTextLength(HWND hwnd);

BOOL WinSetPresParam(HWND hwnd, ULONG id, ULONG cb, const void* value);
// Returns the bytes copied, 0 when neither id is set (on the window itself with QPF_NOINHERIT,
// else on it or its owners and parents).
ULONG WinQueryPresParam(HWND hwnd, ULONG id1, ULONG id2, ULONG* idFound, ULONG cb, PVOID buffer,
                        ULONG options);
BOOL WinRemovePresParam(HWND hwnd, ULONG id);

// ---------------------------------------------------------------------------------------------
// Accelerator tables.
inline constexpr USHORT AF_CHAR = 0x0001;
inline constexpr USHORT AF_VIRTUALKEY = 0x0002;
inline constexpr USHORT AF_SCANCODE = 0x0004;
inline constexpr USHORT AF_SHIFT = 0x0008;
inline constexpr USHORT AF_CONTROL = 0x0010;
inline constexpr USHORT AF_ALT = 0x0020;
inline constexpr USHORT AF_LONEKEY = 0x0040;
inline constexpr USHORT AF_SYSCOMMAND = 0x0100;
inline constexpr USHORT AF_HELP = 0x0200;

struct ACCEL {
    USHORT fs;  // AF_* flags
    USHORT key; // character (AF_CHAR, case-insensitive) or VK_* (AF_VIRTUALKEY)
    USHORT cmd; // command id sent as WM_COMMAND (WM_SYSCOMMAND with AF_SYSCOMMAND)
};

HACCEL WinCreateAccelTable(HAB hab, const ACCEL* entries, ULONG count);
BOOL WinDestroyAccelTable(HACCEL haccel);
// Attaches a table to a frame; keys pressed anywhere inside the frame are matched against it.
BOOL WinSetAccelTable(HAB hab, HACCEL haccel, HWND frame);
HACCEL WinQueryAccelTable(HAB hab, HWND frame);

// ---------------------------------------------------------------------------------------------
// System pointers.
inline constexpr LONG SPTR_ARROW = 1;
inline constexpr LONG SPTR_TEXT = 2;
inline constexpr LONG SPTR_WAIT = 3;
inline constexpr LONG SPTR_MOVE = 5;
inline constexpr LONG SPTR_FILE = 19;
// The handle of a system pointer is its SPTR_ number (NULLHANDLE for other numbers); system
// pointers are shared, a copy is the same handle, and WinDestroyPointer leaves them.
HPOINTER WinQuerySysPointer(HWND desktop, LONG id, BOOL copy);
