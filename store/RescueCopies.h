// Rescue copies: the text of a note that could not be saved as the program closed goes to a
// folder outside the program directory, one folder for each program directory, under
// $XDG_STATE_HOME/memoleaf/rescue/ (~/.local/state without it). The next start in that program
// directory brings the text back: into its note when the stored note did not change meanwhile,
// else as a new note.
#pragma once

#include "platform/Types.h"

#include <string>
#include <vector>

class NoteRecord;

// The rescue folder of this program directory, with its trailing slash; empty when neither
// XDG_STATE_HOME nor HOME names a place.
std::string RescueDirectory();
// Writes the note's text to a rescue copy; true with the copy's path.
bool WriteRescueCopy(const NoteRecord& note, std::string& copy);
// At exit: the notes whose save failed are tried again once the user has answered a box that asks
// for room; what still fails goes to rescue copies, and the user is told where (or what is lost).
void SaveOrRescueAtExit();
// Inside the first load of a run (NotesMutex held, the notes not yet marked loaded): puts every
// rescued text into its note, or into a new one, and returns the notes to be saved.
std::vector<NoteRecord*> BringBackRescueCopies(NoteRecord*& last);
// Once those notes were saved: removes the copies whose text is stored now, and tells the user.
void SettleRescueCopies();
