// Positions, sizes, z-order and visibility, in PM coordinates: the lower-left corner relative to
// the parent, y growing upwards. Changes made from a thread that does not own the window are
// applied to the model at once; the window's notifications go to its owner thread.
#include <algorithm>
#include <vector>

#include "platform/win/WinPrivate.h"

using namespace win;

namespace {

// Stand in for the screen while state().backend is null, so the desktop still has an area to
// report and to maximise into.
constexpr LONG kHeadlessDesktopWidth = 1280;
constexpr LONG kHeadlessDesktopHeight = 1024;

// What apply changed under the lock, kept so that deliver can send the notifications after the
// lock is released. oldCx and oldCy hold the size before the call.
struct Changes {
    bool sized = false, moved = false, shown = false, hidden = false;
    LONG oldCx = 0, oldCy = 0;
    HWND client = NULLHANDLE; // a frame's client told of moves
};

// The area a maximised window fills, in the parent's own coordinates. A parent that is not found
// gives an empty rectangle.
Rect parentArea(const Window& w) {
    if (w.parent == HWND_DESKTOP) return desktopRect();
    Window* p = findQuiet(w.parent);
    return p ? Rect{0, 0, p->cx, p->cy} : Rect{};
}

// The flags only go from false to true, because apply can call this twice for one request: a
// restore followed by a rectangle that changes nothing must still be reported. Negative sizes are
// stored as 0.
void setRect(Window& w, const Rect& r, Changes& c) {
    c.moved = c.moved || r.x != w.x || r.y != w.y;
    c.sized = c.sized || r.cx != w.cx || r.cy != w.cy;
    w.x = r.x;
    w.y = r.y;
    w.cx = std::max<LONG>(r.cx, 0);
    w.cy = std::max<LONG>(r.cy, 0);
}

// The children list runs from top to bottom. With A, B, C, putting A behind B first erases A, then
// inserts after B, giving B, A, C. A handle not among the siblings puts the window at the bottom;
// the early return keeps a window placed behind itself from ending up there.
void restack(Window& w, HWND insertBehind) {
    Window* p = findQuiet(w.parent);
    if (!p || insertBehind == w.handle) return;
    auto& list = p->children;
    std::erase(list, w.handle);
    if (insertBehind == HWND_TOP) {
        list.insert(list.begin(), w.handle);
        return;
    }
    auto it = std::find(list.begin(), list.end(), insertBehind);
    list.insert(it == list.end() ? list.end() : it + 1, w.handle);
}

void apply(Window& w, HWND insertBehind, const Rect& r, ULONG fl, Changes& c) {
    c.oldCx = w.cx;
    c.oldCy = w.cy;
    // The restore rectangle is saved only on the change to maximised; a second maximise would
    // otherwise overwrite it with the maximised one.
    if ((fl & SWP_MAXIMIZE) && !(w.style & WS_MAXIMIZED)) {
        w.restore = Rect{w.x, w.y, w.cx, w.cy};
        w.style |= WS_MAXIMIZED;
        setRect(w, parentArea(w), c);
    } else if ((fl & SWP_RESTORE) && (w.style & WS_MAXIMIZED)) {
        w.style &= ~WS_MAXIMIZED;
        setRect(w, w.restore, c);
    }
    // Starts from the rectangle the maximise or restore just set, so an explicit move or size in
    // the same call overrides it.
    Rect next{w.x, w.y, w.cx, w.cy};
    if (fl & SWP_MOVE) next.x = r.x, next.y = r.y;
    if (fl & SWP_SIZE) next.cx = r.cx, next.cy = r.cy;
    setRect(w, next, c);
    if (fl & SWP_ZORDER) restack(w, insertBehind);
    if ((fl & SWP_SHOW) && !(w.style & WS_VISIBLE)) w.style |= WS_VISIBLE, c.shown = true;
    if ((fl & SWP_HIDE) && (w.style & WS_VISIBLE)) w.style &= ~WS_VISIBLE, c.hidden = true;
    // A client keeps its place inside the frame, so its own x and y do not change and setRect
    // never notices the move. It is told here because its desktop position did change.
    if (c.moved && isFrame(w))
        for (HWND h : w.children)
            if (Window* k = findQuiet(h); k->id == FID_CLIENT && (k->cls->style & CS_MOVENOTIFY))
                c.client = h;
    if (c.moved && !(w.cls->style & CS_MOVENOTIFY) && !isFrame(w)) c.moved = false;
    markDirty(w.handle);
}

// Called without the lock, as the notified procedures may call back into the layer. WM_SIZE
// carries the old size in mp1 and the new one in mp2, each cut to 16 bits; only cx and cy of now
// are filled in.
void deliver(HWND hwnd, const Changes& c, const Window& now) {
    if (c.shown || c.hidden) notify(hwnd, WM_SHOW, c.shown ? TRUE : FALSE, 0);
    if (c.sized)
        notify(hwnd, WM_SIZE, MPFROM2SHORT(static_cast<USHORT>(c.oldCx), static_cast<USHORT>(c.oldCy)),
               MPFROM2SHORT(static_cast<USHORT>(now.cx), static_cast<USHORT>(now.cy)));
    if (c.moved) notify(hwnd, WM_MOVE, 0, 0);
    if (c.client) notify(c.client, WM_MOVE, 0, 0);
}

// Desktop coordinates of the window's lower-left corner.
POINTL originOf(HWND hwnd) {
    POINTL p{0, 0};
    // Adds up the offsets of the window and its ancestors: a child at (10, 20) in a frame at (100,
    // 50) gives (110, 70). The desktop itself gives (0, 0).
    for (Window* w = findQuiet(hwnd); w && w->handle != HWND_DESKTOP; w = findQuiet(w->parent)) {
        p.x += w->x;
        p.y += w->y;
    }
    return p;
}

// The window's say in a move or size before it happens. A caller on another thread does not wait
// for the window's thread: a frame then keeps within its class's tracking sizes.
bool adjust(SWP& want) {
    if (!(want.fl & (SWP_MOVE | SWP_SIZE)) || (want.fl & SWP_NOADJUST)) return true;
    {
        Lock lock(state().lock);
        Window* w = find(want.hwnd);
        if (!w || want.hwnd == HWND_DESKTOP || want.hwnd == HWND_OBJECT) return false;
        if (!ownedByCaller(*w)) {
            if (isFrame(*w)) keepFrameTrackSize(*w, want);
            return true;
        }
    }
    // Sent after the lock's scope has ended. The procedure gets a pointer to want and may rewrite
    // it; WinSetWindowPos then applies what it left there.
    WinSendMsg(want.hwnd, WM_ADJUSTWINDOWPOS, MPFROMP(&want), 0);
    return true;
}

} // namespace

