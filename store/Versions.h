// Earlier texts of each note: up to VersionLimit of them, in one history file per note number
// under ".memoleaf/versions/". A save writes the note and, when the text it replaces is worth
// keeping, the history once more; nothing else.
#pragma once

#include "platform/Types.h"

#include <ctime>
#include <string>
#include <vector>

inline constexpr std::size_t VersionLimit = 20;
// A replaced text is kept when it had stood this long, or when the change is more than one line.
inline constexpr std::time_t VersionQuietSeconds = 10 * 60;
// The history of one note never grows past this many bytes: the oldest versions go first.
inline constexpr std::size_t HistoryByteLimit = 4 * 1024 * 1024;

struct NoteVersion {
    std::time_t when = 0; // the moment this text was replaced
    std::string text;     // LF line breaks
};

// The kept versions of note n, oldest first.
std::vector<NoteVersion> NoteVersions(LONG n);
// Keeps text as the newest version of note n, unless it is empty or equals the newest already kept.
void KeepVersion(LONG n, const std::string& text);
// Called before a changed text replaces the stored one: keeps the stored text when the rule says so.
void KeepReplacedText(LONG n, const std::string& stored, const std::string& next);
// Whether replacing stored by next, stored being the given seconds old, keeps a version.
bool WorthKeeping(const std::string& stored, const std::string& next, std::time_t age);
// The history file's bytes (empty when none), and putting them back under a number.
std::string HistoryBytes(LONG n);
void RestoreHistory(LONG n, const std::string& bytes);
// The history of a number that is free again: it does not pass to the next note of that number.
void DropHistory(LONG n);

class NoteRecord;
// Gives the note an earlier text again; the text it replaces is kept as a version first.
void RestoreVersion(NoteRecord& note, const NoteVersion& version);
