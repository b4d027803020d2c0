// The uniform way every window stores booleans, positions and fonts in a profile.
#pragma once

#include "platform/Types.h"

void WriteYesNo(HINI profile, PCSZ app, PCSZ key, bool value);
// True exactly when the stored text is "YES"; the default when the key is missing.
bool ReadYesNo(HINI profile, PCSZ app, PCSZ key, bool defaultValue);
// The window's whole 36-byte position record.
void SaveWindowPos(HINI profile, HWND window, PCSZ app, PCSZ key);
// Moves and sizes the window to a stored record (no z-order, no show state); else nothing.
void RestoreWindowPos(HINI profile, HWND window, PCSZ app, PCSZ key);
// The window's own font presentation parameter, possibly zero bytes.
void SaveFontParam(HINI profile, HWND window, PCSZ app, PCSZ key);
// Sets a stored, non-empty font on the window; a missing key changes nothing.
void RestoreFontParam(HINI profile, HWND window, PCSZ app, PCSZ key);