Rect win::desktopRect() {
    Backend* b = state().backend;
    return b ? Rect{0, 0, b->desktopWidth(), b->desktopHeight()}
             : Rect{0, 0, kHeadlessDesktopWidth, kHeadlessDesktopHeight};
}

BOOL WinQueryWindowPos(HWND hwnd, SWP* swp) {
    WindowEntry w(hwnd);
    if (!w || !swp) return FALSE;
    if (hwnd == HWND_DESKTOP) {
        const Rect d = desktopRect();
        *swp = SWP{SWP_SHOW, d.cy, d.cx, 0, 0, HWND_TOP, hwnd, 0, 0};
        return TRUE;
    }
    const HWND sibling = siblingOf(*w, -1);
    const HWND above = sibling ? sibling : HWND_TOP;
    // isVisibleTree decides between SWP_SHOW and SWP_HIDE, not the window's own WS_VISIBLE bit
    // alone.
    const ULONG fl =
        (isVisibleTree(hwnd) ? SWP_SHOW : SWP_HIDE) | (w->style & WS_MAXIMIZED ? SWP_MAXIMIZE : 0);
    *swp = SWP{fl, w->cy, w->cx, w->y, w->x, above, hwnd, 0, 0};
    return TRUE;
}

BOOL WinSetWindowPos(HWND hwnd, HWND insertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG flags) {
    apiEntry();
    SWP want{flags, cy, cx, y, x, insertBehind, hwnd, 0, 0};
    if (!adjust(want)) return FALSE;
    Changes c;
    Window now{};
    {
        Lock lock(state().lock);
        // Looked up again, because the procedure that answered WM_ADJUSTWINDOWPOS may have
        // destroyed the window meanwhile.
        Window* w = find(hwnd);
        if (!w || hwnd == HWND_DESKTOP || hwnd == HWND_OBJECT) return FALSE;
        apply(*w, want.hwndInsertBehind, Rect{want.x, want.y, want.cx, want.cy}, want.fl, c);
        // Copied while locked: deliver runs later, when w may no longer be used.
        now.cx = w->cx;
        now.cy = w->cy;
    }
    deliver(hwnd, c, now);
    if ((want.fl & SWP_ACTIVATE) && c.shown) WinSetFocus(HWND_DESKTOP, hwnd);
    return TRUE;
}

