// The frame window class (WC_FRAME) and WinCreateStdWindow. The frame lays out whichever frame
// controls are its children (system menu, title bar and buttons in one row at the top, the client
// below), passes to its client what it does not handle, and carries out the system commands.
#include <algorithm>
#include <map>

#include "platform/res/Res.h"
#include "platform/win/Frame.h"
#include "platform/win/Menus.h"
#include "platform/win/WinPrivate.h"

using namespace win;

namespace {

constexpr LONG kDefaultCx = 320, kDefaultCy = 240, kCascade = 24;
constexpr LONG kTitleRoom = 2 * TITLEBAR_HEIGHT;   // title text a frame sized down still shows
constexpr LONG kMinimumSide = 2 * TITLEBAR_HEIGHT; // even without controls a frame stays grabbable
constexpr LONG kMouseReach = 32767;                // as far as mouse messages reach
constexpr LONG kKeyboardStep = 8;                  // pels per arrow key while tracking

struct Layout {
    HWND hwnd;
    Rect place;
};

// The frame controls that are the frame's children now.
struct Controls {
    HWND sys = NULLHANDLE, title = NULLHANDLE, minmax = NULLHANDLE, client = NULLHANDLE;
    LONG row() const { return sys || title || minmax ? TITLEBAR_HEIGHT : 0; }
};

ULONG frameStyleFrom(ULONG flags) {
    return (flags & FCF_SIZEBORDER ? FS_SIZEBORDER : 0) | (flags & FCF_DLGBORDER ? FS_DLGBORDER : 0) |
           (flags & FCF_BORDER ? FS_BORDER : 0) | (flags & FCF_TASKLIST ? FS_TASKLIST : 0) |
           (flags & FCF_ACCELTABLE ? FS_ACCELTABLE : 0) | (flags & FCF_ICON ? FS_ICON : 0) |
           (flags & FCF_SHELLPOSITION ? FS_SHELLPOSITION : 0);
}

Controls controlsOf(const Window& f) {
    Controls c;
    for (HWND h : f.children) {
        const ULONG id = findQuiet(h)->id;
        if (id == FID_SYSMENU) c.sys = h;
        if (id == FID_TITLEBAR) c.title = h;
        if (id == FID_MINMAX) c.minmax = h;
        if (id == FID_CLIENT) c.client = h;
    }
    return c;
}

// Borders around the row of the title-bar controls present: the system menu, some title text
// and the buttons all keep their room.
POINTL minTrackSize(const Window& f) {
    const LONG b = WinFrameBorder(f.style);
    const Controls c = controlsOf(f);
    const LONG row = c.row();
    const LONG controls = (c.sys ? row : 0) + (c.title ? kTitleRoom : 0) + (c.minmax ? 2 * row : 0);
    return {std::max(2 * b + controls, kMinimumSide), std::max(2 * b + row, kMinimumSide)};
}

// Every pel of a frame costs memory in the toolkit and in the X server, four bytes each (a frame
// of 32 767 by 32 767 took 4 GiB): a frame grows to twice the desktop at most, which still
// stretches it across every screen.
POINTL maxTrackSize() {
    const Rect desktop = desktopRect();
    return {std::clamp<LONG>(2 * desktop.cx, kMinimumSide, kMouseReach),
            std::clamp<LONG>(2 * desktop.cy, kMinimumSide, kMouseReach)};
}

void clampSize(SWP& swp, POINTL min, POINTL max) {
    swp.cx = std::clamp(swp.cx, min.x, std::max(min.x, max.x));
    swp.cy = std::clamp(swp.cy, min.y, std::max(min.y, max.y));
}

std::vector<Layout> computeLayout(const Window& f) {
    const LONG b = WinFrameBorder(f.style);
    const Controls c = controlsOf(f);
    const auto [sys, title, minmax, client] = c;
    const LONG row = c.row();
    const LONG rowY = f.cy - b - row;
    const LONG left = b + (sys ? row : 0), right = f.cx - b - (minmax ? 2 * row : 0);
    std::vector<Layout> out;
    if (sys) out.push_back({sys, {b, rowY, row, row}});
    if (minmax) out.push_back({minmax, {f.cx - b - 2 * row, rowY, 2 * row, row}});
    if (title) out.push_back({title, {left, rowY, std::max<LONG>(right - left, 0), row}});
    if (client)
        out.push_back(
            {client, {b, b, std::max<LONG>(f.cx - 2 * b, 0), std::max<LONG>(f.cy - 2 * b - row, 0)}});
    return out;
}

MRESULT passToClient(HWND frame, ULONG msg, MPARAM mp1, MPARAM mp2) {
    const HWND client = WinWindowFromID(frame, FID_CLIENT);
    return client ? WinSendMsg(client, msg, mp1, mp2) : WinDefWindowProc(frame, msg, mp1, mp2);
}

MRESULT trackFrame(HWND frame, USHORT flags) {
    Backend* backend = state().backend;
    return backend && backend->trackFrame(frame, flags) ? TRUE : FALSE;
}

// Only the frame's own system menu opens: with its title-bar controls detached there is none.
MRESULT openSystemMenu(HWND frame) {
    const HWND sysMenu = WinWindowFromID(frame, FID_SYSMENU);
    return sysMenu ? WinSendMsg(sysMenu, MM_STARTMENUMODE, 0, 0) : 0;
}

MRESULT sysCommand(HWND frame, USHORT cmd) {
    switch (cmd) {
    case SC_RESTORE: WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE); return 0;
    case SC_MAXIMIZE: WinSetWindowPos(frame, NULLHANDLE, 0, 0, 0, 0, SWP_MAXIMIZE); return 0;
    case SC_MINIMIZE:
    case SC_HIDE: WinShowWindow(frame, FALSE); return 0;
    case SC_MOVE: return trackFrame(frame, TF_MOVE | TF_SETPOINTERPOS);
    case SC_SIZE: return trackFrame(frame, TF_RIGHT | TF_BOTTOM | TF_SETPOINTERPOS);
    case SC_CLOSE: WinPostMsg(frame, WM_CLOSE, 0, 0); return 0;
    case SC_SYSMENU: return openSystemMenu(frame);
    default: return 0;
    }
}

