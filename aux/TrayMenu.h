// memoleaf's menu in the system tray: the two launchers, the notes list and the trash, every note by its
// headline in number order (hidden ones marked) while notes are shown in the Window List, the
// palettes and Exit. An object window of its own owns the menu and
// answers the tray's messages. Window thread only.
#pragma once

#include "platform/Types.h"

// Creates the owner and the menu and hands them to the tray; returns the owner.
HWND InstallTrayMenu();
// Refills the menu just before the tray shows it (WM_INITMENU).
void FillTrayMenu(HWND menu);
// Carries out a chosen item (WM_COMMAND); false when id is none of the tray's.
bool TrayCommand(USHORT id);

// The ids of the items, for the tests.
inline constexpr USHORT TRAY_NEWNOTE = 0x7E00;
inline constexpr USHORT TRAY_SHOWALL = 0x7E01;
inline constexpr USHORT TRAY_EXIT = 0x7E02;
inline constexpr USHORT TRAY_NOTESLIST = 0x7E03;
inline constexpr USHORT TRAY_RECENTLYDELETED = 0x7E04;
inline constexpr USHORT TRAY_NOTE = 20000; // + the note number
