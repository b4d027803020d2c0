#include "store/CreationDate.h"

std::string FormatCreationDate(const DATETIME& date, USHORT order, char separator) {
    const std::string day = std::to_string(date.day), month = std::to_string(date.month),
                      year = std::to_string(date.year);
    const std::string sep(1, separator);
    switch (order) {
    case 1: return day + sep + month + sep + year;
    case 2: return year + sep + month + sep + day;
    // Any other order the locale may report reads as the first one.
    default: return month + sep + day + sep + year;
    }
}
