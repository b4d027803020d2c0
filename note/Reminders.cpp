#include "note/Reminders.h"

#include "core/Globals.h"
#include "core/NoteRecord.h"
#include "note/NoteAppearance.h"
#include "platform/prf/Prf.h"
#include "platform/win/Win.h"
#include "store/Keeping.h"
#include "store/NoteNames.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

namespace {

constexpr PCSZ ReminderKey = "RemindAt";

void arm(const NoteRecord& note, std::time_t when) {
    const std::time_t wait = std::clamp<std::time_t>(when - KeepingClock(), 0, ReminderRecheckSeconds);
    // A timeout of 0 would not tick: the next pass of the message loop is soon enough.
    WinStartTimer(AnchorBlock, note.ClientWindow, ReminderTimer,
                  std::max<ULONG>(1, static_cast<ULONG>(wait) * 1000));
}

void fire(NoteRecord& note) {
    WinStopTimer(AnchorBlock, note.ClientWindow, ReminderTimer);
    // Gone from the profile on disk first: a reminder fires once, also across a crash.
    PrfWriteProfileData(Profile, NoteAppName(note.NoteNumber).c_str(), ReminderKey, nullptr, 0);
    PrfFlushProfile(Profile);
    // Flashing from before it is shown: a window manager that gives the shown note the focus ends it.
    if (WinQueryActiveWindow(HWND_DESKTOP) != note.FrameWindow) WinFlashWindow(note.FrameWindow, TRUE);
    WinShowWindow(note.FrameWindow, TRUE);
    WinSetWindowPos(note.FrameWindow, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
}

bool parseNumbers(const std::string& text, char separator, int (&parts)[3], int count) {
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (int i = 0; i < count; ++i) {
        const auto [next, error] = std::from_chars(at, end, parts[i]);
        if (error != std::errc() || next == at) return false;
        at = next;
        if (i + 1 < count) {
            if (at == end || *at != separator) return false;
            ++at;
        }
    }
    return at == end;
}

} // namespace

std::time_t QueryReminder(const NoteRecord& note) {
    char text[32] = {};
    PrfQueryProfileString(Profile, NoteAppName(note.NoteNumber).c_str(), ReminderKey, "", text, sizeof text);
    std::time_t when = 0;
    const char* end = text + std::char_traits<char>::length(text);
    if (std::from_chars(text, end, when).ptr != end || when < 0) return 0;
    return when;
}

void SetReminder(NoteRecord& note, std::time_t when) {
    const std::string app = NoteAppName(note.NoteNumber);
    if (when > 0) {
        PrfWriteProfileString(Profile, app.c_str(), ReminderKey, std::to_string(when).c_str());
        arm(note, when);
    } else {
        PrfWriteProfileData(Profile, app.c_str(), ReminderKey, nullptr, 0);
        WinStopTimer(AnchorBlock, note.ClientWindow, ReminderTimer);
    }
    PrfFlushProfile(Profile);
}

void ArmReminder(NoteRecord& note) {
    if (const std::time_t when = QueryReminder(note)) arm(note, when);
}

void ReminderTick(NoteRecord& note) {
    const std::time_t when = QueryReminder(note);
    if (when == 0)
        WinStopTimer(AnchorBlock, note.ClientWindow, ReminderTimer);
    else if (when <= KeepingClock())
        fire(note);
    else
        arm(note, when);
}

void ReminderSeen(NoteRecord& note) {
    WinFlashWindow(note.FrameWindow, FALSE);
}

std::optional<std::time_t> LocalMoment(const std::string& date, const std::string& time) {
    int day[3] = {}, clock[3] = {};
    if (!parseNumbers(date, '-', day, 3) || !parseNumbers(time, ':', clock, 2)) return std::nullopt;
    if (day[0] < 1970 || day[1] < 1 || day[1] > 12 || day[2] < 1 || day[2] > 31 || clock[0] < 0 ||
        clock[0] > 23 || clock[1] < 0 || clock[1] > 59)
        return std::nullopt;
    std::tm local{};
    local.tm_year = day[0] - 1900;
    local.tm_mon = day[1] - 1;
    local.tm_mday = day[2];
    local.tm_hour = clock[0];
    local.tm_min = clock[1];
    local.tm_isdst = -1; // whatever the zone says for that day
    const std::time_t when = std::mktime(&local);
    // 31 April and the like come back as another day: they are no date.
    if (when == -1 || local.tm_mday != day[2] || local.tm_mon != day[1] - 1) return std::nullopt;
    return when;
}

std::string LocalDate(std::time_t when) {
    return LocalDateTime(when).substr(0, 10);
}

std::string LocalTime(std::time_t when) {
    return LocalDateTime(when).substr(11);
}
