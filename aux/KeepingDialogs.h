// The dialogs of what is kept of notes: the trash ("Recently Deleted"), a note's earlier texts
// and its reminder. Window thread only.
#pragma once

#include "platform/Types.h"

class NoteRecord;

// One list dialog serves the trash and the versions: a list, Restore and Close.
inline constexpr USHORT KEPT_DIALOG = 700;
inline constexpr USHORT KEPT_LIST = 701;
inline constexpr USHORT KEPT_RESTORE = 702;

inline constexpr USHORT REMIND_DIALOG = 710;
inline constexpr USHORT REMIND_DATE_LABEL = 711;
inline constexpr USHORT REMIND_DATE = 712;
inline constexpr USHORT REMIND_TIME_LABEL = 713;
inline constexpr USHORT REMIND_TIME = 714;
inline constexpr USHORT REMIND_REMOVE = 715;

inline constexpr ULONG IDS_RECENTLY_DELETED = 85;
inline constexpr ULONG IDS_EARLIER_VERSIONS = 86;
inline constexpr ULONG IDS_BYTES = 87;
inline constexpr ULONG IDS_REMIND_TITLE = 88;
inline constexpr ULONG IDS_REMIND_INVALID = 89;
inline constexpr ULONG IDS_REMIND_PASSED = 90;
inline constexpr ULONG IDS_RESTORE_FAILED = 91;

// Lists the trash, newest first, and brings the chosen note back.
void RunRecentlyDeletedDialog(HWND owner);
// Lists the note's earlier texts, newest first, and gives it the chosen one again.
void RunEarlierVersionsDialog(NoteRecord& note);
// Sets, changes or removes the note's reminder.
void RunReminderDialog(NoteRecord& note);
