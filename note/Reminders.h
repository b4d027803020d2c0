// A note's reminder: at its moment the note is shown, raised above other windows, and its frame
// flashes until the note gets the focus. The moment is kept in the note's profile application as
// "RemindAt", seconds since 1970 in UTC, so that a change of time zone or of daylight saving time
// does not move it; one that fell due while memoleaf was not running fires at the next start.
#pragma once

#include "platform/Types.h"

#include <ctime>
#include <optional>
#include <string>

class NoteRecord;

inline constexpr ULONG ReminderTimer = 0x7E02;
// A far moment is looked at again at least this often, so that a clock set forward is noticed.
inline constexpr std::time_t ReminderRecheckSeconds = 60;

// The note's reminder, 0 when it has none.
std::time_t QueryReminder(const NoteRecord& note);
// Sets (when > 0) or removes the note's reminder and arms its timer.
void SetReminder(NoteRecord& note, std::time_t when);
// Arms the timer for the stored reminder (a loaded note); a moment passed fires at once.
void ArmReminder(NoteRecord& note);
// The timer's tick: fires the reminder when it is due, else waits on.
void ReminderTick(NoteRecord& note);
// The note has the focus: a flashing reminder has been seen.
void ReminderSeen(NoteRecord& note);

// A local date "YYYY-MM-DD" and time "HH:MM" as a moment; nullopt when they are none.
std::optional<std::time_t> LocalMoment(const std::string& date, const std::string& time);
// A moment as the local date "YYYY-MM-DD" and time "HH:MM".
std::string LocalDate(std::time_t when);
std::string LocalTime(std::time_t when);
