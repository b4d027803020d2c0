// WC_ENTRYFIELD: a one-line field whose text is the window text, limited in bytes (never
// splitting a character) for typing and for the text set alike.
#include "platform/text/Utf8.h"
#include "platform/win/ControlState.h"
#include "platform/win/DialogKeys.h"

namespace win {
namespace {

EntryFieldData* data(HWND hwnd) {
    return classData<EntryFieldData>(hwnd, WC_ENTRYFIELD);
}

// The buffer has one byte more than the text for the terminator; the resize then drops it, going
// by the count actually copied.
std::string windowText(HWND hwnd) {
    std::string text(static_cast<size_t>(WinQueryWindowTextLength(hwnd)) + 1, '\0');
    text.resize(static_cast<size_t>(WinQueryWindowText(hwnd, static_cast<LONG>(text.size()), text.data())));
    return text;
}

// Cuts the window text to the limit; true when it had to.
bool enforceLimit(HWND hwnd, const EntryFieldData& d) {
    // With a limit of 4, "abcé" (5 bytes in UTF-8) is cut to the 3 bytes of "abc", since the last
    // character would not fit whole.
    std::string text = windowText(hwnd);
    size_t keep = utf8::fitPrefix(text, static_cast<size_t>(d.limit));
    if (keep == text.size()) return false;
    WinSetWindowText(hwnd, text.substr(0, keep).c_str());
    return true;
}

MRESULT setLimit(HWND hwnd, EntryFieldData& d, LONG limit) {
    // A negative limit would turn into a huge size_t in the cast to bytes; as 0 it keeps no text.
    d.limit = limit > 0 ? limit : 0;
    enforceLimit(hwnd, d);
    return TRUE;
}

MRESULT message(HWND hwnd, EntryFieldData& d, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case EM_SETTEXTLIMIT: return setLimit(hwnd, d, SHORT1FROMMP(mp1));
    case EM_QUERYCHANGED: {
        // Reading the flag clears it, so a second query answers FALSE until the user edits again.
        bool was = d.changed;
        d.changed = false;
        return was;
    }
    case WM_SETWINDOWPARAMS: {
        // The default procedure goes first, so that the limit is applied to the new text and not
        // the old.
        MRESULT r = WinDefWindowProc(hwnd, msg, mp1, mp2);
        enforceLimit(hwnd, d);
        return r;
    }
    case WM_CHAR:
        // The dialog gets first refusal; a key it takes never reaches the native field.
        return passDialogKey(hwnd, KeyUser::Edit, mp1, mp2) || WinRunNativeDefault(hwnd, msg) ||
               WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_BUTTON1DOWN:
        WinSetFocus(HWND_DESKTOP, hwnd);
        WinRunNativeDefault(hwnd, msg);
        return TRUE;
    case WM_BUTTON1UP:
    case WM_BUTTON1DBLCLK:
    case WM_MOUSEMOVE: WinRunNativeDefault(hwnd, msg); return TRUE;
    case WM_PRESPARAMCHANGED: WinRefreshView(hwnd); return 0;
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

MRESULT entryFieldProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CREATE) {
        WinSetClassData(hwnd, std::make_unique<EntryFieldData>());
        return FALSE;
    }
    EntryFieldData* d = data(hwnd);
    // Messages that arrive while no data is attached, such as any before WM_CREATE, get default
    // handling.
    if (!d) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    return message(hwnd, *d, msg, mp1, mp2);
}

} // namespace

void registerEntryFieldClass() {
    WinRegisterSystemClass(WC_ENTRYFIELD, entryFieldProc, 0, 0);
}

void entryFieldUserEdit(HWND field, std::string_view text) {
    EntryFieldData* d = data(field);
    if (!d) return;
    std::string kept(text.substr(0, utf8::fitPrefix(text, static_cast<size_t>(d->limit))));
    WinSetWindowText(field, kept.c_str());
    // The text was cut, so the view is refreshed to match what was kept.
    if (kept.size() < text.size()) WinRefreshView(field);
    // Set before the owner is notified, so an EM_QUERYCHANGED sent while it handles EN_CHANGE
    // answers TRUE.
    d->changed = true;
    notifyOwner(field, EN_CHANGE);
}

} // namespace win
