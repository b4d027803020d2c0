// WC_LISTBOX: items and selection live in ListItems; the view mirrors them and reports clicks.
// Button-1 messages without a native event (sent by the program) select the line under the point
// from the model's own layout, which the view shares.
#include <algorithm>
#include <cstring>

#include "platform/text/Utf8.h"
#include "platform/win/Backend.h"
#include "platform/win/ControlState.h"
#include "platform/win/DialogKeys.h"

namespace win {
namespace {

ListBoxData* data(HWND hwnd) {
    return classData<ListBoxData>(hwnd, WC_LISTBOX);
}

// The low half is read as signed: 0xFFFF becomes -1, so the negative LIT_ codes survive. An index
// therefore cannot exceed 32767.
LONG indexArg(MPARAM mp) {
    return static_cast<SHORT>(SHORT1FROMMP(mp));
}
// A null text counts as an empty one, so ListItems can build a string from it.
PCSZ textArg(MPARAM mp) {
    auto text = static_cast<PCSZ>(PVOIDFROMMP(mp));
    return text ? text : "";
}

MRESULT create(HWND hwnd) {
    // Read once, at creation: changing the style bit later does not change how the list selects.
    bool multiple = WinQueryWindowULong(hwnd, QWL_STYLE) & LS_MULTIPLESEL;
    WinSetClassData(hwnd, std::make_unique<ListBoxData>(multiple));
    return FALSE;
}

MRESULT insertItem(HWND hwnd, ListBoxData& d, LONG index, PCSZ text) {
    LONG at = d.items.insert(index, text);
    WinRefreshView(hwnd);
    return MRFROMLONG(at);
}

MRESULT changed(HWND hwnd, bool ok) {
    if (ok) WinRefreshView(hwnd);
    return ok;
}

// Answers with the number of items left, also when the index was invalid. The clamp keeps top on
// an existing item: with three items and top 2, a delete leaves top at 1. For an empty list the
// inner max keeps the upper bound at 0, as std::clamp needs bounds in order.
MRESULT deleteItem(HWND hwnd, ListBoxData& d, LONG index) {
    changed(hwnd, d.items.erase(index));
    d.top = std::clamp<LONG>(d.top, 0, std::max<LONG>(d.items.count() - 1, 0));
    return MRFROMLONG(d.items.count());
}

MRESULT selectItem(HWND hwnd, ListBoxData& d, LONG index, bool on) {
    // Deselecting LIT_NONE means clearing the whole selection.
    if (index == LIT_NONE && !on) {
        for (LONG i = d.items.nextSelected(LIT_FIRST); i != LIT_NONE; i = d.items.nextSelected(i))
            d.items.select(i, false);
        return changed(hwnd, true);
    }
    return changed(hwnd, d.items.select(index, on));
}

// The first line shown stays where it was, or moves to the next shown line.
MRESULT setHidden(HWND hwnd, ListBoxData& d, LONG n, const BYTE* flags) {
    if (!d.items.setHidden(flags, n)) return FALSE;
    // Rows are counted with the new flags, so this must follow setHidden. With top 2 and items 2
    // and 3 now hidden, rowOf gives 2 and itemOfRow(2) gives item 4. When no shown line follows,
    // top goes back to 0.
    const LONG top = d.items.itemOfRow(d.items.rowOf(d.top));
    d.top = top == LIT_NONE ? 0 : top;
    return changed(hwnd, true);
}

// The length is in bytes without the NUL, so a buffer for the whole text needs one more.
MRESULT itemTextLength(const ListBoxData& d, LONG index) {
    const std::string* text = d.items.text(index);
    return text ? MRFROMLONG(static_cast<LONG>(text->size())) : MRFROMLONG(LIT_ERROR);
}

// Copies at most size - 1 bytes, never part of a character, and a NUL.
MRESULT itemText(const ListBoxData& d, LONG index, USHORT size, char* buffer) {
    const std::string* text = d.items.text(index);
    // A size of 0 must stop here, since size - 1u would wrap round to a huge length.
    if (!text || !buffer || size == 0) return 0;
    size_t n = utf8::fitPrefix(*text, size - 1u);
    std::memcpy(buffer, text->data(), n);
    buffer[n] = '\0';
    return n;
}

LONG indexAt(HWND hwnd, const ListBoxData& d, MPARAM mp1) {
    RECTL rect{};
    WinQueryWindowRect(hwnd, &rect);
    // y grows upwards, so the top pixel line is yTop - 1. In a box 100 high with 16-pel lines, y =
    // 70 gives 29 from the top: the second line shown. Points above the box or below the last line
    // give LIT_NONE.
    LONG fromTop = rect.yTop - 1 - static_cast<SHORT>(SHORT2FROMMP(mp1));
    if (fromTop < 0) return LIT_NONE;
    return d.items.itemOfRow(d.items.rowOf(d.top) + fromTop / listBoxItemHeight(hwnd));
}

// A real click is Qt's to handle (the view reports the selection); a sent one uses the model's
// layout. Both kinds of double click on a line give LN_ENTER.
MRESULT button1(HWND hwnd, ListBoxData& d, ULONG msg, MPARAM mp1) {
    if (msg == WM_BUTTON1DOWN) WinSetFocus(HWND_DESKTOP, hwnd);
    const bool native = WinRunNativeDefault(hwnd, msg);
    LONG index = indexAt(hwnd, d, mp1);
    if (index == LIT_NONE) return TRUE;
    // After a native click the view has its own report to make; toggling here as well would undo
    // it in a multiple-selection box.
    if (msg == WM_BUTTON1DOWN && !native) listBoxUserClick(hwnd, index);
    if (msg == WM_BUTTON1DBLCLK) notifyOwner(hwnd, LN_ENTER);
    return TRUE;
}

MRESULT key(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    USHORT flags = SHORT1FROMMP(mp1), vk = SHORT2FROMMP(mp2);
    bool enter = (flags & KC_VIRTUALKEY) && (vk == VK_ENTER || vk == VK_NEWLINE);
    // Only the press of Enter notifies; its release goes on down the chain below, where the first
    // to take the key ends the search.
    if (enter && !(flags & KC_KEYUP)) {
        notifyOwner(hwnd, LN_ENTER);
        return TRUE;
    }
    return passDialogKey(hwnd, KeyUser::List, mp1, mp2) || WinRunNativeDefault(hwnd, msg) ||
           WinDefWindowProc(hwnd, msg, mp1, mp2);
}

MRESULT message(HWND hwnd, ListBoxData& d, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case LM_QUERYITEMCOUNT: return MRFROMLONG(d.items.count());
    case LM_INSERTITEM: return insertItem(hwnd, d, indexArg(mp1), textArg(mp2));
    case LM_SETITEMTEXT: return changed(hwnd, d.items.setText(indexArg(mp1), textArg(mp2)));
    case LM_DELETEITEM: return deleteItem(hwnd, d, indexArg(mp1));
    case LM_DELETEALL: d.items.clear(), d.top = 0; return changed(hwnd, true);
    case LM_SELECTITEM: return selectItem(hwnd, d, indexArg(mp1), mp2 != 0);
    case LM_QUERYSELECTION: return MRFROMLONG(d.items.nextSelected(indexArg(mp1)));
    case LM_QUERYITEMTEXTLENGTH: return itemTextLength(d, indexArg(mp1));
    case LM_QUERYITEMTEXT:
        // mp1 carries the index in its low half and the buffer size in its high half.
        return itemText(d, indexArg(mp1), SHORT2FROMMP(mp1), static_cast<char*>(PVOIDFROMMP(mp2)));
    case LM_SETTOPINDEX:
        d.top = std::clamp<LONG>(indexArg(mp1), 0, std::max<LONG>(d.items.count() - 1, 0));
        return changed(hwnd, true);
    // top stays 0 in an empty box, so emptiness is tested by the count.
    case LM_QUERYTOPINDEX: return MRFROMLONG(d.items.count() ? d.top : LIT_NONE);
    case LM_SETHIDDENITEMS:
        return setHidden(hwnd, d, LONGFROMMP(mp1), static_cast<const BYTE*>(PVOIDFROMMP(mp2)));
    case LM_QUERYITEMHIDDEN: return MRFROMLONG(d.items.isHidden(indexArg(mp1)));
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK: return button1(hwnd, d, msg, mp1);
    case WM_BUTTON1UP:
    case WM_MOUSEMOVE: WinRunNativeDefault(hwnd, msg); return TRUE;
    case WM_CHAR: return key(hwnd, msg, mp1, mp2);
    case WM_PRESPARAMCHANGED: WinRefreshView(hwnd); return 0;
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

MRESULT listBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CREATE) return create(hwnd);
    // Without its data, the window gets only the default handling.
    ListBoxData* d = data(hwnd);
    if (!d) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    return message(hwnd, *d, msg, mp1, mp2);
}

} // namespace

