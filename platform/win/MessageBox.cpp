// WinMessageBox: a modal dialog built from a template of our own (icon, text, buttons), run by
// WinProcessDlg so that every message of the thread keeps being served while it is open.
#include <algorithm>
#include <string>

#include "platform/res/Templates.h"
#include "platform/text/Utf8.h"
#include "platform/win/ControlState.h"
#include "platform/win/DialogKeys.h"
#include "platform/win/Dialogs.h"
#include "platform/win/SystemTexts.h"
#include "platform/win/TestHooksPrivate.h"
#include "platform/win/WinPrivate.h"

namespace win {
namespace {

struct Button {
    ULONG text; // SYSTXT_*
    USHORT id;
};

std::vector<Button> buttonsFor(ULONG style) {
    switch (style & 0x000F) {
    case MB_OKCANCEL: return {{SYSTXT_OK, MBID_OK}, {SYSTXT_CANCEL, MBID_CANCEL}};
    case MB_YESNO: return {{SYSTXT_YES, MBID_YES}, {SYSTXT_NO, MBID_NO}};
    case MB_YESNOCANCEL: return {{SYSTXT_YES, MBID_YES}, {SYSTXT_NO, MBID_NO}, {SYSTXT_CANCEL, MBID_CANCEL}};
    default: return {{SYSTXT_OK, MBID_OK}};
    }
}

// The icon static's text names the picture the view draws.
const char* iconName(ULONG style) {
    switch (style & 0x00F0) {
    case MB_ICONQUESTION: return "#question";
    case MB_WARNING: return "#warning";
    case MB_INFORMATION: return "#information";
    case MB_ERROR: return "#error";
    default: return nullptr;
    }
}

// Rough text extent in dialog units (4 per average character, 8 per line), kept on screen.
std::pair<SHORT, SHORT> textUnits(const std::string& text) {
    size_t lines = 1, longest = 0, current = 0;
    for (char c : text) {
        if (c == '\n') {
            ++lines;
            current = 0;
        } else if (!utf8::isContinuation(static_cast<unsigned char>(c))) {
            longest = std::max(longest, ++current);
        }
    }
    const size_t widest = 60; // characters before the text wraps
    lines += longest / widest;
    return {static_cast<SHORT>(std::min(longest, widest) * 4 + 4), static_cast<SHORT>(lines * 8 + 4)};
}

// The title bar holds the title and, left of it, the system-menu button: a box is never narrower.
SHORT titleUnits(const std::string& title, bool sysMenu) {
    const SHORT text = textUnits(title).first;
    return static_cast<SHORT>(text + 8 + (sysMenu ? 16 : 0));
}

DialogTemplate boxTemplate(const std::string& text, const std::string& title, ULONG windowId, ULONG style) {
    DialogTemplate t;
    t.id = static_cast<USHORT>(windowId);
    t.title = title;
    t.style = FS_DLGBORDER | WS_CLIPSIBLINGS | WS_SAVEBITS;
    t.frameFlags = FCF_TITLEBAR | (style & MB_MOVEABLE ? FCF_SYSMENU : 0);
    auto [textCx, textCy] = textUnits(text);
    const char* icon = iconName(style);
    const SHORT left = icon ? 36 : 8, buttonsCy = 24;
    std::vector<Button> buttons = buttonsFor(style);
    const SHORT buttonsCx = static_cast<SHORT>(buttons.size() * 48);
    t.cx = static_cast<SHORT>(
        std::max({left + textCx + 8, buttonsCx + 16, int{titleUnits(title, style & MB_MOVEABLE)}}));
    t.cy = static_cast<SHORT>(std::max<int>(textCy, icon ? 24 : 0) + buttonsCy + 16 + 20);
    if (icon)
        t.items.push_back(
            {WC_STATIC, icon, WS_VISIBLE | SS_ICON, 0xFFFF, 8, static_cast<SHORT>(t.cy - 52), 24, 24, {}});
    t.items.push_back({WC_STATIC,
                       text,
                       WS_VISIBLE | SS_TEXT | DT_WORDBREAK | DT_LEFT | DT_TOP,
                       0xFFFF,
                       left,
                       buttonsCy + 4,
                       static_cast<SHORT>(t.cx - left - 8),
                       static_cast<SHORT>(t.cy - buttonsCy - 32),
                       {}});
    SHORT x = static_cast<SHORT>((t.cx - buttonsCx) / 2);
    for (size_t i = 0; i < buttons.size(); ++i, x += 48) {
        ULONG bs = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | (i == 0 ? BS_DEFAULT | WS_GROUP : 0);
        t.items.push_back({WC_BUTTON, systemText(buttons[i].text), bs, buttons[i].id, x, 6, 44, 14, {}});
    }
    return t;
}

// Esc and closing answer with the box's way of saying no.
ULONG cancelAnswer(ULONG style) {
    switch (style & 0x000F) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL: return MBID_CANCEL;
    case MB_YESNO: return MBID_NO;
    default: return MBID_OK;
    }
}

// Over the owner's frame when that is on the screen, else in the middle of the desktop.
void centre(HWND box, HWND owner) {
    HWND over = owner;
    while (over && over != HWND_DESKTOP && WinQueryWindow(over, QW_PARENT) != HWND_DESKTOP)
        over = WinQueryWindow(over, QW_PARENT);
    if (!over || !WinIsWindowVisible(over)) over = HWND_DESKTOP;
    SWP me{}, ref{};
    if (!WinQueryWindowPos(box, &me) || !WinQueryWindowPos(over, &ref)) return;
    const LONG x = (over == HWND_DESKTOP ? 0 : ref.x) + (ref.cx - me.cx) / 2;
    const LONG y = (over == HWND_DESKTOP ? 0 : ref.y) + (ref.cy - me.cy) / 2;
    WinSetWindowPos(box, NULLHANDLE, std::max<LONG>(x, 0), std::max<LONG>(y, 0), 0, 0, SWP_MOVE);
}

} // namespace
} // namespace win

using namespace win;

ULONG WinMessageBox(HWND parent, HWND owner, PCSZ text, PCSZ title, ULONG windowId, ULONG style) {
    const std::string body = text ? text : "", caption = title ? title : "";
    if (auto answer =
            scriptedMessageBox({"message box", static_cast<USHORT>(windowId), caption, body, style}))
        return *answer;
    // A box owned by the desktop has no owner to give the focus back to: it returns to where it
    // was, not to whichever window the desktop picks.
    const HWND focusBefore = WinQueryFocus(HWND_DESKTOP);
    HWND box = WinCreateDlg(parent ? parent : HWND_DESKTOP, owner, WinDefDlgProc,
                            boxTemplate(body, caption, windowId, style), nullptr);
    if (!box) return MBID_ERROR;
    centre(box, owner);
    ULONG result = WinProcessDlg(box);
    WinDestroyWindow(box);
    if ((!owner || owner == HWND_DESKTOP) && focusBefore && WinIsWindow(NULLHANDLE, focusBefore) &&
        WinIsWindowVisible(focusBefore))
        WinSetFocus(HWND_DESKTOP, focusBefore);
    if (result == DID_CANCEL && cancelAnswer(style) != MBID_CANCEL) return cancelAnswer(style);
    return result == DID_ERROR ? MBID_ERROR : result;
}
