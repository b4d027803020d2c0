// Pointers (icons) loaded by WinLoadPointer: each handle holds its own copy of the icon, so it
// stays valid after the library it came from is released.
#include <map>
#include <memory>
#include <mutex>

#include "platform/dos/CritSec.h"
#include "platform/res/Module.h"
#include "platform/res/Res.h"

namespace {

// Kept apart from the small numbers system pointers use.
constexpr HPOINTER FirstPointer = 0x50000001;

struct PointerTable {
    std::mutex mutex;
    std::map<HPOINTER, std::unique_ptr<IconTemplate>> icons;
    HPOINTER next = FirstPointer;
};

PointerTable& pointers() {
    static PointerTable table;
    return table;
}

} // namespace

HPOINTER WinLoadPointer(HWND, HMODULE module, ULONG id) {
    DosCritSecGate();
    const IconTemplate* icon = ResFindIcon(module, id);
    if (!icon) return NULLHANDLE;
    PointerTable& table = pointers();
    std::lock_guard lock(table.mutex);
    HPOINTER handle = table.next++;
    table.icons.emplace(handle, std::make_unique<IconTemplate>(*icon));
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