MRESULT queryBorderSize(HWND frame, MPARAM mp1) {
    auto* p = static_cast<POINTL*>(PVOIDFROMMP(mp1));
    if (!p) return FALSE;
    const LONG b = WinFrameBorder(WinQueryWindowULong(frame, QWL_STYLE));
    *p = POINTL{b, b};
    return TRUE;
}

MRESULT queryTrackInfo(HWND frame, USHORT flags, TRACKINFO* info) {
    SWP swp;
    RECTL boundary{};
    if (!info || !WinQueryWindowPos(frame, &swp)) return FALSE;
    WinQueryWindowRect(WinQueryWindow(frame, QW_PARENT), &boundary);
    POINTL min;
    {
        Lock lock(state().lock);
        Window* f = findQuiet(frame);
        if (!f) return FALSE;
        min = minTrackSize(*f);
    }
    const LONG b = WinFrameBorder(WinQueryWindowULong(frame, QWL_STYLE));
    *info = TRACKINFO{b,
                      b,
                      1,
                      1,
                      kKeyboardStep,
                      kKeyboardStep,
                      {swp.x, swp.y, swp.x + swp.cx, swp.y + swp.cy},
                      boundary,
                      min,
                      maxTrackSize(),
                      flags};
    return TRUE;
}

// The program sizes a frame within the same limits as the user.
MRESULT adjustWindowPos(HWND frame, SWP* swp) {
    TRACKINFO info{};
    if (swp && (swp->fl & SWP_SIZE) &&
        WinSendMsg(frame, WM_QUERYTRACKINFO, MPFROMSHORT(TF_MOVE), MPFROMP(&info)))
        clampSize(*swp, info.ptlMinTrackSize, info.ptlMaxTrackSize);
    return 0;
}

