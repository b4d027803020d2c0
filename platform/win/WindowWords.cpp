// Window words: QWL_USER and the program's further words (byte offsets, 4 apart), and the layer's
// own words QWL_STYLE and QWS_ID.
#include "platform/win/WinPrivate.h"

using namespace win;

namespace {

// The index is a byte offset, yet each slot is a whole uintptr_t, so a pointer fits in one step of
// 4. Index 8 is words[2]; 6 or a negative index is refused. The result points into the window
// record, so use it only under the lock.
std::uintptr_t* slot(Window& w, LONG index) {
    if (index < 0 || index % 4 != 0 || static_cast<std::size_t>(index / 4) >= w.words.size()) {
        setError(PMERR_INVALID_PARAMETER);
        return nullptr;
    }
    return &w.words[index / 4];
}

BOOL setStyle(Window& w, ULONG value) {
    // The XOR leaves just the bits that change. Other style bits are stored without marking the
    // window dirty.
    if ((w.style ^ value) & (WS_VISIBLE | WS_DISABLED | WS_MAXIMIZED)) markDirty(w.handle);
    w.style = value;
    return TRUE;
}

} // namespace

ULONG WinQueryWindowULong(HWND hwnd, LONG index) {
    WindowEntry w(hwnd);
    if (!w) return 0;
    if (index == QWL_STYLE) return w->style;
    if (index == QWS_ID) return w->id;
    std::uintptr_t* s = slot(*w, index);
    return s ? static_cast<ULONG>(*s) : 0;
}

USHORT WinQueryWindowUShort(HWND hwnd, LONG index) {
    return static_cast<USHORT>(WinQueryWindowULong(hwnd, index));
}

BOOL WinSetWindowULong(HWND hwnd, LONG index, ULONG value) {
    WindowEntry w(hwnd);
    if (!w) return FALSE;
    if (index == QWL_STYLE) return setStyle(*w, value);
    if (index == QWS_ID) {
        w->id = value;
        return TRUE;
    }
    std::uintptr_t* s = slot(*w, index);
    if (!s) return FALSE;
    *s = value;
    return TRUE;
}

// Goes straight to the slots: style and id are reached through the ULONG calls.
PVOID WinQueryWindowPtr(HWND hwnd, LONG index) {
    WindowEntry w(hwnd);
    std::uintptr_t* s = w ? slot(*w, index) : nullptr;
    return s ? reinterpret_cast<PVOID>(*s) : nullptr;
}

BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID value) {
    WindowEntry w(hwnd);
    std::uintptr_t* s = w ? slot(*w, index) : nullptr;
    if (!s) return FALSE;
    *s = reinterpret_cast<std::uintptr_t>(value);
    return TRUE;
}

BOOL WinSetWindowBits(HWND hwnd, LONG index, ULONG value, ULONG mask) {
    WindowEntry w(hwnd);
    if (!w) return FALSE;
    // Only bits in mask change: a word of 0x0F with value 0x30 and mask 0x3C becomes 0x03 | 0x30 =
    // 0x33.
    if (index == QWL_STYLE) return setStyle(*w, (w->style & ~mask) | (value & mask));
    std::uintptr_t* s = slot(*w, index);
    if (!s) return FALSE;
    *s = (static_cast<ULONG>(*s) & ~mask) | (value & mask);
    return TRUE;
}
