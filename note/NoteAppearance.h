// Small operations on one note's look and names, shared by construction, the window procedure,
// the commands, persistence and the auxiliary windows. Window thread only.
#pragma once

#include "core/NoteRecord.h"
#include "platform/Types.h"
#include "store/Settings.h"

#include <cstddef>
#include <string>

inline constexpr std::size_t HeadlineLimit = 49; // bytes before the closing quote

// "NOTE" and the number: the name of the note's text file in the program directory.
std::string NoteFileName(const NoteRecord& note);
// "NOTE" and the number: the note's application in the profile (c_str() gives its NUL).
std::string NoteAppName(const NoteRecord& note);
// The name and the start of the text in double quotes, or the name alone for an empty note.
std::string NoteHeadline(const NoteRecord& note);

// The frame's title follows the headline while ChangeWindowText is set.
void UpdateTitle(const NoteRecord& note);
// The notes list's line of the note follows its headline.
void UpdateListEntry(const NoteRecord& note);
// Inserts "Notes ~List" after "Show All Notes" (at the top when the menu has none).
void AddNotesListItem(const NoteRecord& note, HWND menu);

// Detach the title bar, buttons and system menu from the frame, or attach them again; the caller
// reformats the frame.
void HideTitleBar(const NoteRecord& note);
void ShowTitleBar(const NoteRecord& note);
void HideNote(const NoteRecord& note);
// Shows the note on top with the focus in its text.
void ShowNote(const NoteRecord& note);

struct TextExtent {
    LONG width;
    LONG height;
};
// The space the text needs in the edit control's font: the widest line plus 12 pels, 8 pels plus
// each line's height and 2 pels.
TextExtent MeasureText(const NoteRecord& note);
// Fits the frame to the text, within the desktop.
void BestSize(const NoteRecord& note);
