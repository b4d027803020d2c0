/*
 * Keeps the one owner and menu pair set for the tray, checking both windows when it is set and
 * again at each query.
 */
#include "platform/win/TrayMenu.h"

#include <mutex>

namespace {

struct Setting {
    std::mutex lock;
    TrayMenu menu;
};

Setting& setting() {
    static Setting instance;
    return instance;
}

} // namespace

BOOL WinSetTrayMenu(HWND owner, HWND menu) {
    if (menu && (!WinIsWindow(NULLHANDLE, menu) || !WinIsWindow(NULLHANDLE, owner))) return FALSE;
    std::lock_guard guard(setting().lock);
    setting().menu = menu ? TrayMenu{owner, menu} : TrayMenu{};
    return TRUE;
}

// Copies the pair under the lock and checks the windows after releasing it; a dead pair stays
// stored but reads as none.
TrayMenu WinQueryTrayMenu() {
    TrayMenu menu;
    {
        std::lock_guard guard(setting().lock);
        menu = setting().menu;
    }
    if (!menu.menu || !WinIsWindow(NULLHANDLE, menu.menu) || !WinIsWindow(NULLHANDLE, menu.owner)) return {};
    return menu;
}
