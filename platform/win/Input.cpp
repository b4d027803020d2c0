// Input from the toolkit as PM messages. Derived messages (WM_BUTTON2MOTIONSTART, WM_BEGINDRAG,
// WM_CONTEXTMENU) come from here, not from a class procedure, so a subclass that swallows
// WM_BUTTON2DOWN still gets them.
#include <cstdlib>
#include <vector>

#include "platform/win/Input.h"
#include "platform/win/WinPrivate.h"

using namespace win;

namespace {

// One message on its way through WinSendMsg, with the toolkit event it came from, or null for a
// derived message. Deliveries form a stack for each thread, since a handler can cause further
// input before its own message returns.
struct Delivery {
    HWND hwnd;
    ULONG msg;
    NativeInput* native;
    bool ran;
};
thread_local std::vector<Delivery> deliveries;

// Button 2 pressed: a click ends in WM_CONTEXTMENU, a drag starts with WM_BUTTON2MOTIONSTART.
struct Button2 {
    bool down = false;
    bool dragging = false;
    HWND target = NULLHANDLE;
    POINTL start{}; // desktop coordinates
};
thread_local Button2 button2;

MRESULT deliver(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, NativeInput* native) {
    deliveries.push_back({hwnd, msg, native, false});
    const MRESULT r = WinSendMsg(hwnd, msg, mp1, mp2);
    deliveries.pop_back();
    return r;
}

MPARAM point(POINTL pt) {
    return MPFROM2SHORT(static_cast<USHORT>(pt.x), static_cast<USHORT>(pt.y));
}

POINTL onDesktop(HWND hwnd, POINTL pt) {
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &pt, 1);
    return pt;
}

// The button must be 1, 2 or 3, as it indexes the tables; WinInputButton checks that first.
ULONG buttonMessage(int button, BOOL down) {
    static constexpr ULONG downs[] = {WM_BUTTON1DOWN, WM_BUTTON2DOWN, WM_BUTTON3DOWN};
    static constexpr ULONG ups[] = {WM_BUTTON1UP, WM_BUTTON2UP, WM_BUTTON3UP};
    return down ? downs[button - 1] : ups[button - 1];
}

} // namespace

BOOL WinRunNativeDefault(HWND hwnd, ULONG msg) {
    if (deliveries.empty()) return FALSE;
    Delivery& d = deliveries.back();
    // Only the innermost delivery counts. A handler that sends some other message from within does
    // not run the toolkit's default for that one.
    if (d.hwnd != hwnd || d.msg != msg || d.ran || !d.native) return FALSE;
    // Set before the call, because the default may lead back into the same procedure; a second
    // request then gets FALSE.
    d.ran = true;
    d.native->runDefault();
    return TRUE;
}

BOOL WinInputKey(HWND target, MPARAM mp1, MPARAM mp2, NativeInput* native) {
    apiEntry();
    if (!WinIsWindow(NULLHANDLE, target)) return FALSE;
    if (translateAccelerator(target, mp1, mp2)) return TRUE;
    const BOOL taken = deliver(target, WM_CHAR, mp1, mp2, native) ? TRUE : FALSE;
    const USHORT flags = SHORT1FROMMP(mp1);
    // Only the press asks for the menu, so the release adds no second one. The TRUE marks a
    // request from the keyboard; the mouse path sends FALSE.
    if ((flags & KC_VIRTUALKEY) && !(flags & KC_KEYUP) && SHORT2FROMMP(mp2) == VK_MENU)
        deliver(target, WM_CONTEXTMENU, 0, MPFROM2SHORT(0, TRUE), nullptr);
    return taken;
}

BOOL WinInputButton(HWND target, int button, BOOL down, POINTL pt, USHORT kc, NativeInput* native) {
    apiEntry();
    if (button < 1 || button > 3 || !WinIsWindow(NULLHANDLE, target)) return FALSE;
    // Noted before the message goes out, so it holds whatever the handler does with
    // WM_BUTTON2DOWN.
    if (button == 2 && down) button2 = Button2{true, false, target, onDesktop(target, pt)};
    const BOOL taken =
        deliver(target, buttonMessage(button, down), point(pt), MPFROM2SHORT(0, kc), native) ? TRUE : FALSE;
    if (button == 2 && !down && button2.down) {
        const bool click = !button2.dragging;
        const HWND pressed = button2.target;
        // Reset before WM_CONTEXTMENU goes out, since its handler may take in new input before it
        // returns; the old press must not be found then.
        button2 = Button2{};
        // A press released over another window opens no menu, and the handler of WM_BUTTON2UP may
        // have destroyed the target.
        if (click && pressed == target && WinIsWindow(NULLHANDLE, target))
            deliver(target, WM_CONTEXTMENU, point(pt), MPFROM2SHORT(0, FALSE), nullptr);
    }
    return taken;
}

BOOL WinInputDoubleClick(HWND target, int button, POINTL pt, USHORT kc, NativeInput* native) {
    apiEntry();
    static constexpr ULONG msgs[] = {WM_BUTTON1DBLCLK, WM_BUTTON2DBLCLK, WM_BUTTON3DBLCLK};
    if (button < 1 || button > 3 || !WinIsWindow(NULLHANDLE, target)) return FALSE;
    return deliver(target, msgs[button - 1], point(pt), MPFROM2SHORT(0, kc), native) ? TRUE : FALSE;
}

BOOL WinInputMotion(HWND target, POINTL pt, USHORT kc, NativeInput* native) {
    apiEntry();
    if (!WinIsWindow(NULLHANDLE, target)) return FALSE;
    const BOOL taken = deliver(target, WM_MOUSEMOVE, point(pt), MPFROM2SHORT(0, kc), native) ? TRUE : FALSE;
    if (!button2.down || button2.dragging) return taken;
    const POINTL at = onDesktop(target, pt);
    // For a press at 100,100 the pointer at 104,96 still makes a click; at 105,100 the drag
    // starts.
    if (std::abs(at.x - button2.start.x) <= DRAG_THRESHOLD &&
        std::abs(at.y - button2.start.y) <= DRAG_THRESHOLD)
        return taken;
    // From here on the release is no click, even if the pressed window turns out to be gone.
    button2.dragging = true;
    const HWND pressed = button2.target;
    if (!WinIsWindow(NULLHANDLE, pressed)) return taken;
    // The drag belongs to the window where the button went down, so the point is mapped into its
    // coordinates even when the pointer is over another window.
    POINTL local = at;
    WinMapWindowPoints(HWND_DESKTOP, pressed, &local, 1);
    deliver(pressed, WM_BUTTON2MOTIONSTART, point(local), MPFROM2SHORT(0, kc), nullptr);
    deliver(pressed, WM_BEGINDRAG, point(local), MPFROM2SHORT(FALSE, 0), nullptr);
    return taken;
}
