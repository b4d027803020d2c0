// Private to dialogs and controls: the keyboard interface of a dialog (Enter, Esc, Tab order,
// arrows within a group, mnemonics) and the dialog unit.
#pragma once

#include "platform/win/Win.h"

namespace win {

// ---- DialogKeys.cpp
// Handles a key that reached the dialog; FALSE when it is not a dialog key.
BOOL dialogKey(HWND dlg, MPARAM mp1, MPARAM mp2);
// The first visible, enabled WS_TABSTOP control in tab order, or NULLHANDLE.
HWND firstTabStop(HWND dlg);
// Whether a control of kind `control` passes this key up to its owner (the dialog).
enum class KeyUser { Edit, MultiLineEdit, Button, List, Other };
bool isDialogKey(KeyUser control, ULONG style, MPARAM mp1, MPARAM mp2);
// Passes the key to the owner when it is one of the dialog's; TRUE when it did.
BOOL passDialogKey(HWND control, KeyUser kind, MPARAM mp1, MPARAM mp2);

// ---- Dialog.cpp
struct Point {
    LONG x, y;
};
// The system font's average character width and height, pels: 4 and 8 dialog units.
Point dialogUnits();
MRESULT callFrameProc(HWND dlg, ULONG msg, MPARAM mp1, MPARAM mp2);
void forgetDeadDialogs();
void forgetDialog(HWND dlg);

} // namespace win