// Controls put back into a frame sized down without them get their room again: the frame grows
// to its new minimum, keeping its top-left corner, where the title bar reappears.
MRESULT updateFrame(HWND frame) {
    SWP swp{};
    TRACKINFO info{};
    if (WinQueryWindowPos(frame, &swp) &&
        WinSendMsg(frame, WM_QUERYTRACKINFO, MPFROMSHORT(TF_MOVE), MPFROMP(&info))) {
        const LONG cx = std::max(swp.cx, info.ptlMinTrackSize.x),
                   cy = std::max(swp.cy, info.ptlMinTrackSize.y);
        if (cx != swp.cx || cy != swp.cy)
            WinSetWindowPos(frame, NULLHANDLE, swp.x, swp.y + swp.cy - cy, cx, cy, SWP_MOVE | SWP_SIZE);
    }
    formatFrame(frame);
    return TRUE;
}

// A press on the sizing border sizes from the nearest edges; anywhere on the frame activates it.
MRESULT buttonOnBorder(HWND frame, MPARAM mp1) {
    WinSetFocus(HWND_DESKTOP, frame);
    SWP swp;
    const ULONG style = WinQueryWindowULong(frame, QWL_STYLE);
    if (!(style & FS_SIZEBORDER) || !WinQueryWindowPos(frame, &swp)) return TRUE;
    const LONG x = static_cast<SHORT>(SHORT1FROMMP(mp1)), y = static_cast<SHORT>(SHORT2FROMMP(mp1));
    const LONG reach = FRAME_SIZEBORDER + TITLEBAR_HEIGHT / 2; // corners are easier to grab
    USHORT edges = (x < reach ? TF_LEFT : 0) | (x >= swp.cx - reach ? TF_RIGHT : 0) |
                   (y < reach ? TF_BOTTOM : 0) | (y >= swp.cy - reach ? TF_TOP : 0);
    if (edges) trackFrame(frame, edges);
    return TRUE;
}

// Frames whose title bar and border flash, and whether each is drawn the other way round now.
std::map<HWND, bool>& flashing() {
    static std::map<HWND, bool> frames;
    return frames;
}

MRESULT flashStep(HWND frame) {
    {
        Lock lock(state().lock);
        const auto found = flashing().find(frame);
        if (found == flashing().end()) return 0;
        found->second = !found->second;
    }
    WinRefreshView(frame);
    return 0;
}

MRESULT frameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_TIMER:
        if (SHORT1FROMMP(mp1) == TID_FLASHWINDOW) return flashStep(hwnd);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_DESTROY: WinFlashWindow(hwnd, FALSE); return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_SIZE: formatFrame(hwnd); return TRUE;
    case WM_UPDATEFRAME: return updateFrame(hwnd);
    case WM_QUERYBORDERSIZE: return queryBorderSize(hwnd, mp1);
    case WM_QUERYTRACKINFO:
        return queryTrackInfo(hwnd, SHORT1FROMMP(mp1), static_cast<TRACKINFO*>(PVOIDFROMMP(mp2)));
    case WM_ADJUSTWINDOWPOS: return adjustWindowPos(hwnd, static_cast<SWP*>(PVOIDFROMMP(mp1)));
    case WM_TRACKFRAME: return trackFrame(hwnd, SHORT1FROMMP(mp1));
    case WM_SYSCOMMAND: return sysCommand(hwnd, SHORT1FROMMP(mp1));
    case WM_BUTTON1DOWN: return buttonOnBorder(hwnd, mp1);
    case WM_BUTTON2DOWN: WinSetFocus(HWND_DESKTOP, hwnd); return TRUE;
    case WM_ACTIVATE: WinRefreshView(hwnd); return 0;
    case WM_CLOSE:
    case WM_COMMAND:
    case WM_CONTEXTMENU:
    case WM_MENUEND:
    case WM_HELP:
    case WM_CONTROL: return passToClient(hwnd, msg, mp1, mp2);
    default:
        return msg >= WM_USER ? passToClient(hwnd, msg, mp1, mp2) : WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

