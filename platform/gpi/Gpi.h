// Presentation spaces and text extents. A window's presentation space carries the font the window
// is drawn in (its font presentation parameter, else the layer's default font), so text measured
// in it matches what the window shows.
#pragma once

#include "platform/Types.h"

// GpiQueryTextBox points, relative to the start of the string's baseline.
inline constexpr LONG TXTBOX_TOPLEFT = 0;
inline constexpr LONG TXTBOX_BOTTOMLEFT = 1;
inline constexpr LONG TXTBOX_TOPRIGHT = 2;
inline constexpr LONG TXTBOX_BOTTOMRIGHT = 3;
inline constexpr LONG TXTBOX_CONCAT = 4; // where the next string would start: x = advance width
inline constexpr LONG TXTBOX_COUNT = 5;

// NULLHANDLE for a window that does not exist. Release every presentation space obtained;
// the font is taken when the space is obtained.
HPS WinGetPS(HWND hwnd);
BOOL WinReleasePS(HPS hps);

// Fills the first `points` text-box points (at most TXTBOX_COUNT) of the first `count` bytes of
// UTF-8 text. Line ends and other control characters, the zero byte included, take no width;
// a tab advances to the next stop of eight average character widths. TOPLEFT.y - BOTTOMLEFT.y
// is the font's line height. FALSE for an unknown space or a negative count.
BOOL GpiQueryTextBox(HPS hps, LONG count, PCCH text, LONG points, POINTL* result);
