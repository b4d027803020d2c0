// What memoleaf keeps of notes besides the notes themselves, in the hidden folder ".memoleaf/" of
// the program directory: the trash of deleted notes and each note's earlier texts. Every file
// there is replaced whole (temporary file, sync, rename), so a kill at any moment leaves either
// the old or the new content.
#pragma once

#include "platform/Types.h"

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The folder, ending in '/'. When it is to be written, it is made (private to the user) if it is
// missing; empty when it cannot be.
std::string KeepingFolder(const char* sub, bool forWriting = false);

// Removes what replacements cut short by a kill left in the trash and the versions.
void SweepKeepingLeftovers();

// Fields of a kept record: named byte strings, in the order written.
struct KeptField {
    std::string name;
    std::string bytes;
};
// A record's bytes: a first line naming its kind, then each field as "name length\n" and its bytes.
std::string EncodeKept(std::string_view kind, const std::vector<KeptField>& fields);
// The fields of a record of that kind; nullopt when the bytes are not one (cut short, another kind).
std::optional<std::vector<KeptField>> DecodeKept(std::string_view kind, std::string_view bytes);
// The first field of that name, or nullptr.
const std::string* FindKept(const std::vector<KeptField>& fields, std::string_view name);

// A note's text in the form kept here: line breaks as LF.
std::string KeptTextOf(std::string text);
// The first line of a text, cut to a menu's width on a character boundary.
std::string Headline(std::string_view text);
// A moment as the local date and time, "YYYY-MM-DD HH:MM".
std::string LocalDateTime(std::time_t when);
// The clock the trash and the versions go by; tests set it.
extern std::time_t (*KeepingClock)();
