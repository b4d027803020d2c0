// Deleted notes: before a note's stored data goes, its text, its profile keys and its earlier
// versions are kept in ".memoleaf/trash/", one file per note, for TrashDays days and at most
// TrashLimit notes. A kept note comes back under its old number, or the lowest free one.
#pragma once

#include "platform/Types.h"

#include <ctime>
#include <string>
#include <vector>

inline constexpr std::size_t TrashLimit = 200;
inline constexpr std::time_t TrashSeconds = 30 * 24 * 60 * 60;

struct TrashEntry {
    std::string id; // the entry's file name
    LONG number = 0;
    std::time_t deleted = 0;
    std::string headline;
};

// Keeps what is stored for note n (nothing when no text is stored). Returns only once the copy is
// on disk, so the caller may then remove the note's data.
void TrashStoredNote(LONG n);
// The kept notes, newest first, after the old ones and those past the limit went.
std::vector<TrashEntry> TrashEntries();
// Builds the kept note again and takes it out of the trash; its number, or 0 when it could not be
// (no such entry, 9999 notes, a write that failed: the entry then stays).
LONG RestoreFromTrash(const std::string& id);
// The text of a kept note, LF line breaks; empty when there is no such entry.
std::string TrashedText(const std::string& id);
