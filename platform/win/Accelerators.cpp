// Accelerator tables: a key matching the table of the focus window's frame (or of a frame further
// out) becomes a command posted to that frame; the focus window never sees it. The system's own
// keys come after every table: Alt+Space and Shift+Esc open the system menu of the nearest frame.
#include <cctype>

#include "platform/win/Menus.h"
#include "platform/win/WinPrivate.h"

using namespace win;

namespace {

// Translates the entry's AF_ bits into KC_ bits, so that matches can compare them directly with
// the key message's flags.
USHORT wantedModifiers(USHORT fs) {
    return (fs & AF_SHIFT ? KC_SHIFT : 0) | (fs & AF_CONTROL ? KC_CTRL : 0) | (fs & AF_ALT ? KC_ALT : 0);
}

// A virtual-key entry needs exactly its own modifiers: one for Ctrl+F2 does not match
// Ctrl+Shift+F2. A character entry without AF_SHIFT ignores Shift, but Ctrl and Alt must still
// agree.
bool matches(const ACCEL& a, USHORT flags, USHORT chr, USHORT vk) {
    const USHORT held = flags & (KC_SHIFT | KC_CTRL | KC_ALT);
    const USHORT want = wantedModifiers(a.fs);
    if (a.fs & AF_VIRTUALKEY) return (flags & KC_VIRTUALKEY) && vk == a.key && held == want;
    // With Ctrl or Alt held, a key is considered even without KC_CHAR.
    if (!(flags & KC_CHAR) && !(flags & (KC_CTRL | KC_ALT))) return false;
    // Character keys compare without case; Shift only counts when the entry asks for it.
    const USHORT mask = (a.fs & AF_SHIFT) ? (KC_SHIFT | KC_CTRL | KC_ALT) : (KC_CTRL | KC_ALT);
    // Only ASCII goes through tolower, whose argument must fit an unsigned char; other codes must
    // be equal as they are.
    const auto lower = [](USHORT c) { return c < 128 ? static_cast<USHORT>(std::tolower(c)) : c; };
    return chr && lower(chr) == lower(a.key) && (held & mask) == (want & mask);
}

constexpr ACCEL systemKeys[] = {
    {AF_VIRTUALKEY | AF_ALT | AF_SYSCOMMAND, VK_SPACE, SC_SYSMENU},
    {AF_VIRTUALKEY | AF_SHIFT | AF_SYSCOMMAND, VK_ESC, SC_SYSMENU},
};

// AF_SYSCOMMAND wins when an entry also carries AF_HELP.
ULONG commandMessage(USHORT fs) {
    if (fs & AF_SYSCOMMAND) return WM_SYSCOMMAND;
    if (fs & AF_HELP) return WM_HELP;
    return WM_COMMAND;
}

} // namespace

// Returns true once a command has been posted. The first matching entry of the innermost frame
// wins.
bool win::translateAccelerator(HWND target, MPARAM mp1, MPARAM mp2) {
    const USHORT flags = SHORT1FROMMP(mp1);
    // Only the press counts, or the release could post the command again.
    if (flags & KC_KEYUP) return false;
    HWND frame;
    ACCEL hit{};
    {
        Lock lock(state().lock);
        bool found = false;
        for (frame = frameOf(target); frame && !found;) {
            auto table = state().accelTables.find(findQuiet(frame)->accel);
            if (table != state().accelTables.end())
                for (const ACCEL& a : table->second.entries)
                    if (!found && matches(a, flags, SHORT1FROMMP(mp2), SHORT2FROMMP(mp2)))
                        hit = a, found = true;
            // On a hit, frame stays put, as it is the one that gets the command.
            if (!found) frame = frameOf(findQuiet(frame)->parent);
        }
        // The failed search has left frame null, so the nearest frame is looked up again.
        if (!found && (frame = frameOf(target)))
            for (const ACCEL& a : systemKeys)
                if (!found && matches(a, flags, SHORT1FROMMP(mp2), SHORT2FROMMP(mp2))) hit = a, found = true;
        if (!found) return false;
    }
    // Posted after the lock is released, from the copy in hit, so the table need not exist any
    // longer.
    WinPostMsg(frame, commandMessage(hit.fs), MPFROMSHORT(hit.cmd), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
    return true;
}

HACCEL WinCreateAccelTable(HAB, const ACCEL* entries, ULONG count) {
    apiEntry();
    // A null pointer is accepted with count 0 and makes an empty table.
    if (!entries && count) {
        setError(PMERR_INVALID_PARAMETER);
        return NULLHANDLE;
    }
    Lock lock(state().lock);
    const HACCEL h = allocateLocalHandle();
    state().accelTables[h].entries.assign(entries, entries + count);
    return h;
}

BOOL WinDestroyAccelTable(HACCEL haccel) {
    EntryLock entry;
    if (!state().accelTables.erase(haccel)) {
        setError(PMERR_INVALID_PARAMETER);
        return FALSE;
    }
    // Every window using the table is detached, so none keeps the handle of a destroyed one.
    for (auto& [h, w] : state().windows)
        if (w->accel == haccel) w->accel = NULLHANDLE;
    return TRUE;
}

BOOL WinSetAccelTable(HAB, HACCEL haccel, HWND frame) {
    WindowEntry w(frame);
    if (!w) return FALSE;
    // NULLHANDLE passes this check and takes the frame's table away.
    if (haccel && !state().accelTables.count(haccel)) {
        setError(PMERR_INVALID_PARAMETER);
        return FALSE;
    }
    w->accel = haccel;
    return TRUE;
}

// NULLHANDLE can mean either no table or no such window.
HACCEL WinQueryAccelTable(HAB, HWND frame) {
    EntryLock entry;
    Window* w = findQuiet(frame);
    return w ? w->accel : NULLHANDLE;
}