void registerListBoxClass() {
    WinRegisterSystemClass(WC_LISTBOX, listBoxProc, 0, 0);
}

// Points into the window's own data, not a copy: do not keep it beyond the window's life.
const ListItems* listBoxItems(HWND box) {
    const ListBoxData* d = data(box);
    return d ? &d->items : nullptr;
}

LONG listBoxTop(HWND box) {
    const ListBoxData* d = data(box);
    return d ? d->top : 0;
}

void listBoxUserClick(HWND box, LONG index) {
    ListBoxData* d = data(box);
    if (!d) return;
    // A click toggles a line in a multiple-selection box. In a single-selection box it always
    // selects, so clicking the selected line again still sends LN_SELECT.
    bool on = d->items.multiple() ? !d->items.isSelected(index) : true;
    if (!d->items.select(index, on)) return;
    WinRefreshView(box);
    notifyOwner(box, LN_SELECT);
}

void listBoxUserSelect(HWND box, LONG index, bool on) {
    ListBoxData* d = data(box);
    // A state the model already has is dropped, so a view that echoes a change made by the program
    // causes no LN_SELECT. No refresh is asked for, as the change came from the view.
    if (!d || d->items.isSelected(index) == on || !d->items.select(index, on)) return;
    notifyOwner(box, LN_SELECT);
}

void listBoxUserScrolled(HWND box, LONG row) {
    ListBoxData* d = data(box);
    if (!d) return;
    // The view counts shown lines only, while top is an item index. A row past the last shown line
    // puts the last item on top.
    const LONG top = d->items.itemOfRow(row);
    d->top = top == LIT_NONE ? std::max<LONG>(d->items.count() - 1, 0) : top;
}

} // namespace win

namespace win {

LONG listBoxItemHeight(HWND box) {
    constexpr LONG headless = 16; // the default font's line height on a typical desktop
    Backend* toolkit = WinQueryBackend();
    LONG h = toolkit ? toolkit->listItemHeight(box) : headless;
    // indexAt divides by this height, so it must never be 0.
    return h > 0 ? h : headless;
}

} // namespace win
