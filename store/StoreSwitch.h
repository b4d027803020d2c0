// Moving every note's text between the two stores, and finding notes whose profile was lost.
#pragma once

#include "platform/Types.h"

#include <string>
#include <vector>

// Writes every note's text into the store now in force, then erases the other store's copy of
// each text that was written whole. The profile reaches the disk before any file is erased. A
// text longer than the profile store takes keeps its full text in a file beside it, and the user
// is told which.
void RewriteAllTexts();

// The name of the file that keeps the full text of a note cut for the profile store.
std::string FullTextFileName(LONG noteNumber);

// When the profile was found damaged at start (and an empty one took its place), the numbers of
// the note text files in the program directory, ascending, once per opened profile; otherwise
// none. The user is told what happened and where the old profile is.
std::vector<LONG> NotesWithoutProfile();
