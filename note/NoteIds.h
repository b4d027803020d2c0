// The numbers a note's windows, menus and commands go by: resource ids, string-table entries and
// the command ids that reach a note as WM_COMMAND.
#pragma once

#include "platform/win/Win.h"

inline constexpr ULONG NoteResourceId = 11000; // icon and accelerator table of every note frame
inline constexpr ULONG NoteEditId = 100;       // the edit control inside the frame

// Menus of the resource set.
inline constexpr ULONG MENU_POPUP = 1;         // context menu of a note with a title bar
inline constexpr ULONG MENU_POPUP_NOTITLE = 2; // context menu of a note without one
inline constexpr ULONG MENU_PRODUCT = 3;       // the product submenu of the system menu
inline constexpr ULONG MENU_HIDEALL = 4;       // the Hide All Notes cascade of the system menu

// String-table entries.
inline constexpr ULONG IDS_NEW_NOTE_ITEM = 5;
inline constexpr ULONG IDS_WORDWRAP_ITEM = 6;
inline constexpr ULONG IDS_TITLEBAR_ITEM = 7;
inline constexpr ULONG IDS_HIDEALL_ITEM = 8;
inline constexpr ULONG IDS_SHOWALL_ITEM = 9;
inline constexpr ULONG IDS_CONFIRM_DELETE_TITLE = 10;
inline constexpr ULONG IDS_CONFIRM_DELETE = 11;
inline constexpr ULONG IDS_LAST_NOTE = 12;
inline constexpr ULONG IDS_LAST_NOTE_TITLE = 13;
inline constexpr ULONG IDS_TOO_MANY = 14;
inline constexpr ULONG IDS_TOO_MANY_TITLE = 15;
inline constexpr ULONG IDS_NOTES_LIST_ITEM = 24;
inline constexpr ULONG IDS_CREATED = 25;
inline constexpr ULONG IDS_BEST_SIZE_ITEM = 30;

// Commands (low 16 bits of WM_COMMAND's first parameter).
inline constexpr USHORT IDM_NEWNOTE = 1;
inline constexpr USHORT IDM_CLOSE = 2;
inline constexpr USHORT IDM_EXIT = 3;
inline constexpr USHORT IDM_ABOUT = 5;
inline constexpr USHORT IDM_SETTINGS = 6;
inline constexpr USHORT IDM_SHOWALL = 7;
inline constexpr USHORT IDM_HIDEALLMENU = 8; // only carries the cascade of 14 and 15
inline constexpr USHORT IDM_WORDWRAP = 9;
inline constexpr USHORT IDM_TITLEBAR = 10;
inline constexpr USHORT IDM_HIDE = 11;
inline constexpr USHORT IDM_MOVE = 12;
inline constexpr USHORT IDM_SHOW = 13;
inline constexpr USHORT IDM_HIDEALL = 14;
inline constexpr USHORT IDM_HIDEALLBUTTHIS = 15;
inline constexpr USHORT IDM_PRINT = 16;
inline constexpr USHORT IDM_MAXIMIZE = 17;
inline constexpr USHORT IDM_RESTORE = 18;
inline constexpr USHORT IDM_SIZE = 19;
inline constexpr USHORT IDM_FIND = 20;
inline constexpr USHORT IDM_BESTSIZE = 21;
inline constexpr USHORT IDM_NOTESLIST = 111;
// What is kept of notes: the trash, a note's earlier texts, its reminder.
inline constexpr USHORT IDM_RECENTLYDELETED = 150;
inline constexpr USHORT IDM_EARLIERVERSIONS = 151;
inline constexpr USHORT IDM_REMINDME = 152;
inline constexpr USHORT IDM_PRODUCTMENU = 8; // the product submenu's item in the system menu

// Flags of the title-bar controls a note detaches and attaches again.
inline constexpr ULONG NoteFrameControls = FCF_TITLEBAR | FCF_SYSMENU | FCF_HIDEMAX;
