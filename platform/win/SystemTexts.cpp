// The layer's own texts, English unless a module gave others.
#include "platform/win/SystemTexts.h"

#include <map>
#include <mutex>

#include "platform/dos/CritSec.h"
#include "platform/res/Module.h"
#include "platform/win/WinPrivate.h"

namespace win {
namespace {

const std::map<ULONG, const char*> builtIn = {
    {SYSTXT_OK, "OK"},
    {SYSTXT_CANCEL, "Cancel"},
    {SYSTXT_YES, "~Yes"},
    {SYSTXT_NO, "~No"},
    {SYSTXT_RESTORE, "~Restore"},
    {SYSTXT_MOVE, "~Move"},
    {SYSTXT_SIZE, "~Size"},
    {SYSTXT_MINIMIZE, "Mi~nimize"},
    {SYSTXT_MAXIMIZE, "Ma~ximize"},
    {SYSTXT_HIDE, "~Hide"},
    {SYSTXT_CLOSE, "~Close"},
    {SYSTXT_NO_PALETTE,
     "The palettes could not be opened: memoleaf-palette is missing beside memoleaf or cannot be started."},
};

// Frames and boxes may be made on any thread.
std::mutex textsLock;
std::map<ULONG, std::string> texts;

} // namespace

// Returns a copy, since WinSetSystemTexts may replace the map as soon as the lock is released.
std::string systemText(ULONG id) {
    std::lock_guard lock(textsLock);
    auto given = texts.find(id);
    return given != texts.end() ? given->second : builtIn.at(id);
}

} // namespace win

std::string WinQuerySystemText(ULONG id) {
    return win::builtIn.count(id) ? win::systemText(id) : std::string();
}

BOOL WinSetSystemTexts(HAB, HMODULE module) {
    DosCritSecGate();
    std::map<ULONG, std::string> found;
    for (const auto& [id, english] : win::builtIn)
        if (const std::string* text = ResFindString(module, id)) found.emplace(id, *text);
    // The module is searched before locking, and the map is replaced whole, so a reader never
    // meets a half-filled set.
    std::lock_guard lock(win::textsLock);
    win::texts = std::move(found);
    // With 10 of the 11 texts found this is FALSE, yet those 10 are in force.
    return win::texts.size() == win::builtIn.size();
}
