// Creating and destroying windows, subclassing, and the parent/owner tree.
#include <algorithm>

#include "platform/res/Res.h"
#include "platform/win/WinPrivate.h"

using namespace win;

namespace {

bool isSpecialParent(HWND h) {
    return h == HWND_DESKTOP || h == HWND_OBJECT;
}

// Takes w out of its parent's list but leaves w.parent set; link overwrites it when the window
// moves. A parent that is gone is tolerated.
void unlink(Window& w) {
    if (Window* p = findQuiet(w.parent)) std::erase(p->children, w.handle);
}

// Links w into parent's children: HWND_TOP first, HWND_BOTTOM (or an unknown sibling) last,
// otherwise right below the sibling named.
void link(Window& w, Window& parent, HWND insertBehind) {
    // The front of the list is the topmost child. With children A, B, inserting behind A gives A,
    // w, B.
    auto& list = parent.children;
    w.parent = parent.handle;
    if (insertBehind == HWND_TOP) {
        list.insert(list.begin(), w.handle);
        return;
    }
    auto it = std::find(list.begin(), list.end(), insertBehind);
    list.insert(it == list.end() ? list.end() : it + 1, w.handle);
}

// Lists a window before its descendants. The lock must be held throughout, since the walk reads
// live records.
void collectTree(HWND hwnd, std::vector<HWND>& out) {
    Window* w = findQuiet(hwnd);
    if (!w) return;
    out.push_back(hwnd);
    for (HWND c : w->children)
        collectTree(c, out);
}

// WM_DESTROY reaches each window before its children go.
void sendDestroy(HWND hwnd) {
    std::vector<HWND> children;
    {
        Lock lock(state().lock);
        Window* w = findQuiet(hwnd);
        if (!w || w->destroying) return;
        // Set under the lock before the message goes out, so a WinDestroyWindow made from inside
        // the WM_DESTROY handler returns at once and no window gets the message twice.
        w->destroying = true;
    }
    callProc(hwnd, WM_DESTROY, 0, 0);
    {
        Lock lock(state().lock);
        // The children are read only after WM_DESTROY has returned, so the handler's changes to
        // them count. The copy is needed because later handlers can alter the list while the lock
        // is free.
        if (Window* w = findQuiet(hwnd)) children = w->children;
    }
    for (HWND c : children)
        sendDestroy(c);
}

// Works in three steps: collect the tree under the lock, tell the backend without it while the
// records still exist, then lock again to take the records out of the tables.
void removeTree(HWND hwnd) {
    std::vector<HWND> tree;
    std::vector<std::unique_ptr<Window>> dead;
    std::vector<HPOINTER> icons;
    bool toolkit;
    {
        Lock lock(state().lock);
        collectTree(hwnd, tree);
        Window* w = findQuiet(hwnd);
        toolkit = w && w->queue && w->queue->toolkit;
    }
    if (toolkit)
        for (HWND h : tree)
            state().backend->destroyed(h);
    Lock lock(state().lock);
    // Only the root has to leave a parent's list; the parents of all the others go with it.
    if (Window* w = findQuiet(hwnd)) unlink(*w);
    for (HWND h : tree) {
        auto it = state().windows.find(h);
        Window& w = *it->second;
        // Takes the window off its owner's list while its record still names that owner.
        setOwner(w, NULLHANDLE);
        state().owned.erase(h); // what it owned keeps a dead owner handle, as before
        if (w.loadedAccel) state().accelTables.erase(w.loadedAccel);
        if (w.icon) icons.push_back(w.icon);
        dead.push_back(std::move(it->second));
        state().windows.erase(it);
        state().dirty.erase(h);
        state().refreshes.erase(h);
        removeSwitchEntry(h);
    }
    lock.unlock();
    dead.clear(); // class state may call back into the layer: free it without the lock
    for (HPOINTER icon : icons)
        WinDestroyPointer(icon);
}

} // namespace

HWND WinCreateWindow(HWND parent, PCSZ className, PCSZ text, ULONG style, LONG x, LONG y, LONG cx, LONG cy,
                     HWND owner, HWND insertBehind, ULONG id, PVOID ctlData, PVOID presParams) {
    apiEntry();
    HWND handle;
    {
        Lock lock(state().lock);
        MessageQueue* q = currentQueue();
        if (!q) {
            setError(PMERR_NO_MSG_QUEUE);
            return NULLHANDLE;
        }
        // A null class name takes the same path as an unknown one.
        auto cls = className ? state().classes.find(className) : state().classes.end();
        if (cls == state().classes.end()) {
            setError(PMERR_INVALID_CLASS);
            return NULLHANDLE;
        }
        Window* p = find(parent);
        if (!p || (owner && !find(owner))) return NULLHANDLE;
        std::map<ULONG, std::vector<BYTE>> initial;
        // Parsed before the record is made, so a bad block leaves nothing to undo.
        if (!readPresParams(presParams, initial)) {
            setError(PMERR_INVALID_PARAMETER);
            return NULLHANDLE;
        }
        auto w = std::make_unique<Window>();
        w->handle = handle = allocateWindowHandle();
        w->cls = cls->second.get();
        w->proc = w->cls->proc;
        w->id = id;
        w->style = style;
        w->x = x;
        w->y = y;
        w->cx = std::max<LONG>(cx, 0);
        w->cy = std::max<LONG>(cy, 0);
        // Bytes are rounded up to slots of 4, with at least one: 0 bytes give 1 slot, 5 give 2.
        w->words.assign(std::max<ULONG>(1, (w->cls->cbWindowData + 3) / 4), 0);
        w->text = text ? text : "";
        w->presParams = std::move(initial); // its own from the start: WM_CREATE can query them
        w->queue = q;
        // A null insertBehind means the top.
        link(*w, *p, insertBehind == HWND_BOTTOM ? HWND_BOTTOM : insertBehind ? insertBehind : HWND_TOP);
        setOwner(*w, owner);
        // The record must be in the table before markDirty, which looks the handle up to find its
        // top-level window. The move empties w, so everything that uses it comes earlier.
        state().windows.emplace(handle, std::move(w));
        markDirty(handle);
    }
    // A non-zero WM_CREATE result refuses the window.
    if (callProc(handle, WM_CREATE, MPFROMP(ctlData), 0)) {
        // A refused window goes through the ordinary destruction, so its procedure still receives
        // WM_DESTROY.
        WinDestroyWindow(handle);
        return NULLHANDLE;
    }
    return handle;
}

