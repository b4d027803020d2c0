// The focus window and the active frame. The layer's model is authoritative: the toolkit is told
// where the focus went, and tells the layer when the user activated a frame or left for another
// application. Notifications go out before WinSetFocus returns, in this order: WM_FOCUSCHANGE and
// WM_SETFOCUS to the window losing the focus, WM_ACTIVATE to the frame losing and then to the frame
// gaining activation, WM_FOCUSCHANGE and WM_SETFOCUS to the window gaining the focus.
#include "platform/win/RemoteWindows.h"
#include "platform/win/WinPrivate.h"

using namespace win;

namespace {

bool inside(HWND hwnd, HWND ancestor) {
    for (Window* w = findQuiet(hwnd); w; w = findQuiet(w->parent))
        if (w->handle == ancestor) return true;
    return false;
}

// Focus given to a frame goes to the window that last had it inside the frame, else its client.
HWND focusTarget(HWND hwnd) {
    Window* w = findQuiet(hwnd);
    if (!isFrame(*w)) return hwnd;
    if (w->lastFocus && w->lastFocus != hwnd && inside(w->lastFocus, hwnd)) return w->lastFocus;
    for (HWND c : w->children)
        if (findQuiet(c)->id == FID_CLIENT) return c;
    return hwnd;
}

void raise(HWND top) {
    Window* w = findQuiet(top);
    Window* desktop = findQuiet(HWND_DESKTOP);
    if (!w || !desktop || !(w->style & WS_VISIBLE)) return;
    std::erase(desktop->children, top);
    desktop->children.insert(desktop->children.begin(), top);
    markDirty(top);
}

void noteFocusForToolkit() {
    state().focusDirty = true;
    for (auto& [h, q] : state().queues)
        if (q->toolkit) wakeQueue(*q);
}

void deliverChange(HWND oldFocus, HWND newFocus, HWND oldActive, HWND newActive) {
    if (oldFocus) {
        notify(oldFocus, WM_FOCUSCHANGE, MPFROMHWND(newFocus), MPFROM2SHORT(FALSE, 0));
        notify(oldFocus, WM_SETFOCUS, MPFROMHWND(newFocus), FALSE);
    }
    if (oldActive != newActive) {
        if (oldActive) notify(oldActive, WM_ACTIVATE, FALSE, MPFROMHWND(oldActive));
        if (newActive) notify(newActive, WM_ACTIVATE, TRUE, MPFROMHWND(newActive));
    }
    if (newFocus) {
        notify(newFocus, WM_FOCUSCHANGE, MPFROMHWND(oldFocus), MPFROM2SHORT(TRUE, 0));
        notify(newFocus, WM_SETFOCUS, MPFROMHWND(oldFocus), TRUE);
    }
}

} // namespace

void win::windowGoing(HWND hwnd) {
    if (state().focus && inside(state().focus, hwnd)) {
        state().focus = NULLHANDLE;
        noteFocusForToolkit();
    }
    if (state().active && inside(state().active, hwnd)) state().active = NULLHANDLE;
}

BOOL WinSetFocus(HWND, HWND hwnd) {
    apiEntry();
    if (!hwnd) return FALSE;
    if (foreignHandle(hwnd)) return remote::setFocus(hwnd); // another process's window
    HWND oldFocus, newFocus, oldActive, newActive;
    {
        Lock lock(state().lock);
        if (!find(hwnd) || hwnd == HWND_DESKTOP || hwnd == HWND_OBJECT) return FALSE;
        newFocus = focusTarget(hwnd);
        oldFocus = state().focus;
        if (oldFocus == newFocus) return TRUE;
        oldActive = state().active;
        newActive = topLevelOf(newFocus);
        state().focus = newFocus;
        state().active = newActive;
        for (HWND f = frameOf(newFocus); f; f = frameOf(findQuiet(f)->parent))
            findQuiet(f)->lastFocus = newFocus;
        raise(newActive);
        noteFocusForToolkit();
    }
    deliverChange(oldFocus, newFocus, oldActive, newActive);
    return TRUE;
}

HWND WinQueryFocus(HWND) {
    EntryLock entry;
    return state().focus;
}

HWND WinQueryActiveWindow(HWND) {
    EntryLock entry;
    return state().active;
}

BOOL WinSetActiveWindow(HWND desktop, HWND frame) {
    return WinSetFocus(desktop, frame);
}

void WinToolkitFrameActivated(ToolkitKey, HWND frame) {
    apiEntry();
    {
        Lock lock(state().lock);
        if (state().active == frame && state().focus) return;
    }
    WinSetFocus(HWND_DESKTOP, frame);
}

void WinToolkitFocusLeft(ToolkitKey) {
    apiEntry();
    HWND oldFocus, oldActive;
    {
        Lock lock(state().lock);
        oldFocus = std::exchange(state().focus, NULLHANDLE);
        oldActive = std::exchange(state().active, NULLHANDLE);
    }
    deliverChange(oldFocus, NULLHANDLE, oldActive, NULLHANDLE);
}
