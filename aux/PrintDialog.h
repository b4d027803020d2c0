// Printing: the modal print dialog writes the chosen notes as plain text, each under a header
// with its name and creation date, to a printer device (PRN, LPT1 to LPT3: the spooler) or a file.
#pragma once

#include "platform/Types.h"

#include <string>

class NoteRecord;

inline constexpr ULONG PRINT_DIALOG = 200;
inline constexpr ULONG PRINT_NOTES = 201;
inline constexpr ULONG PRINT_TARGET = 203;
inline constexpr ULONG PRINT_ALL = 205;
inline constexpr ULONG PRINT_NONE = 207;
inline constexpr LONG PrintTargetLimit = 250;

inline constexpr ULONG IDS_PRINT_ERROR_TITLE = 26;
inline constexpr ULONG IDS_PRINT_ERROR = 27;
inline constexpr ULONG IDS_REPLACE_FILE = 40;
inline constexpr ULONG IDS_REPLACE_FILE_TITLE = 41;

// The print command of a note: runs the dialog until it is dismissed.
void RunPrintDialog(NoteRecord& note);

MRESULT PrintDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);

// Whether the target is the profile, the language library, a note's text file or one of the
// programs, under any name that reaches it (a relative path, a link).
bool IsProgramFile(const std::string& target);