BOOL WinDestroyWindow(HWND hwnd) {
    {
        WindowEntry w(hwnd);
        if (!w || isSpecialParent(hwnd)) return FALSE;
        if (!ownedByCaller(*w)) {
            setError(PMERR_WINDOW_NOT_OWNED);
            return FALSE;
        }
        // A destruction already under way counts as success.
        if (w->destroying) return TRUE;
        windowGoing(hwnd);
        // Must come while the window is still linked: the mark lands on the top-level window above
        // it.
        markDirty(hwnd);
    }
    // All WM_DESTROY messages are sent before any record goes, so handlers can still query the
    // windows of the tree.
    sendDestroy(hwnd);
    removeTree(hwnd);
    return TRUE;
}

// Returns the procedure replaced, which the new one needs in order to pass messages on.
PFNWP WinSubclassWindow(HWND hwnd, PFNWP proc) {
    WindowEntry w(hwnd);
    if (!w || !proc || isSpecialParent(hwnd)) return nullptr;
    return std::exchange(w->proc, proc);
}

BOOL WinSetParent(HWND hwnd, HWND newParent, BOOL) {
    WindowEntry w(hwnd);
    Window* p = find(newParent);
    if (!w || !p || isSpecialParent(hwnd)) return FALSE;
    // Climbs from the new parent to the root. Starting at the new parent itself also catches a
    // window given as its own parent.
    for (Window* a = p; a; a = findQuiet(a->parent))
        if (a == w.get()) {
            setError(PMERR_INVALID_PARAMETER); // a window cannot become its own descendant
            return FALSE;
        }
    // Marked on both sides of the move: first the top-level window it leaves, then the one it
    // joins. The owner stays as it was.
    markDirty(hwnd);
    unlink(*w);
    link(*w, *p, HWND_TOP);
    markDirty(hwnd);
    return TRUE;
}

BOOL WinSetOwner(HWND hwnd, HWND newOwner) {
    WindowEntry w(hwnd);
    // A null newOwner is valid and clears the owner.
    if (!w || (newOwner && !find(newOwner))) return FALSE;
    setOwner(*w, newOwner);
    return TRUE;
}

HWND WinQueryWindow(HWND hwnd, LONG relation) {
    WindowEntry w(hwnd);
    if (!w) return NULLHANDLE;
    switch (relation) {
    case QW_PARENT: return w->parent;
    case QW_OWNER:
    case QW_FRAMEOWNER: return w->owner;
    case QW_TOP: return w->children.empty() ? NULLHANDLE : w->children.front();
    case QW_BOTTOM: return w->children.empty() ? NULLHANDLE : w->children.back();
    case QW_NEXT:
    // Next is one step towards the bottom of the siblings, previous one towards the top.
    case QW_PREV: return siblingOf(*w, relation == QW_NEXT ? 1 : -1);
    default: setError(PMERR_INVALID_PARAMETER); return NULLHANDLE;
    }
}

HWND WinWindowFromID(HWND parent, ULONG id) {
    WindowEntry p(parent);
    if (!p) return NULLHANDLE;
    // Searches direct children only, from the top down, so the topmost wins when ids repeat.
    for (HWND c : p->children)
        if (findQuiet(c)->id == id) return c;
    return NULLHANDLE;
}

BOOL WinIsWindow(HAB, HWND hwnd) {
    EntryLock entry;
    return findQuiet(hwnd) != nullptr;
}

BOOL WinIsChild(HWND hwnd, HWND parent) {
    EntryLock entry;
    // The walk starts at hwnd itself, so a window counts as its own child here.
    for (Window* w = find(hwnd); w; w = findQuiet(w->parent))
        if (w->handle == parent) return TRUE;
    return FALSE;
}

BOOL WinEnableWindow(HWND hwnd, BOOL enable) {
    {
        WindowEntry w(hwnd);
        if (!w) return FALSE;
        const ULONG before = w->style;
        w->style = enable ? w->style & ~WS_DISABLED : w->style | WS_DISABLED;
        // Setting the state it already has sends no WM_ENABLE.
        if (before == w->style) return TRUE;
        markDirty(hwnd);
    }
    notify(hwnd, WM_ENABLE, enable ? TRUE : FALSE, 0);
    return TRUE;
}

BOOL WinIsWindowEnabled(HWND hwnd) {
    WindowEntry w(hwnd);
    // Looks at the window's own bit only: a disabled parent does not show here.
    return w && !(w->style & WS_DISABLED);
}
