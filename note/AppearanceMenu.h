// The items of a note's pop-up menu that change its look: the Colour submenu (eight note colours
// and Other..., the toolkit's colour dialog) and Font..., the toolkit's font dialog. A choice
// sets that note and is stored at once; with Ctrl held a colour is the text colour, as a colour
// dropped with Ctrl is.
#pragma once

#include "core/Globals.h"
#include "core/NoteRecord.h"
#include "platform/Types.h"

#include <optional>

inline constexpr USHORT IDM_COLOURMENU = 130;   // carries the Colour submenu
inline constexpr USHORT IDM_COLOUR_FIRST = 131; // the eight colours, 131 to 138
inline constexpr USHORT IDM_COLOUR_COUNT = 8;
inline constexpr USHORT IDM_COLOUR_OTHER = 139;
inline constexpr USHORT IDM_FONT = 140;

inline constexpr ULONG IDS_COLOUR_MENU = 70;
inline constexpr ULONG IDS_COLOUR_FIRST = 71; // the eight colours' names, 71 to 78
inline constexpr ULONG IDS_COLOUR_OTHER = 79;
inline constexpr ULONG IDS_FONT_ITEM = 80;
inline constexpr ULONG IDS_COLOUR_TITLE = 81;
inline constexpr ULONG IDS_FONT_TITLE = 82;

// Inserts the items after Titlebar.
void AddAppearanceItems(HWND menu);
// Runs one of those commands on the note; nothing for any other command.
std::optional<MRESULT> RunAppearanceCommand(NoteRecord& note, USHORT id);
// The colour of a menu item, 3 bytes as presentation parameters hold them.
RGBColor MenuColour(USHORT id);
