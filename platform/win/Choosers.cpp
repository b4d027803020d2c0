// The toolkit's colour and font dialogs behind a modal call: the thread's messages are served
// until the dialog is done, as in a modal dialog of our own.
#include <cstdio>
#include <cstring>

#include "platform/text/Utf8.h"
#include "platform/win/Backend.h"
#include "platform/win/Dialogs.h"
#include "platform/win/TestHooksPrivate.h"

namespace {

// Yields the chosen value, or nothing on cancel, without a backend, when the dialog cannot open or
// when the program is ending. A null title becomes an empty caption.
std::optional<std::string> choose(HWND owner, Backend::Chooser kind, PCSZ title, const std::string& initial) {
    const std::string caption = title ? title : "";
    const char* what = kind == Backend::Chooser::Colour ? "colour dialog" : "font dialog";
    // A scripted answer comes before the backend lookup, so it also works headless; a command
    // other than DID_OK counts as cancel.
    if (auto answer = win::scriptedDialog({what, 0, caption, initial, 0}))
        return answer->command == DID_OK ? std::optional(answer->value) : std::nullopt;
    Backend* toolkit = WinQueryBackend();
    if (!toolkit) return std::nullopt;
    bool finished = false;
    std::optional<std::string> chosen;
    // Captures locals by reference, so it must not run once this function has returned; the quit
    // path therefore closes the chooser first.
    const auto done = [&](std::optional<std::string> value) {
        chosen = std::move(value);
        finished = true;
        WinPostMsg(NULLHANDLE, WM_NULL, 0, 0); // wakes the loop below
    };
    if (!toolkit->openChooser(owner, kind, caption, initial, done)) return std::nullopt;
    QMSG msg{};
    while (!finished) {
        if (!WinGetMsg(NULLHANDLE, &msg, NULLHANDLE, 0, 0)) {
            // The program is ending: leave the quit for the outer loop.
            toolkit->closeChooser();
            WinPostMsg(NULLHANDLE, WM_QUIT, msg.mp1, msg.mp2);
            return std::nullopt;
        }
        WinDispatchMsg(NULLHANDLE, &msg);
    }
    return chosen;
}

// The bytes are stored blue, green, red: {0x10, 0x20, 0xFF} gives "FF2010".
std::string hexOf(const BYTE* bgr) {
    char text[8] = {};
    std::snprintf(text, sizeof text, "%02X%02X%02X", bgr[2], bgr[1], bgr[0]);
    return text;
}

// Parses into locals first, so a failure leaves the caller's bytes untouched.
bool fromHex(const std::string& text, BYTE* bgr) {
    unsigned r = 0, g = 0, b = 0;
    if (text.size() != 6 || std::sscanf(text.c_str(), "%2x%2x%2x", &r, &g, &b) != 3) return false;
    bgr[0] = static_cast<BYTE>(b);
    bgr[1] = static_cast<BYTE>(g);
    bgr[2] = static_cast<BYTE>(r);
    return true;
}

} // namespace

// The colour is both the preselected value and the result; it changes only when TRUE is returned.
BOOL WinChooseColor(HWND owner, PCSZ title, BYTE* color) {
    if (!color) return FALSE;
    const std::optional<std::string> chosen = choose(owner, Backend::Chooser::Colour, title, hexOf(color));
    return chosen && fromHex(*chosen, color);
}

// The size counts the whole buffer, terminator included: with 8, at most 7 bytes of the choice are
// kept. An empty choice returns FALSE and leaves the buffer as it was.
BOOL WinChooseFont(HWND owner, PCSZ title, PSZ font, ULONG size) {
    if (!font || size == 0) return FALSE;
    const std::optional<std::string> chosen =
        choose(owner, Backend::Chooser::Font, title, std::string(font, strnlen(font, size)));
    if (!chosen || chosen->empty()) return FALSE;
    const std::size_t n = utf8::fitPrefix(*chosen, size - 1);
    std::memcpy(font, chosen->data(), n);
    font[n] = '\0';
    return TRUE;
}

// Reports only whether the key is down, as 0x8000; the window is ignored, and headless the answer
// is 0.
LONG WinGetKeyState(HWND, LONG vk) {
    Backend* toolkit = WinQueryBackend();
    return toolkit && toolkit->keyHeld(static_cast<USHORT>(vk)) ? 0x8000 : 0;
}
