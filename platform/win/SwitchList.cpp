// The switch list of FCF_TASKLIST frames.
#include <algorithm>

#include "platform/win/WinPrivate.h"

namespace win {

void addSwitchEntry(HWND frame, const std::string& title) {
    state().switchList.push_back({frame, title});
}

void updateSwitchEntry(HWND frame, const std::string& title) {
    for (auto& e : state().switchList)
        if (e.frame == frame) e.title = title;
}

void removeSwitchEntry(HWND frame) {
    std::erase_if(state().switchList, [frame](const SwitchEntry& e) { return e.frame == frame; });
}

} // namespace win

std::vector<SwitchEntry> WinQuerySwitchEntries() {
    win::apiEntry();
    win::Lock lock(win::state().lock);
    return win::state().switchList;
}
