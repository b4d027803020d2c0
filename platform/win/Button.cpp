// WC_BUTTON: push buttons tell the owner with WM_COMMAND; automatic check boxes and radio buttons
// change their own check and tell the owner with WM_CONTROL only, so a dialog does not take their
// click for a dismiss. A radio group runs from a WS_GROUP sibling to the next one.
#include <vector>

#include "platform/win/ControlState.h"
#include "platform/win/DialogKeys.h"

namespace win {
namespace {

// Gives null for a window of another class, so callers test the result before they use it.
ButtonData* data(HWND hwnd) {
    return classData<ButtonData>(hwnd, WC_BUTTON);
}
ULONG kind(HWND hwnd) {
    // The mask drops higher style bits: a push button with BS_DEFAULT (0x0400) still yields 0,
    // BS_PUSHBUTTON.
    return WinQueryWindowULong(hwnd, QWL_STYLE) & 0x000F;
}
USHORT idOf(HWND hwnd) {
    return WinQueryWindowUShort(hwnd, QWS_ID);
}

// The siblings of button in z-order (which for dialogs is template order) within its group.
std::vector<HWND> groupOf(HWND button) {
    std::vector<HWND> group;
    bool mine = false;
    // Whether button belongs to the current run is known only once it is met, so each run is
    // collected and dropped at the next WS_GROUP. For siblings A (WS_GROUP), B, C (WS_GROUP), D,
    // asking for D gathers A and B, clears at C and ends with C and D; asking for B stops at C
    // with A and B.
    for (HWND w = WinQueryWindow(WinQueryWindow(button, QW_PARENT), QW_TOP); w;
         w = WinQueryWindow(w, QW_NEXT)) {
        if (WinQueryWindowULong(w, QWL_STYLE) & WS_GROUP) {
            if (mine) break;
            group.clear();
        }
        group.push_back(w);
        mine = mine || w == button;
    }
    return mine ? group : std::vector<HWND>{button};
}

void setCheck(HWND hwnd, ButtonData& d, USHORT check) {
    if (d.check == check) return;
    d.check = check;
    WinRefreshView(hwnd);
}

void checkRadio(HWND button) {
    for (HWND w : groupOf(button)) {
        ButtonData* other = data(w);
        // A group may also hold other controls or button kinds, which keep their state. The
        // comparison gives 1 for the clicked button and 0 for the rest, so clicking a checked
        // radio button leaves it checked.
        if (other && kind(w) == BS_AUTORADIOBUTTON) setCheck(w, *other, w == button);
    }
}

void click(HWND hwnd, ButtonData& d) {
    HWND owner = WinQueryWindow(hwnd, QW_OWNER);
    switch (kind(hwnd)) {
    case BS_AUTOCHECKBOX: setCheck(hwnd, d, d.check ? 0 : 1); break;
    case BS_AUTORADIOBUTTON: checkRadio(hwnd); break;
    // These kinds keep their check; the owner still gets BN_CLICKED and can answer with
    // BM_SETCHECK.
    case BS_CHECKBOX:
    case BS_RADIOBUTTON: break;
    default:
        // Posted, not sent, so the click returns before the owner acts on the command.
        WinPostMsg(owner, WM_COMMAND, MPFROMSHORT(idOf(hwnd)), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
        return;
    }
    // The check has already changed, so an owner that queries it while handling WM_CONTROL reads
    // the new value.
    WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(idOf(hwnd), BN_CLICKED), hwnd);
}

MRESULT key(HWND hwnd, ButtonData& d, MPARAM mp1, MPARAM mp2) {
    USHORT flags = SHORT1FROMMP(mp1);
    bool space = (flags & KC_VIRTUALKEY) && SHORT2FROMMP(mp2) == VK_SPACE;
    if (!space)
        return passDialogKey(hwnd, KeyUser::Button, mp1, mp2) || WinDefWindowProc(hwnd, WM_CHAR, mp1, mp2);
    // Only the release clicks; the press is consumed too, so it does not travel on to the dialog.
    if (flags & KC_KEYUP) click(hwnd, d);
    return TRUE;
}

MRESULT message(HWND hwnd, ButtonData& d, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case BM_QUERYCHECK: return d.check;
    case BM_SETCHECK: {
        USHORT old = d.check;
        setCheck(hwnd, d, SHORT1FROMMP(mp1));
        return old;
    }
    case BM_CLICK: click(hwnd, d); return TRUE;
    case BM_SETDEFAULT:
        WinSetWindowBits(hwnd, QWL_STYLE, mp1 ? BS_DEFAULT : 0, BS_DEFAULT);
        WinRefreshView(hwnd);
        return TRUE;
    case WM_BUTTON1DOWN:
        WinSetFocus(HWND_DESKTOP, hwnd);
        WinRunNativeDefault(hwnd, msg);
        return TRUE;
    case WM_BUTTON1UP: WinRunNativeDefault(hwnd, msg); return TRUE;
    case WM_CHAR: return key(hwnd, d, mp1, mp2);
    case WM_PRESPARAMCHANGED: WinRefreshView(hwnd); return 0;
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

MRESULT buttonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CREATE) {
        WinSetClassData(hwnd, std::make_unique<ButtonData>());
        return FALSE;
    }
    ButtonData* d = data(hwnd);
    // Until WM_CREATE has stored the state, messages get default processing.
    if (!d) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    return message(hwnd, *d, msg, mp1, mp2);
}

} // namespace

void registerButtonClass() {
    WinRegisterSystemClass(WC_BUTTON, buttonProc, 0, 0);
}

USHORT buttonCheck(HWND button) {
    const ButtonData* d = data(button);
    return d ? d->check : 0;
}

void buttonUserClick(HWND button) {
    if (ButtonData* d = data(button)) click(button, *d);
}

} // namespace win
