// The names under which a note is stored: its profile application and its text file.
#pragma once

#include "platform/Types.h"

#include <string>

// "NOTE" and the number in decimal, without leading zeros: note 7 is "NOTE7".
std::string NoteAppName(LONG noteNumber);
// The note's text file in the program directory has the same name, without an extension.
std::string NoteFileName(LONG noteNumber);
// The number a note file's name carries ("NOTE12" gives 12); 0 for any other name or a number
// outside 1 to 9999.
LONG NoteNumberOfFileName(const std::string& fileName);
