// Pointers (icons) loaded by WinLoadPointer: each handle holds a copy of the icon, so it stays valid
// after the library it came from is released. Handles of the same icon share one copy: every note
// loads the note icon, and a thousand copies of its images would be most of a note's memory.
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/dos/CritSec.h"
#include "platform/res/Module.h"
#include "platform/res/Res.h"

namespace {

// Kept apart from the small numbers system pointers use.
constexpr HPOINTER FirstPointer = 0x50000001;

struct PointerTable {
    std::mutex mutex;
    std::map<HPOINTER, std::shared_ptr<const IconTemplate>> icons;
    std::vector<std::weak_ptr<const IconTemplate>> distinct; // the copies in use, one per icon
    HPOINTER next = FirstPointer;
};

PointerTable& pointers() {
    static PointerTable table;
    return table;
}

// With the table's lock held.
std::shared_ptr<const IconTemplate> sharedCopy(PointerTable& table, const IconTemplate& icon) {
    std::erase_if(table.distinct, [](const auto& d) { return d.expired(); });
    for (const auto& d : table.distinct)
        if (auto held = d.lock(); *held == icon) return held;
    auto copy = std::make_shared<const IconTemplate>(icon);
    table.distinct.push_back(copy);
    return copy;
}

} // namespace

HPOINTER WinLoadPointer(HWND, HMODULE module, ULONG id) {
    DosCritSecGate();
    const IconTemplate* icon = ResFindIcon(module, id);
    if (!icon) return NULLHANDLE;
    PointerTable& table = pointers();
    std::lock_guard lock(table.mutex);
    HPOINTER handle = table.next++;
    table.icons.emplace(handle, sharedCopy(table, *icon));
    return handle;
}

BOOL WinDestroyPointer(HPOINTER pointer) {
    DosCritSecGate();
    PointerTable& table = pointers();
    std::lock_guard lock(table.mutex);
    return table.icons.erase(pointer) > 0 ? TRUE : FALSE;
}

const IconTemplate* ResPointerIcon(HPOINTER pointer) {
    PointerTable& table = pointers();
    std::lock_guard lock(table.mutex);
    auto it = table.icons.find(pointer);
    return it == table.icons.end() ? nullptr : it->second.get();
}
