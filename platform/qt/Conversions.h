// The one place where PM coordinates (origin lower left, y up) meet Qt's (origin top left, y down),
// and where PM colours and key flags become Qt's.
#pragma once

#include <QColor>
#include <QCursor>
#include <QIcon>
#include <QPoint>
#include <QRect>

#include "platform/Types.h"

class QKeyEvent;

namespace pmqt {

// The area of the PM desktop on the screen (the virtual screen).
QRect desktopArea();
// A rectangle given in PM coordinates relative to a parent of height parentCy, in Qt's.
QRect toQtRect(LONG x, LONG y, LONG cx, LONG cy, LONG parentCy);
// A top-level rectangle in desktop PM coordinates, in global Qt coordinates, and back.
QRect toScreen(LONG x, LONG y, LONG cx, LONG cy);
void fromScreen(const QRect& r, LONG& x, LONG& y, LONG& cx, LONG& cy);
// A point inside a widget of the given height, in the window's PM coordinates.
POINTL toPmPoint(QPoint p, int height);
// A 3-byte blue-green-red presentation-parameter colour.
QColor fromPmColor(const BYTE* bgr);
// KC_SHIFT, KC_CTRL and KC_ALT of the modifiers held.
USHORT pmModifiers(Qt::KeyboardModifiers m);
// WM_CHAR's parameters for a key event.
struct KeyParams {
    MPARAM mp1, mp2;
};
KeyParams keyParams(const QKeyEvent& e);
// The icon a frame was created with (FCF_ICON), in all its sizes; a null icon when it has none.
QIcon frameIcon(HWND frame);
// The cursor of a pointer handle: a system pointer (WinQuerySysPointer) as the toolkit's own
// shape, a loaded one (WinLoadPointer) as its largest image; the arrow for any other handle.
QCursor pointerCursor(HPOINTER pointer);

} // namespace pmqt
