// The stored form of a note's creation date.
#pragma once

#include "platform/Types.h"

#include <string>

// Day, month and year without leading zeros, joined by the separator in the order 0
// month-day-year, 1 day-month-year, 2 year-month-day; any other order reads as 0.
std::string FormatCreationDate(const DATETIME& date, USHORT order, char separator);
