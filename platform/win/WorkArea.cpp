#include "platform/win/Backend.h"
#include "platform/win/WinPrivate.h"

#include <algorithm>

using namespace win;

// Kept inside the desktop, and never empty: a panel that claims the whole screen leaves the
// desktop as it is.
BOOL WinQueryDesktopWorkArea(HWND, RECTL* area) {
    apiEntry();
    if (!area) return FALSE;
    const Rect desktop = desktopRect();
    RECTL a = state().backend ? state().backend->workArea() : RECTL{0, 0, desktop.cx, desktop.cy};
    a.xLeft = std::clamp<LONG>(a.xLeft, 0, desktop.cx);
    a.xRight = std::clamp<LONG>(a.xRight, 0, desktop.cx);
    a.yBottom = std::clamp<LONG>(a.yBottom, 0, desktop.cy);
    a.yTop = std::clamp<LONG>(a.yTop, 0, desktop.cy);
    if (a.xRight <= a.xLeft || a.yTop <= a.yBottom) a = RECTL{0, 0, desktop.cx, desktop.cy};
    *area = a;
    return TRUE;
}

LONG WinQuerySysValue(HWND, LONG index) {
    apiEntry();
    switch (index) {
    case SV_CXVSCROLL: return state().backend ? state().backend->scrollBarWidth() : 16;
    default: return 0;
    }
}
