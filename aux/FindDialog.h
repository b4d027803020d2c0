// The find dialog: modeless, it stays open between searches and brings every note that holds the
// search text forward with the match selected. Its place and its two check boxes persist.
#pragma once

#include "platform/Types.h"

#include <string>
#include <vector>

inline constexpr ULONG FIND_DIALOG = 300;
inline constexpr ULONG FIND_TEXT = 302;
inline constexpr ULONG FIND_ALL_NOTES = 303;
inline constexpr ULONG FIND_FIRST = 304;
inline constexpr ULONG FIND_NEXT = 305;
inline constexpr ULONG FIND_IGNORE_CASE = 306;
inline constexpr ULONG FIND_ALL = 307; // every match at once, in the notes list
inline constexpr LONG FindTextLimit = 250;

inline constexpr ULONG IDS_NOT_FOUND = 28;
inline constexpr ULONG IDS_NOT_FOUND_TITLE = 29;

// The find command of a note: the note becomes the one searched alone; the dialog is created,
// or shown again on top.
void OpenFindDialog(LONG originNote);

MRESULT FindDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2);

struct FindRequest {
    std::string text;
    bool allNotes = true;
    bool ignoreCase = true;
    bool next = false; // from each note's selection end instead of its start
};

// Find All: the notes list shows only the notes that hold the search text, case ignored, and
// comes forward. Without a notes list the button is disabled and nothing happens.
void ShowAllMatches(HWND dialog);

// Searches the notes and selects the first match in each; the numbers of the notes that hold
// one, ascending. The caller holds ServerMutex.
std::vector<LONG> SearchNotes(const FindRequest& request);

// The search of the dialog's buttons: takes ServerMutex (serving hand-overs while it waits),
// brings every hit forward, and says "Not Found" when there is none. The number of hits.
LONG FindInNotes(HWND dialog, bool next);