// Top level, from the top left of the work area, clear of the desktop's panels.
Rect defaultPlace(HWND parent) {
    static int next = 0;
    RECTL area{};
    SWP within{};
    if (parent == HWND_DESKTOP) {
        WinQueryDesktopWorkArea(parent, &area);
    } else if (WinQueryWindowPos(parent, &within)) {
        area = RECTL{0, 0, within.cx, within.cy};
    }
    const LONG step = kCascade * (next++ % 10);
    return {area.xLeft + 2 * kCascade + step, area.yTop - 2 * kCascade - kDefaultCy - step, kDefaultCx,
            kDefaultCy};
}

PCSZ sysMenuClass() {
    Lock lock(state().lock);
    return state().classes.count(WC_MENU) ? WC_MENU : WC_SYSMENUSLOT;
}

bool createFrameControls(HWND frame, ULONG flags, PCSZ title) {
    const ULONG vis = WS_VISIBLE;
    if (flags & FCF_SYSMENU)
        if (!WinCreateWindow(frame, sysMenuClass(), nullptr, vis | MS_TITLEBUTTON, 0, 0, 0, 0, frame,
                             HWND_TOP, FID_SYSMENU, nullptr, nullptr))
            return false;
    if (flags & FCF_TITLEBAR)
        if (!WinCreateWindow(frame, WC_TITLEBAR, title, vis, 0, 0, 0, 0, frame, HWND_TOP, FID_TITLEBAR,
                             nullptr, nullptr))
            return false;
    if (flags & (FCF_HIDEMAX | FCF_MINMAX)) {
        const ULONG buttons = (flags & FCF_HIDEMAX ? MMS_HIDE : MMS_MINIMIZE) | MMS_MAXIMIZE;
        if (!WinCreateWindow(frame, WC_MINMAX, nullptr, vis | buttons, 0, 0, 0, 0, frame, HWND_TOP,
                             FID_MINMAX, nullptr, nullptr))
            return false;
    }
    return true;
}

} // namespace

LONG WinFrameBorder(ULONG style) {
    if (style & FS_SIZEBORDER) return FRAME_SIZEBORDER;
    if (style & FS_DLGBORDER) return FRAME_DLGBORDER;
    return style & FS_BORDER ? FRAME_BORDER : 0;
}

void win::keepFrameTrackSize(const Window& f, SWP& swp) {
    if (swp.fl & SWP_SIZE) clampSize(swp, minTrackSize(f), maxTrackSize());
}

void win::formatFrame(HWND frame) {
    std::vector<Layout> layout;
    {
        Lock lock(state().lock);
        Window* f = findQuiet(frame);
        if (!f) return;
        layout = computeLayout(*f);
        markDirty(frame);
    }
    for (const Layout& l : layout)
        WinSetWindowPos(l.hwnd, NULLHANDLE, l.place.x, l.place.y, l.place.cx, l.place.cy,
                        SWP_MOVE | SWP_SIZE);
}

void win::frameTitleChanged(HWND frame) {
    char title[512];
    WinQueryWindowText(frame, sizeof title, title);
    Lock lock(state().lock);
    // The title bar shows the frame's text also while it is detached.
    for (HWND h : ownedBy(frame))
        if (Window* w = findQuiet(h); w && w->id == FID_TITLEBAR) {
            w->text = title;
            state().refreshes.insert(h);
        }
}

void win::registerFrameClass() {
    WinRegisterSystemClass(WC_FRAME, frameProc, CS_MOVENOTIFY, 0);
}

