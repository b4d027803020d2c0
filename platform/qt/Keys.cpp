// Qt key events as WM_CHAR parameters.
#include <QKeyEvent>

#include "platform/qt/Conversions.h"
#include "platform/win/Win.h"

namespace pmqt {

namespace {

// Returns 0 for a key not in the table, letters and digits among them; keyParams then leaves
// KC_VIRTUALKEY out.
USHORT virtualKey(int key) {
    // Relies on both F-key ranges being consecutive: Key_F3 gives VK_F1 + 2.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return static_cast<USHORT>(VK_F1 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Backspace: return VK_BACKSPACE;
    case Qt::Key_Tab: return VK_TAB;
    case Qt::Key_Backtab: return VK_BACKTAB; // Qt reports Shift+Tab as its own key
    case Qt::Key_Return: return VK_NEWLINE;
    case Qt::Key_Enter: return VK_ENTER;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CTRL;
    case Qt::Key_Alt: return VK_ALT;
    case Qt::Key_AltGr: return VK_ALTGRAF;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPSLOCK;
    case Qt::Key_Escape: return VK_ESC;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PAGEUP;
    case Qt::Key_PageDown: return VK_PAGEDOWN;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Print: return VK_PRINTSCRN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_ScrollLock: return VK_SCRLLOCK;
    case Qt::Key_NumLock: return VK_NUMLOCK;
    case Qt::Key_SysReq: return VK_SYSRQ;
    case Qt::Key_Menu: return VK_MENU;
    default: return 0;
    }
}

// The character a key stands for. With Ctrl, Qt gives a control code as text; PM gives the letter.
USHORT character(const QKeyEvent& e) {
    const QString text = e.text();
    // Only the first UTF-16 unit is used. Control codes and DEL are turned away here: Ctrl+C has
    // the text 0x03, so it falls through to the key code below and comes out as 'c', or 'C' with
    // Shift.
    if (!text.isEmpty() && text.at(0).unicode() >= 0x20 && text.at(0).unicode() != 0x7F)
        return text.at(0).unicode();
    const int key = e.key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return static_cast<USHORT>((e.modifiers() & Qt::ShiftModifier ? 'A' : 'a') + (key - Qt::Key_A));
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<USHORT>('0' + (key - Qt::Key_0));
    // No character: keyParams leaves KC_CHAR out, as for a cursor key.
    return 0;
}

} // namespace

// The flags tell the receiver which of the packed fields hold something, so each flag must be set
// together with its value.
KeyParams keyParams(const QKeyEvent& e) {
    const USHORT vk = virtualKey(e.key());
    const USHORT chr = character(e);
    USHORT flags = pmModifiers(e.modifiers()) | KC_SCANCODE;
    if (vk) flags |= KC_VIRTUALKEY;
    if (chr) flags |= KC_CHAR;
    if (e.type() == QEvent::KeyRelease) flags |= KC_KEYUP;
    // A repeat comes from a key that was already down.
    if (e.isAutoRepeat()) flags |= KC_PREVDOWN;
    // Only the low byte of the scan code fits: it goes above the repeat count, which is fixed at
    // 1, so scan code 0x1E packs as 0x1E01.
    const auto scan = static_cast<USHORT>(e.nativeScanCode() & 0xFF);
    return {MPFROM2SHORT(flags, static_cast<USHORT>(1 | (scan << 8))), MPFROM2SHORT(chr, vk)};
}

} // namespace pmqt
