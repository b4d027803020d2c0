// Default processing for every window.
#include "platform/win/WinPrivate.h"

using namespace win;

namespace {

// The owner if there is one, else the parent unless that is the desktop.
HWND ownerOrParent(HWND hwnd) {
    Lock lock(state().lock);
    Window* w = findQuiet(hwnd);
    if (!w) return NULLHANDLE;
    if (w->owner) return w->owner;
    // A window directly under the desktop or the object window ends the chain: passTo then gets
    // NULLHANDLE and answers 0.
    return w->parent == HWND_DESKTOP || w->parent == HWND_OBJECT ? NULLHANDLE : w->parent;
}

HWND ownerOf(HWND hwnd) {
    // The lock ends with this function, before passTo sends, so the receiving procedure does not
    // run under it.
    Lock lock(state().lock);
    Window* w = findQuiet(hwnd);
    return w ? w->owner : NULLHANDLE;
}

MRESULT passTo(HWND target, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return target ? WinSendMsg(target, msg, mp1, mp2) : 0;
}

} // namespace

MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    apiEntry();
    switch (msg) {
    case WM_CLOSE: WinPostMsg(hwnd, WM_QUIT, 0, 0); return 0;
    // Each window that leaves this to the default passes it one level further up.
    case WM_FOCUSCHANGE: return passTo(ownerOrParent(hwnd), msg, mp1, mp2);
    case WM_CONTEXTMENU: return passTo(ownerOf(hwnd), msg, mp1, mp2);
    case WM_PRESPARAMCHANGED:
    case WM_ENABLE: WinRefreshView(hwnd); return 0;
    default: return 0;
    }
}
