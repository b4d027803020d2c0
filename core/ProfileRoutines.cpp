/*
 * Saves yes/no values, window positions and fonts to a profile, and reads them back, with the
 * application and key chosen by the caller. What comes back is tested before use: a text must
 * match exactly and a binary record must have an acceptable size, or the window stays as it was.
 */
#include "core/ProfileRoutines.h"

#include "platform/prf/Prf.h"
#include "platform/win/Win.h"

#include <cstring>

namespace {
constexpr ULONG FontBufferSize = 255;
}

void WriteYesNo(HINI profile, PCSZ app, PCSZ key, bool value) {
    PrfWriteProfileString(profile, app, key, value ? "YES" : "NO");
}

bool ReadYesNo(HINI profile, PCSZ app, PCSZ key, bool defaultValue) {
    char text[256] = {};
    PrfQueryProfileString(profile, app, key, defaultValue ? "YES" : "NO", text, 255);
    return std::strcmp(text, "YES") == 0;
}

void SaveWindowPos(HINI profile, HWND window, PCSZ app, PCSZ key) {
    SWP swp{};
    WinQueryWindowPos(window, &swp);
    PrfWriteProfileData(profile, app, key, &swp, sizeof swp);
}

void RestoreWindowPos(HINI profile, HWND window, PCSZ app, PCSZ key) {
    SWP swp{};
    // Goes in as the room in swp and comes back as the number of bytes read, which is what the
    // size test looks at.
    ULONG cb = sizeof swp;
    // A shorter record would leave the size and place unset: it is treated as missing.
    if (!PrfQueryProfileData(profile, app, key, &swp, &cb) || cb != sizeof swp) return;
    WinSetWindowPos(window, NULLHANDLE, swp.x, swp.y, swp.cx, swp.cy, SWP_MOVE | SWP_SIZE);
}

void SaveFontParam(HINI profile, HWND window, PCSZ app, PCSZ key) {
    BYTE font[FontBufferSize] = {};
    ULONG found = 0;
    // QPF_NOINHERIT leaves out a font taken over from the owner, so a window without a font of its
    // own gives 0 bytes, which RestoreFontParam skips.
    const ULONG cb = WinQueryPresParam(window, PP_FONTNAMESIZE, 0, &found, sizeof font, font, QPF_NOINHERIT);
    PrfWriteProfileData(profile, app, key, font, cb);
}

void RestoreFontParam(HINI profile, HWND window, PCSZ app, PCSZ key) {
    BYTE font[FontBufferSize] = {};
    ULONG cb = sizeof font;
    PrfQueryProfileData(profile, app, key, font, &cb);
    ULONG size = 0;
    PrfQueryProfileSize(profile, app, key, &size);
    // A value longer than the buffer was not written by us and would arrive cut: ignore it.
    if (size == 0 || size > FontBufferSize) return;
    WinSetPresParam(window, PP_FONTNAMESIZE, size, font);
}