HWND WinCreateStdWindow(HWND parent, ULONG frameStyle, ULONG* createFlags, PCSZ clientClass, PCSZ title,
                        ULONG clientStyle, HMODULE resourceModule, ULONG resourceId, HWND* client) {
    apiEntry();
    const ULONG flags = createFlags ? *createFlags : 0;
    const Rect place = defaultPlace(parent);
    const ULONG style = (frameStyle & ~WS_VISIBLE) | frameStyleFrom(flags);
    const HWND frame = WinCreateWindow(parent, WC_FRAME, title, style, place.x, place.y, place.cx, place.cy,
                                       NULLHANDLE, HWND_TOP, resourceId, nullptr, nullptr);
    if (!frame) return NULLHANDLE;
    if (flags & FCF_TASKLIST) {
        Lock lock(state().lock);
        addSwitchEntry(frame, title ? title : "");
    }
    HWND c = NULLHANDLE;
    const bool ok =
        createFrameControls(frame, flags, title) &&
        (!clientClass || (c = WinCreateWindow(frame, clientClass, nullptr, clientStyle | WS_VISIBLE, 0, 0, 0,
                                              0, NULLHANDLE, HWND_BOTTOM, FID_CLIENT, nullptr, nullptr)));
    if (!ok) {
        WinDestroyWindow(frame);
        return NULLHANDLE;
    }
    // The table comes from the module given, with no fallback to the program's own resources.
    if (flags & FCF_ACCELTABLE)
        if (const HACCEL accel = WinLoadAccelTable(NULLHANDLE, resourceModule, resourceId)) {
            WinSetAccelTable(NULLHANDLE, accel, frame);
            Lock lock(state().lock);
            if (Window* w = findQuiet(frame)) w->loadedAccel = accel;
        }
    // The icon too: a module without it leaves the frame without one.
    if (flags & FCF_ICON)
        if (const HPOINTER icon = WinLoadPointer(HWND_DESKTOP, resourceModule, resourceId)) {
            Lock lock(state().lock);
            if (Window* w = findQuiet(frame)) w->icon = icon;
        }
    formatFrame(frame);
    if (client) *client = c;
    return frame;
}

HPOINTER WinQueryFrameIcon(HWND frame) {
    Lock lock(state().lock);
    Window* w = findQuiet(frame);
    return w ? w->icon : NULLHANDLE;
}

BOOL WinFlashWindow(HWND frame, BOOL flash) {
    if (flash && !WinIsWindow(NULLHANDLE, frame)) return FALSE;
    bool changed = false;
    {
        Lock lock(state().lock);
        changed = flash ? flashing().try_emplace(frame, true).second : flashing().erase(frame) > 0;
    }
    if (!changed) return TRUE;
    if (flash)
        WinStartTimer(NULLHANDLE, frame, TID_FLASHWINDOW, FlashPeriod);
    else
        WinStopTimer(NULLHANDLE, frame, TID_FLASHWINDOW);
    WinRefreshView(frame);
    return TRUE;
}

BOOL WinQueryFlashWindow(HWND frame) {
    Lock lock(state().lock);
    return flashing().contains(frame);
}

BOOL WinFlashPhase(HWND frame) {
    Lock lock(state().lock);
    const auto found = flashing().find(frame);
    return found != flashing().end() && found->second;
}

// X sizes a window from its top-left corner: a frame that X made lower than its minimum grows
// back down from the top edge it has there.
void WinToolkitFrameMoved(ToolkitKey, HWND frame, LONG x, LONG y, LONG cx, LONG cy) {
    TRACKINFO info{};
    if (WinSendMsg(frame, WM_QUERYTRACKINFO, MPFROMSHORT(TF_MOVE), MPFROMP(&info)) &&
        cy < info.ptlMinTrackSize.y)
        y -= info.ptlMinTrackSize.y - cy;
    WinSetWindowPos(frame, NULLHANDLE, x, y, cx, cy, SWP_MOVE | SWP_SIZE);
}

void WinToolkitCloseRequested(ToolkitKey, HWND frame) {
    WinPostMsg(frame, WM_CLOSE, 0, 0);
}
