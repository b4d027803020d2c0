// The switch list of FCF_TASKLIST frames.

#include "platform/win/WinPrivate.h"

namespace win {

// switchSlots maps the frame back to its slot, so both maps must change together. The functions
// that change them take no lock themselves.
void addSwitchEntry(HWND frame, const std::string& title) {
    const ULONG slot = state().nextSwitchSlot++;
    state().switchList[slot] = {frame, title};
    state().switchSlots[frame] = slot;
}

// A frame without an entry is ignored.
void updateSwitchEntry(HWND frame, const std::string& title) {
    if (auto it = state().switchSlots.find(frame); it != state().switchSlots.end())
        state().switchList[it->second].title = title;
}

void removeSwitchEntry(HWND frame) {
    if (auto it = state().switchSlots.find(frame); it != state().switchSlots.end()) {
        // Erased first, because the slot number is read through the iterator that the next line
        // invalidates.
        state().switchList.erase(it->second);
        state().switchSlots.erase(it);
    }
}

} // namespace win

std::vector<SwitchEntry> WinQuerySwitchEntries() {
    win::EntryLock entry;
    std::vector<SwitchEntry> entries;
    entries.reserve(win::state().switchList.size());
    for (const auto& [slot, entry] : win::state().switchList)
        entries.push_back(entry);
    return entries;
}
