/*
 * Fills the record with local time from a single clock reading, so that its fields belong to the
 * same moment.
 */
#include "platform/dos/CritSec.h"
#include "platform/dos/Dos.h"

#include <time.h>

APIRET DosGetDateTime(DATETIME* dt) {
    DosCritSecGate();
    if (!dt) return ERROR_INVALID_PARAMETER;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    localtime_r(&now.tv_sec, &local);
    dt->hours = static_cast<UCHAR>(local.tm_hour);
    dt->minutes = static_cast<UCHAR>(local.tm_min);
    dt->seconds = static_cast<UCHAR>(local.tm_sec);
    // Nanoseconds cut down to 0-99: 987654321 gives 98.
    dt->hundredths = static_cast<UCHAR>(now.tv_nsec / 10000000L);
    dt->day = static_cast<UCHAR>(local.tm_mday);
    // tm counts months from 0 and years from 1900: 0 and 126 become 1 and 2026.
    dt->month = static_cast<UCHAR>(local.tm_mon + 1);
    dt->year = static_cast<USHORT>(local.tm_year + 1900);
    // Minutes west of UTC, as PM counts them: a zone ahead of UTC is negative.
    dt->timezone = static_cast<SHORT>(-local.tm_gmtoff / 60);
    dt->weekday = static_cast<UCHAR>(local.tm_wday);
    return NO_ERROR;
}
