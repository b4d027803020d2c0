// Windows built from resources: menus, dialogs and accelerator tables found by module and id.
// A resource missing from the module gives a null result; the program's own set is not consulted
// in its place.
#include <vector>

#include "platform/dos/CritSec.h"
#include "platform/res/Module.h"
#include "platform/res/Res.h"
#include "platform/win/Dialogs.h"
#include "platform/win/Menus.h"

HWND WinLoadMenu(HWND owner, HMODULE module, ULONG id) {
    DosCritSecGate();
    const MenuTemplate* menu = ResFindMenu(module, id);
    return menu ? WinCreateMenu(owner, *menu) : NULLHANDLE;
}

HWND WinLoadDlg(HWND parent, HWND owner, PFNWP proc, HMODULE module, ULONG id, PVOID createParams) {
    DosCritSecGate();
    const DialogTemplate* dialog = ResFindDialog(module, id);
    return dialog ? WinCreateDlg(parent, owner, proc, *dialog, createParams) : NULLHANDLE;
}

ULONG WinDlgBox(HWND parent, HWND owner, PFNWP proc, HMODULE module, ULONG id, PVOID createParams) {
    HWND dialog = WinLoadDlg(parent, owner, proc, module, id, createParams);
    if (!dialog) return DID_ERROR;
    ULONG result = WinProcessDlg(dialog);
    WinDestroyWindow(dialog);
    return result;
}

HACCEL WinLoadAccelTable(HAB hab, HMODULE module, ULONG id) {
    DosCritSecGate();
    const AcceleratorTableTemplate* table = ResFindAccelTable(module, id);
    if (!table) return NULLHANDLE;
    std::vector<ACCEL> entries;
    for (const AcceleratorEntry& e : table->entries)
        entries.push_back(ACCEL{e.flags, e.key, e.command});
    return WinCreateAccelTable(hab, entries.data(), static_cast<ULONG>(entries.size()));
}
