// The user's own profile: read only, it holds "PM_National" with the date format of the user's
// locale ("sDate" the separator, "iDate" the order) and nothing else.
#pragma once

#include "platform/prf/ProfileImage.h"

#include <string_view>

namespace prf {

enum DateOrder : int { kMonthDayYear = 0, kDayMonthYear = 1, kYearMonthDay = 2 };

struct DateFormat {
    char separator = '/';
    DateOrder order = kMonthDayYear;
    bool operator==(const DateFormat&) const = default;
};

// Derives the format from a strftime date pattern such as "%d.%m.%Y".
DateFormat dateFormatFromPattern(std::string_view pattern);
// The format of the LC_TIME category the environment selects; the process's locale is untouched.
DateFormat localeDateFormat();

ProfileImage userProfileImage();

} // namespace prf
