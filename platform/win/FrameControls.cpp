// The frame controls of the layer: the title bar (WC_TITLEBAR) moves its frame and maximises or
// restores it on a double click; the buttons window (WC_MINMAX) hides, minimises, maximises and
// restores it. Both act on their owner, the frame, also while detached and put back.
#include "platform/win/Frame.h"
#include "platform/win/WinPrivate.h"

using namespace win;

namespace {

struct MinMaxState : ClassData {
    USHORT pressed = 0; // the system command of the button held down, 0 when none
};

HWND ownerFrame(HWND hwnd) {
    return WinQueryWindow(hwnd, QW_OWNER);
}

USHORT toggleMaximize(HWND frame) {
    return (WinQueryWindowULong(frame, QWL_STYLE) & WS_MAXIMIZED) ? SC_RESTORE : SC_MAXIMIZE;
}

MRESULT titleBarProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    const HWND frame = ownerFrame(hwnd);
    switch (msg) {
    case WM_BUTTON1DOWN:
        WinSetFocus(HWND_DESKTOP, frame);
        WinSendMsg(frame, WM_TRACKFRAME, TF_MOVE, 0);
        return TRUE;
    case WM_BUTTON1DBLCLK:
        WinSendMsg(frame, WM_SYSCOMMAND, toggleMaximize(frame), MPFROM2SHORT(CMDSRC_OTHER, TRUE));
        return TRUE;
    case WM_BUTTON2DOWN: WinSetFocus(HWND_DESKTOP, frame); return TRUE;
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

// The command of the button under x (the buttons are square, TITLEBAR_HEIGHT wide).
USHORT buttonAt(HWND hwnd, LONG x) {
    const ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
    SWP swp;
    if (!WinQueryWindowPos(hwnd, &swp) || swp.cx <= 0 || x < 0 || x >= swp.cx) return 0;
    if (x >= swp.cx / 2) return toggleMaximize(ownerFrame(hwnd));
    return style & MMS_HIDE ? SC_HIDE : SC_MINIMIZE;
}

MRESULT press(HWND hwnd, MPARAM mp1) {
    if (auto* s = WinClassData<MinMaxState>(hwnd))
        s->pressed = buttonAt(hwnd, static_cast<SHORT>(SHORT1FROMMP(mp1)));
    WinRefreshView(hwnd);
    return TRUE;
}

MRESULT release(HWND hwnd, MPARAM mp1) {
    auto* s = WinClassData<MinMaxState>(hwnd);
    if (!s) return TRUE;
    const USHORT pressed = std::exchange(s->pressed, 0);
    WinRefreshView(hwnd);
    // A button acts when it is released over itself.
    if (pressed && pressed == buttonAt(hwnd, static_cast<SHORT>(SHORT1FROMMP(mp1))))
        WinPostMsg(ownerFrame(hwnd), WM_SYSCOMMAND, pressed, MPFROM2SHORT(CMDSRC_PUSHBUTTON, TRUE));
    return TRUE;
}

MRESULT minMaxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_CREATE: WinSetClassData(hwnd, std::make_unique<MinMaxState>()); return 0;
    case WM_BUTTON1DOWN: return press(hwnd, mp1);
    case WM_BUTTON1UP: return release(hwnd, mp1);
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

} // namespace

// The button of a WC_MINMAX window being held down (an SC_ command), for drawing it pressed.
USHORT WinMinMaxPressed(HWND minmax) {
    auto* s = WinClassData<MinMaxState>(minmax);
    return s ? s->pressed : 0;
}

void win::registerFrameControlClasses() {
    WinRegisterSystemClass(WC_TITLEBAR, titleBarProc, 0, 0);
    WinRegisterSystemClass(WC_MINMAX, minMaxProc, 0, 0);
    WinRegisterSystemClass(WC_SYSMENUSLOT, WinDefWindowProc, 0, 0);
}