BOOL WinShowWindow(HWND hwnd, BOOL show) {
    // Without SWP_MOVE, SWP_SIZE or SWP_ZORDER the zeros are ignored and adjust lets the call
    // through at once.
    return WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, 0, 0, show ? SWP_SHOW : SWP_HIDE);
}

BOOL WinIsWindowVisible(HWND hwnd) {
    EntryLock entry;
    return find(hwnd) && isVisibleTree(hwnd);
}

BOOL WinQueryWindowRect(HWND hwnd, RECTL* rect) {
    SWP swp;
    if (!rect || !WinQueryWindowPos(hwnd, &swp)) return FALSE;
    *rect = RECTL{0, 0, swp.cx, swp.cy};
    return TRUE;
}

BOOL WinMapWindowPoints(HWND from, HWND to, POINTL* points, LONG count) {
    EntryLock entry;
    if (!find(from) || !find(to) || !points) return FALSE;
    // Goes by way of the desktop: with origins (110, 70) and (100, 50), the point (5, 5) becomes
    // (15, 25).
    const POINTL a = originOf(from), b = originOf(to);
    for (LONG i = 0; i < count; ++i) {
        points[i].x += a.x - b.x;
        points[i].y += a.y - b.y;
    }
    return TRUE;
}

namespace {

// The window and, with children, its whole tree; the windows marked, parents first.
void markInvalid(Window& w, bool children, std::vector<HWND>& marked) {
    w.invalid = true;
    marked.push_back(w.handle);
    if (!children) return;
    for (HWND child : w.children)
        if (Window* c = findQuiet(child)) markInvalid(*c, true, marked);
}

// The visible invalid windows of the tree, parents first, no longer invalid.
void takeInvalid(Window& w, std::vector<HWND>& paint) {
    // A hidden window stays invalid, so an update after it is shown still paints it. The flag is
    // cleared before WM_PAINT is sent, so invalidating during the paint counts for the next
    // update.
    if (w.invalid && isVisibleTree(w.handle)) {
        w.invalid = false;
        paint.push_back(w.handle);
    }
    for (HWND child : w.children)
        if (Window* c = findQuiet(child)) takeInvalid(*c, paint);
}

} // namespace

// The whole window is invalid whatever the rectangle says: the views repaint whole windows.
BOOL WinInvalidateRect(HWND hwnd, const RECTL*, BOOL includeChildren) {
    // Collected under the lock and refreshed after it is released.
    std::vector<HWND> marked;
    {
        WindowEntry w(hwnd);
        if (!w) return FALSE;
        markInvalid(*w, includeChildren, marked);
    }
    for (HWND h : marked)
        WinRefreshView(h);
    return TRUE;
}

BOOL WinUpdateWindow(HWND hwnd) {
    bool toolkit;
    std::vector<HWND> paint;
    {
        WindowEntry w(hwnd);
        if (!w) return FALSE;
        takeInvalid(*w, paint);
        // Only a thread whose queue is the toolkit's flushes the views below.
        MessageQueue* q = currentQueue();
        toolkit = q && q->toolkit;
    }
    for (HWND h : paint)
        WinSendMsg(h, WM_PAINT, 0, 0);
    if (toolkit) flushViews();
    return TRUE;
}

BOOL WinQueryPointerPos(HWND, POINTL* point) {
    apiEntry();
    if (!point) return FALSE;
    Backend* b = state().backend;
    *point = b ? b->pointerPos() : POINTL{0, 0};
    return TRUE;
}
