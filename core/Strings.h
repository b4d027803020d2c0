// Every text the user sees comes from the string table of LanguageModule.
#pragma once

#include "platform/Types.h"

#include <string>

// String-table ids used by the application core.
inline constexpr ULONG IDS_NEWNOTE_TITLE = 1;
inline constexpr ULONG IDS_SHOWALL_TITLE = 2;
inline constexpr ULONG IDS_NOTELIST_TITLE = 3;
inline constexpr ULONG IDS_NOTE_NAME = 4;

// Entry id of the string table, at most 254 bytes; a missing entry gives the empty string.
std::string LoadResString(ULONG id);
