// Finding resources in loaded modules: the layer's window system builds menus, dialogs,
// accelerator tables and icons from what these return. Module NULLHANDLE is the program's own
// resource image; a resource missing from a module is not found (no fallback).
#pragma once

#include "platform/Types.h"
#include "platform/res/Templates.h"

const MenuTemplate* ResFindMenu(HMODULE module, ULONG id);
const DialogTemplate* ResFindDialog(HMODULE module, ULONG id);
const AcceleratorTableTemplate* ResFindAccelTable(HMODULE module, ULONG id);
const IconTemplate* ResFindIcon(HMODULE module, ULONG id);
// NULL when the string is absent.
const std::string* ResFindString(HMODULE module, ULONG id);
// The icon a WinLoadPointer handle holds; NULL for any other handle.
const IconTemplate* ResPointerIcon(HPOINTER pointer);

// Makes image the program's own resources (module NULLHANDLE). The bytes must outlive every
// lookup; they are read at the first lookup, and a corrupt image counts as an empty set. The
// source the resource compiler generates for the program calls this before main runs.
void ResSetProgramImage(const BYTE* image, std::size_t size);
