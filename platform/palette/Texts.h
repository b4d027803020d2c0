// The palettes' texts: from the language library beside the program (MEMOLEAF.DLL, as memoleaf
// uses it), English where there is none or it lacks the text.
#pragma once

#include "platform/Types.h"

#include <QString>

namespace palette {

inline constexpr ULONG IDS_FONT_PALETTE = 130;
inline constexpr ULONG IDS_COLOR_PALETTE = 131;
inline constexpr ULONG IDS_DRAG_FONT = 132;
inline constexpr ULONG IDS_SIZE = 133;
inline constexpr ULONG IDS_DRAG_COLOR_TIP = 134;
inline constexpr ULONG IDS_CUSTOM_COLOR_BUTTON = 135;
inline constexpr ULONG IDS_DRAG_COLOR = 136;
inline constexpr ULONG IDS_CUSTOM_COLOR = 137;

QString text(ULONG id, const char* english);

} // namespace palette
