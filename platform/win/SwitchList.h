// The switch list: one entry per frame created with FCF_TASKLIST, visible or not, in creation
// order; titles follow the frame's text. Entries vanish with their frame.
#pragma once

#include <string>
#include <vector>

#include "platform/win/Win.h"

struct SwitchEntry {
    HWND frame;
    std::string title;
};

std::vector<SwitchEntry> WinQuerySwitchEntries();
