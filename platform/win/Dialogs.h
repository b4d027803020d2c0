// Dialogs from in-memory templates, the default dialog procedure, and message boxes.
#pragma once

#include "platform/win/Win.h"

struct DialogTemplate;

inline constexpr ULONG DID_OK = 1;
inline constexpr ULONG DID_CANCEL = 2;
inline constexpr ULONG DID_ERROR = 0xFFFF;

// Builds the dialog (frame and controls, in template order = tab order). WM_INITDLG reaches proc
// before it returns; a FALSE result puts the focus on the first tab stop.
HWND WinCreateDlg(HWND parent, HWND owner, PFNWP proc, const DialogTemplate& dialog, PVOID createParams);
// Runs the dialog modally: the owner is disabled, every other window and every posted or sent
// message of the thread keeps being served. On a null dialog returns DID_ERROR at once.
ULONG WinProcessDlg(HWND dialog);
BOOL WinDismissDlg(HWND dialog, ULONG result);
MRESULT WinDefDlgProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);
ULONG WinQueryDlgItemText(HWND dialog, ULONG id, LONG cb, PSZ buffer);
BOOL WinSetDlgItemText(HWND dialog, ULONG id, PCSZ text);
MRESULT WinSendDlgItemMsg(HWND dialog, ULONG id, ULONG msg, MPARAM mp1, MPARAM mp2);

// Message boxes. MB_OK + MB_ERROR + MB_MOVEABLE is 0x4040.
inline constexpr ULONG MB_OK = 0x0000;
inline constexpr ULONG MB_OKCANCEL = 0x0001;
inline constexpr ULONG MB_YESNO = 0x0002;
inline constexpr ULONG MB_YESNOCANCEL = 0x0003;
inline constexpr ULONG MB_NOICON = 0x0000;
inline constexpr ULONG MB_ICONQUESTION = 0x0010;
inline constexpr ULONG MB_WARNING = 0x0020;
inline constexpr ULONG MB_INFORMATION = 0x0030;
inline constexpr ULONG MB_ERROR = 0x0040;
inline constexpr ULONG MB_APPLMODAL = 0x0000;
inline constexpr ULONG MB_MOVEABLE = 0x4000;

inline constexpr ULONG MBID_OK = 1;
inline constexpr ULONG MBID_CANCEL = 2;
inline constexpr ULONG MBID_YES = 3;
inline constexpr ULONG MBID_NO = 4;
inline constexpr ULONG MBID_ERROR = 0xFFFF;

// Modal like WinProcessDlg; MBID_ERROR when it cannot be shown.
ULONG WinMessageBox(HWND parent, HWND owner, PCSZ text, PCSZ title, ULONG windowId, ULONG style);

// The toolkit's own colour and font dialogs, modal: the thread's messages are served while one is
// open. The value given is preselected and, when the user chooses one, replaced: TRUE then. The
// colour is 3 bytes as a colour presentation parameter holds them (blue, green, red); the font a
// font presentation parameter ("10.Helv") in a buffer of size bytes, NUL-terminated.
BOOL WinChooseColor(HWND owner, PCSZ title, BYTE* color);
BOOL WinChooseFont(HWND owner, PCSZ title, PSZ font, ULONG size);
