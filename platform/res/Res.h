// Resources: strings, menus, dialogs, accelerator tables and icons, loaded by id from the
// program's own resource image (module NULLHANDLE) or from a resource-only library.
#pragma once

#include "platform/Types.h"

// Loads a resource-only library from a full path. NULLHANDLE when the file is missing, unreadable
// or corrupt; nothing is reported and no code from the file ever runs.
HMODULE WinLoadLibrary(HAB hab, PCSZ fileName);
BOOL WinDeleteLibrary(HAB hab, HMODULE module);

// Copies the string-table entry into buffer (at most cb - 1 bytes and a NUL) and returns its
// length; a missing entry gives the empty string and 0. A resource absent from a library is not
// found there: no fallback to the program's own set.
LONG WinLoadString(HAB hab, HMODULE module, ULONG id, LONG cb, PSZ buffer);
HWND WinLoadMenu(HWND owner, HMODULE module, ULONG id);
HWND WinLoadDlg(HWND parent, HWND owner, PFNWP proc, HMODULE module, ULONG id, PVOID createParams);
ULONG WinDlgBox(HWND parent, HWND owner, PFNWP proc, HMODULE module, ULONG id, PVOID createParams);
HACCEL WinLoadAccelTable(HAB hab, HMODULE module, ULONG id);
// A pointer handle owns a copy of the icon: it outlives the library it was loaded from.
HPOINTER WinLoadPointer(HWND desktop, HMODULE module, ULONG id);
BOOL WinDestroyPointer(HPOINTER pointer);
