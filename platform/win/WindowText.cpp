// Window text. A frame's text is its title: the title bar and the switch list show it.
#include <algorithm>
#include <cstring>

#include "platform/text/Utf8.h"
#include "platform/win/WinPrivate.h"

using namespace win;

namespace {} // namespace

// Storing the text and queueing the refresh happen under the layer's lock. The title and
// WM_SETWINDOWPARAMS notices go out after the block has released it, because their handlers may
// call back into the layer.
BOOL WinSetWindowText(HWND hwnd, PCSZ text) {
    bool frame;
    {
        WindowEntry w(hwnd);
        if (!w || !w->cls) return FALSE;
        w->text = text ? text : "";
        frame = isFrame(*w);
        if (frame) updateSwitchEntry(hwnd, w->text);
        state().refreshes.insert(hwnd);
        markDirty(hwnd);
    }
    if (frame) frameTitleChanged(hwnd);
    notify(hwnd, WM_SETWINDOWPARAMS, 0, 0);
    return TRUE;
}

LONG WinQueryWindowText(HWND hwnd, LONG cb, PCH buffer) {
    WindowEntry w(hwnd);
    if (!w || cb <= 0 || !buffer) return 0;
    // One byte of cb is kept for the NUL: with cb 5, "abcdef" is stored as "abcd" and 4 is
    // returned.
    const std::size_t n = utf8::fitPrefix(w->text, static_cast<std::size_t>(cb - 1));
    std::memcpy(buffer, w->text.data(), n);
    buffer[n] = '\0';
    return static_cast<LONG>(n);
}

LONG WinQueryWindowTextLength(HWND hwnd) {
    WindowEntry w(hwnd);
    return w ? static_cast<LONG>(w->text.size()) : 0;
}
