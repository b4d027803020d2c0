// The keyboard interface of dialogs: keys the focus control does not use travel up to the dialog,
// which presses the default button on Enter, cancels on Esc, follows the tab order (template order)
// on Tab, moves within a group on the arrows and reaches controls by their "~" mnemonics.
#include <cstring>
#include <string>
#include <vector>

#include "platform/text/Utf8.h"
#include "platform/win/CaseFold.h"
#include "platform/win/ControlState.h"
#include "platform/win/DialogKeys.h"
#include "platform/win/Dialogs.h"

namespace win {
namespace {

std::vector<HWND> controlsOf(HWND dlg) {
    std::vector<HWND> list;
    for (HWND w = WinQueryWindow(dlg, QW_TOP); w; w = WinQueryWindow(w, QW_NEXT))
        list.push_back(w);
    return list;
}

ULONG styleOf(HWND w) {
    return WinQueryWindowULong(w, QWL_STYLE);
}
bool usable(HWND w) {
    return WinIsWindowVisible(w) && WinIsWindowEnabled(w);
}

bool isClass(HWND w, PCSZ cls) {
    PCSZ name = WinQueryClassName(w);
    return name && std::strcmp(name, cls) == 0;
}

bool isPushButton(HWND w) {
    return isClass(w, WC_BUTTON) && (styleOf(w) & 0x000F) == BS_PUSHBUTTON;
}

// The dialog's child that holds the focus or contains the focus window.
HWND focusControl(HWND dlg) {
    HWND w = WinQueryFocus(HWND_DESKTOP);
    // Focus on a window deeper down climbs to the direct child of dlg; focus outside the dialog
    // runs out of parents and gives null.
    while (w && WinQueryWindow(w, QW_PARENT) != dlg)
        w = WinQueryWindow(w, QW_PARENT);
    return w;
}

// Walks the ring of controls from the neighbour of `from` and tries `from` itself last, so the
// result may be `from` again. NULLHANDLE means that no control passes ok.
template <class Pred>
HWND next(const std::vector<HWND>& list, HWND from, bool forward, Pred ok) {
    size_t n = list.size(), at = n;
    for (size_t i = 0; i < n; ++i)
        if (list[i] == from) at = i;
    for (size_t step = 1; step <= n; ++step) {
        // Going back adds n - step because size_t cannot go below zero: with n = 4 and at = 1,
        // backward visits 0, 3, 2, 1 and forward 2, 3, 0, 1. If `from` is not in the list, the
        // walk starts at the first control, or at the last going back.
        size_t i = at == n ? (forward ? step - 1 : n - step) : (at + (forward ? step : n - step)) % n;
        if (ok(list[i])) return list[i];
    }
    return NULLHANDLE;
}

void moveTab(HWND dlg, bool forward) {
    HWND to = next(controlsOf(dlg), focusControl(dlg), forward,
                   [](HWND w) { return usable(w) && (styleOf(w) & WS_TABSTOP); });
    if (to) WinSetFocus(HWND_DESKTOP, to);
}

// A WS_GROUP control opens a group that runs until the next one. With A and C marked in A B C D,
// member B gives A B and member D gives C D. A member not found, null included, gives an empty
// group.
std::vector<HWND> groupOf(HWND dlg, HWND member) {
    std::vector<HWND> group;
    bool found = false;
    for (HWND w : controlsOf(dlg)) {
        if (styleOf(w) & WS_GROUP) {
            // Must precede the clear: the member's group is complete here and would otherwise be
            // lost.
            if (found) break;
            group.clear();
        }
        group.push_back(w);
        found = found || w == member;
    }
    return found ? group : std::vector<HWND>{};
}

BOOL moveInGroup(HWND dlg, bool forward) {
    HWND from = focusControl(dlg);
    HWND to = next(groupOf(dlg, from), from, forward, usable);
    if (!to || to == from) return FALSE;
    WinSetFocus(HWND_DESKTOP, to);
    // Arrowing onto an automatic radio button also clicks it, so the selection follows the focus.
    if (isClass(to, WC_BUTTON) && (styleOf(to) & 0x000F) == BS_AUTORADIOBUTTON)
        WinSendMsg(to, BM_CLICK, 0, 0);
    return TRUE;
}

BOOL pressDefault(HWND dlg) {
    HWND focus = focusControl(dlg);
    if (focus && isPushButton(focus)) return WinSendMsg(focus, BM_CLICK, 0, 0) != 0;
    for (HWND w : controlsOf(dlg))
        if (isPushButton(w) && (styleOf(w) & BS_DEFAULT) && usable(w))
            return WinSendMsg(w, BM_CLICK, 0, 0) != 0;
    return FALSE;
}

std::string textOf(HWND w) {
    // One byte extra for the terminating NUL, which the resize cuts off again: "~OK" takes 4
    // bytes, then 3.
    std::string text(static_cast<size_t>(WinQueryWindowTextLength(w)) + 1, '\0');
    text.resize(static_cast<size_t>(WinQueryWindowText(w, static_cast<LONG>(text.size()), text.data())));
    return text;
}

bool hasMnemonic(HWND w, char32_t ch) {
    std::string text = foldCase(textOf(w));
    auto tilde = text.find('~');
    if (tilde == std::string::npos || tilde + 1 >= text.size()) return false;
    // Both sides are folded, so S and s both reach "~Save"; the whole UTF-8 sequence is compared,
    // as a character may take several bytes.
    const std::string key = foldCase(utf8::encode(ch));
    return text.compare(tilde + 1, key.size(), key) == 0;
}

// The first usable match in tab order wins. A button is focused and clicked; any other control,
// such as a label, hands the focus to the next tab stop after it.
BOOL mnemonic(HWND dlg, char32_t ch) {
    std::vector<HWND> list = controlsOf(dlg);
    for (HWND w : list) {
        if (!usable(w) || !hasMnemonic(w, ch)) continue;
        if (isClass(w, WC_BUTTON)) {
            WinSetFocus(HWND_DESKTOP, w);
            WinSendMsg(w, BM_CLICK, 0, 0);
        } else if (HWND to =
                       next(list, w, true, [](HWND c) { return usable(c) && (styleOf(c) & WS_TABSTOP); })) {
            WinSetFocus(HWND_DESKTOP, to);
        }
        return TRUE;
    }
    return FALSE;
}

} // namespace

HWND firstTabStop(HWND dlg) {
    for (HWND w : controlsOf(dlg))
        if ((styleOf(w) & WS_TABSTOP) && WinIsWindowEnabled(w)) return w;
    return NULLHANDLE;
}

BOOL dialogKey(HWND dlg, MPARAM mp1, MPARAM mp2) {
    const USHORT flags = SHORT1FROMMP(mp1);
    if (flags & KC_KEYUP) return FALSE;
    if (flags & KC_VIRTUALKEY) {
        switch (SHORT2FROMMP(mp2)) {
        case VK_ESC:
            // Posted, not sent, so the dialog handles the cancel after this key message has
            // returned.
            WinPostMsg(dlg, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
            return TRUE;
        case VK_TAB: moveTab(dlg, !(flags & KC_SHIFT)); return TRUE;
        case VK_BACKTAB: moveTab(dlg, false); return TRUE;
        case VK_ENTER:
        case VK_NEWLINE: return pressDefault(dlg);
        case VK_LEFT:
        case VK_UP: return moveInGroup(dlg, false);
        case VK_RIGHT:
        case VK_DOWN: return moveInGroup(dlg, true);
        default: break;
        }
    }
    if ((flags & KC_CHAR) && SHORT1FROMMP(mp2) > ' ') {
        HWND focus = focusControl(dlg);
        // Without Alt a character counts as a mnemonic only while a button has the focus;
        // elsewhere it may be text.
        if ((flags & KC_ALT) || (focus && isClass(focus, WC_BUTTON))) return mnemonic(dlg, SHORT1FROMMP(mp2));
    }
    return FALSE;
}

bool isDialogKey(KeyUser control, ULONG style, MPARAM mp1, MPARAM mp2) {
    const USHORT flags = SHORT1FROMMP(mp1);
    if (flags & KC_VIRTUALKEY) {
        switch (SHORT2FROMMP(mp2)) {
        case VK_ESC: return true;
        case VK_TAB:
        case VK_BACKTAB: return control != KeyUser::MultiLineEdit || (style & MLS_IGNORETAB);
        case VK_ENTER:
        case VK_NEWLINE: return control != KeyUser::MultiLineEdit && control != KeyUser::List;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN: return control == KeyUser::Button || control == KeyUser::Other;
        default: break;
        }
    }
    if (!(flags & KC_CHAR)) return false;
    // Must agree with dialogKey, which takes characters without Alt only from a button.
    return (flags & KC_ALT) || control == KeyUser::Button;
}

BOOL passDialogKey(HWND control, KeyUser kind, MPARAM mp1, MPARAM mp2) {
    if (!isDialogKey(kind, WinQueryWindowULong(control, QWL_STYLE), mp1, mp2)) return FALSE;
    if (HWND owner = WinQueryWindow(control, QW_OWNER)) WinSendMsg(owner, WM_CHAR, mp1, mp2);
    // TRUE says only that the key is of a dialog's kind: the owner's answer is not looked at, and
    // a missing owner changes nothing.
    return TRUE;
}

} // namespace win
