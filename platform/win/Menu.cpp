// WC_MENU: pull-downs, pop-up menus and the frame's system menu. Items live in MenuItems; a
// submenu is a menu window of its own, made a child of the menu it was inserted into. Commands go
// to the owner at the top of the menu chain: WM_SYSCOMMAND for MIS_SYSCOMMAND items, WM_COMMAND
// for every other item.
#include <cstring>

#include "platform/res/Templates.h"
#include "platform/text/Utf8.h"
#include "platform/win/Backend.h"
#include "platform/win/ControlState.h"
#include "platform/win/Frame.h"
#include "platform/win/SystemTexts.h"
#include "platform/win/WinPrivate.h"
#include <atomic>

namespace win {
namespace {

MenuData* data(HWND hwnd) {
    return classData<MenuData>(hwnd, WC_MENU);
}

// An item together with the menu window that holds it, which may be a submenu of the one searched.
// The pointer leads into that menu's item list, so it must not be used after an insertion or
// deletion there.
struct Found {
    HWND menu = NULLHANDLE;
    MenuEntry* entry = nullptr;
};

// Looks through the menu's own items first and then, if search is set, through its submenus, each
// one to the bottom before the next. Of two items with the same id the one in the outer menu wins.
Found findItem(HWND menu, USHORT id, bool search) {
    MenuData* d = data(menu);
    if (!d) return {};
    if (MenuEntry* e = d->items.find(id)) return {menu, e};
    if (!search) return {};
    for (const MenuEntry& e : d->items.entries())
        if (e.submenu)
            if (Found f = findItem(e.submenu, id, true); f.entry) return f;
    return {};
}

bool isMenu(HWND hwnd) {
    PCSZ name = WinQueryClassName(hwnd);
    return name && std::strcmp(name, WC_MENU) == 0;
}

// Climbs from menu to menu by owner until the owner is no menu. A command from a submenu of a
// pop-up thus reaches the window that owns the pop-up. A top menu without an owner falls back on
// its parent.
HWND commandTarget(HWND menu) {
    HWND w = menu;
    while (isMenu(WinQueryWindow(w, QW_OWNER)))
        w = WinQueryWindow(w, QW_OWNER);
    HWND owner = WinQueryWindow(w, QW_OWNER);
    return owner ? owner : WinQueryWindow(w, QW_PARENT);
}

bool isConditionalCascade(HWND submenu) {
    return WinQueryWindowULong(submenu, QWL_STYLE) & MS_CONDITIONALCASCADE;
}

MRESULT insertItem(HWND hwnd, MenuData& d, const MENUITEM* item, PCSZ text) {
    if (!item) return MRFROMLONG(MIT_ERROR);
    MenuEntry entry{item->afStyle, item->afAttribute, item->id,
                    text && !(item->afStyle & MIS_SEPARATOR) ? text : "", item->hwndSubMenu};
    SHORT at = d.items.insert(item->iPosition, std::move(entry));
    // The submenu changes hands only when the insertion worked; otherwise its parent and owner
    // stay as they were. The owner link is what commandTarget() climbs.
    if (at != MIT_ERROR && item->hwndSubMenu) {
        WinSetParent(item->hwndSubMenu, hwnd, FALSE);
        WinSetOwner(item->hwndSubMenu, hwnd);
    }
    return MRFROMLONG(at);
}

MRESULT deleteItem(HWND hwnd, USHORT id, bool search) {
    Found f = findItem(hwnd, id, search);
    MenuEntry removed;
    // The item leaves the list before its submenu is destroyed, so that no search made meanwhile
    // runs into the dying window. The result counts the items of the menu asked, even when the
    // item was in a submenu or was not found.
    if (!f.entry || !data(f.menu)->items.erase(id, &removed)) return MRFROMLONG(data(hwnd)->items.count());
    if (removed.submenu) WinDestroyWindow(removed.submenu);
    return MRFROMLONG(data(hwnd)->items.count());
}

// The position is the one within the menu that holds the item, which with search need not be the
// menu asked.
MRESULT queryItem(HWND hwnd, USHORT id, bool search, MENUITEM* out) {
    Found f = findItem(hwnd, id, search);
    if (!f.entry || !out) return FALSE;
    *out = MENUITEM{data(f.menu)->items.positionOf(id),
                    f.entry->style,
                    f.entry->attribute,
                    f.entry->id,
                    f.entry->submenu,
                    0};
    return TRUE;
}

// The item is found by the id in the structure. Style, attribute and submenu are replaced; text
// and position stay, and iPosition is not read.
MRESULT setItem(HWND hwnd, bool search, const MENUITEM* item) {
    if (!item) return FALSE;
    Found f = findItem(hwnd, item->id, search);
    if (!f.entry) return FALSE;
    f.entry->style = item->afStyle;
    f.entry->attribute = item->afAttribute;
    if (item->hwndSubMenu && item->hwndSubMenu != f.entry->submenu) {
        WinSetParent(item->hwndSubMenu, f.menu, FALSE);
        WinSetOwner(item->hwndSubMenu, f.menu);
    }
    f.entry->submenu = item->hwndSubMenu;
    return TRUE;
}

MRESULT setAttribute(HWND hwnd, USHORT id, bool search, USHORT mask, USHORT value) {
    Found f = findItem(hwnd, id, search);
    if (!f.entry) return FALSE;
    // Only the bits in mask change. With attribute 0101, mask 0011 and value 0010, the result is
    // 0110.
    f.entry->attribute = static_cast<USHORT>((f.entry->attribute & ~mask) | (value & mask));
    return TRUE;
}

// An item that is not found gives 0, the same as one with none of the asked bits set.
MRESULT queryAttribute(HWND hwnd, USHORT id, bool search, USHORT mask) {
    Found f = findItem(hwnd, id, search);
    return f.entry ? f.entry->attribute & mask : 0;
}

MRESULT setText(HWND hwnd, USHORT id, PCSZ text) {
    Found f = findItem(hwnd, id, true);
    if (!f.entry) return FALSE;
    f.entry->text = text ? text : "";
    return TRUE;
}

// Searches the submenus without being asked, as the half of mp1 that holds the search flag in
// other messages carries the buffer size here. At most size - 1 bytes are copied, then a NUL.
MRESULT queryText(HWND hwnd, USHORT id, USHORT size, char* buffer) {
    Found f = findItem(hwnd, id, true);
    if (!f.entry || !buffer || size == 0) return 0;
    size_t n = utf8::fitPrefix(f.entry->text, size - 1u);
    std::memcpy(buffer, f.entry->text.data(), n);
    buffer[n] = '\0';
    return n;
}

MRESULT positionOf(HWND hwnd, USHORT id, bool search) {
    Found f = findItem(hwnd, id, search);
    return MRFROMLONG(f.entry ? data(f.menu)->items.positionOf(id) : MIT_NONE);
}

// What the frame can do now: restore only a maximised frame, maximise only a restored one, size
// only with a sizing border, minimise only with a minimise button.
void enableSystemItems(HWND frame, HWND pullDown) {
    const ULONG style = WinQueryWindowULong(frame, QWL_STYLE);
    const bool maximized = style & WS_MAXIMIZED;
    HWND minMax = WinWindowFromID(frame, FID_MINMAX);
    const bool canMinimize = minMax && (WinQueryWindowULong(minMax, QWL_STYLE) & MMS_MINIMIZE);
    // Each item gets its state on every call, so nothing left from an earlier opening remains.
    // SC_HIDE and SC_CLOSE are not in the table and keep the attribute they have.
    const std::pair<USHORT, bool> items[] = {{SC_RESTORE, maximized},
                                             {SC_MAXIMIZE, !maximized},
                                             {SC_SIZE, (style & FS_SIZEBORDER) && !maximized},
                                             {SC_MOVE, !maximized},
                                             {SC_MINIMIZE, canMinimize}};
    for (auto [id, enabled] : items)
        WinSendMsg(pullDown, MM_SETITEMATTR, MPFROM2SHORT(id, FALSE),
                   MPFROM2SHORT(MIA_DISABLED, enabled ? 0 : MIA_DISABLED));
}

// The result 0 means that there is nothing to choose.
USHORT firstChoosable(HWND menu) {
    for (const MenuEntry& e : data(menu)->items.entries())
        if (!(e.style & MIS_SEPARATOR) && !(e.attribute & MIA_DISABLED)) return e.id;
    return 0;
}

// Opened from the keyboard, the pull-down has its first item that can be chosen selected.
BOOL popupSystemMenu(HWND frame, POINTL at, bool keyboard) {
    HWND sysMenu = WinWindowFromID(frame, FID_SYSMENU);
    MENUITEM item{};
    // The system menu holds a single item whose submenu is the pull-down. A frame without that
    // menu or item gets FALSE and shows nothing.
    if (!sysMenu || !WinSendMsg(sysMenu, MM_QUERYITEM, MPFROM2SHORT(SC_SYSMENU, FALSE), MPFROMP(&item)))
        return FALSE;
    // Done at each opening, because the frame may have been maximised or restored since the last
    // one. It must come before firstChoosable(), which skips disabled items.
    enableSystemItems(frame, item.hwndSubMenu);
    if (!keyboard) return showPopup(item.hwndSubMenu, at, 0, PU_MOUSEBUTTON1 | PU_KEYBOARD);
    return showPopup(item.hwndSubMenu, at, firstChoosable(item.hwndSubMenu),
                     PU_MOUSEBUTTON1 | PU_KEYBOARD | PU_SELECTITEM);
}

// The pull-down opens below the system-menu button.
BOOL openPullDown(HWND sysMenu, bool keyboard) {
    // In PM coordinates 0,0 is the lower-left corner of the button, which is where the pull-down
    // hangs from.
    POINTL corner{0, 0};
    WinMapWindowPoints(sysMenu, HWND_DESKTOP, &corner, 1);
    return popupSystemMenu(WinQueryWindow(sysMenu, QW_OWNER), corner, keyboard);
}

// The frame draws the system-menu button and sends it its clicks: a click opens the pull-down,
// a double click closes the frame.
MRESULT systemMenuButton(HWND hwnd, ULONG msg) {
    if (msg == WM_BUTTON1DBLCLK) {
        // Posted, not sent: closing the frame may destroy this menu, which is still handling the
        // click.
        WinPostMsg(WinQueryWindow(hwnd, QW_OWNER), WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE),
                   MPFROM2SHORT(CMDSRC_MENU, TRUE));
        return TRUE;
    }
    openPullDown(hwnd, false);
    return TRUE;
}

// The system menu's menu mode (Alt+Space, Shift+Esc at its frame) is its pull-down, open.
MRESULT startMenuMode(HWND hwnd) {
    return WinQueryWindowUShort(hwnd, QWS_ID) == FID_SYSMENU ? openPullDown(hwnd, true) : FALSE;
}

// A menu destroyed while it is open on screen closes there too.
MRESULT destroyed(HWND hwnd) {
    // Only the menu shown as a pop-up has anything to close on the screen.
    if (openPopup() != hwnd) return 0;
    if (Backend* toolkit = WinQueryBackend()) toolkit->destroyPopupMenu(hwnd);
    popupClosed(hwnd);
    return 0;
}

MRESULT message(HWND hwnd, MenuData& d, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // Both halves are taken out up front, though not every message carries them in mp1. For
    // MM_INSERTITEM mp1 is a pointer and these two values mean nothing.
    const USHORT id = SHORT1FROMMP(mp1);
    const bool search = SHORT2FROMMP(mp1) != 0;
    switch (msg) {
    case MM_INSERTITEM:
        return insertItem(hwnd, d, static_cast<const MENUITEM*>(PVOIDFROMMP(mp1)),
                          static_cast<PCSZ>(PVOIDFROMMP(mp2)));
    case MM_DELETEITEM: return deleteItem(hwnd, id, search);
    case MM_QUERYITEM: return queryItem(hwnd, id, search, static_cast<MENUITEM*>(PVOIDFROMMP(mp2)));
    // The id comes from the structure here; mp1 contributes just the search flag.
    case MM_SETITEM: return setItem(hwnd, search, static_cast<const MENUITEM*>(PVOIDFROMMP(mp2)));
    case MM_QUERYITEMCOUNT: return MRFROMLONG(d.items.count());
    case MM_SETITEMATTR: return setAttribute(hwnd, id, search, SHORT1FROMMP(mp2), SHORT2FROMMP(mp2));
    case MM_QUERYITEMATTR: return queryAttribute(hwnd, id, search, SHORT1FROMMP(mp2));
    case MM_SETITEMTEXT: return setText(hwnd, id, static_cast<PCSZ>(PVOIDFROMMP(mp2)));
    case MM_QUERYITEMTEXT:
        return queryText(hwnd, id, SHORT2FROMMP(mp1), static_cast<char*>(PVOIDFROMMP(mp2)));
    // The low half is a position here, not an id.
    case MM_ITEMIDFROMPOSITION: return MRFROMLONG(d.items.idAt(static_cast<SHORT>(id)));
    case MM_ITEMPOSITIONFROMID: return positionOf(hwnd, id, search);
    case MM_SETDEFAULTITEMID: d.items.setDefaultId(id); return TRUE;
    case MM_QUERYDEFAULTITEMID: return d.items.defaultId();
    case MM_STARTMENUMODE: return startMenuMode(hwnd);
    case WM_DESTROY: return destroyed(hwnd);
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
        if (WinQueryWindowUShort(hwnd, QWS_ID) == FID_SYSMENU) return systemMenuButton(hwnd, msg);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

struct SystemItem {
    USHORT id;
    ULONG text; // SYSTXT_*, 0 for the separator
};
// The pull-down shows the items in this order.
constexpr SystemItem systemItems[] = {
    {SC_RESTORE, SYSTXT_RESTORE},
    {SC_MOVE, SYSTXT_MOVE},
    {SC_SIZE, SYSTXT_SIZE},
    {SC_MINIMIZE, SYSTXT_MINIMIZE},
    {SC_MAXIMIZE, SYSTXT_MAXIMIZE},
    {SC_HIDE, SYSTXT_HIDE},
    {0, 0},
    {SC_CLOSE, SYSTXT_CLOSE},
};

// The system menu: one item (SC_SYSMENU) that owns the pull-down with the system's own items.
void buildSystemMenu(HWND sysMenu) {
    // The pull-down has the id SC_SYSMENU, not FID_SYSMENU. With the latter, menuProc() would
    // build a system menu inside it, and so on without end.
    HWND pullDown = WinCreateWindow(HWND_OBJECT, WC_MENU, "", 0, 0, 0, 0, 0, sysMenu, HWND_BOTTOM, SC_SYSMENU,
                                    nullptr, nullptr);
    for (const SystemItem& s : systemItems) {
        MENUITEM item{MIT_END,    static_cast<USHORT>(s.text ? MIS_TEXT | MIS_SYSCOMMAND : MIS_SEPARATOR),
                      0,          static_cast<USHORT>(s.text ? s.id : 0xFFFF),
                      NULLHANDLE, 0};
        // The string lives until the message has been handled, which is long enough because
        // insertItem() copies the text into its entry.
        const std::string text = s.text ? systemText(s.text) : "";
        WinSendMsg(pullDown, MM_INSERTITEM, MPFROMP(&item), MPFROMP(text.c_str()));
    }
    // Inserting this item makes the pull-down a child of the system menu, with the system menu as
    // its owner.
    MENUITEM top{MIT_END, MIS_SUBMENU | MIS_SYSCOMMAND, 0, SC_SYSMENU, pullDown, 0};
    WinSendMsg(sysMenu, MM_INSERTITEM, MPFROMP(&top), MPFROMP("System"));
}

MRESULT menuProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CREATE) {
        // The data must be in place before the system menu is built, as that sends MM_INSERTITEM
        // to this same window, and without data the message would go to WinDefWindowProc.
        WinSetClassData(hwnd, std::make_unique<MenuData>());
        if (WinQueryWindowUShort(hwnd, QWS_ID) == FID_SYSMENU) buildSystemMenu(hwnd);
        return FALSE;
    }
    MenuData* d = data(hwnd);
    if (!d) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    return message(hwnd, *d, msg, mp1, mp2);
}

// Builds the tree from the top down: the menu window comes first, so that each submenu can be
// created with it as owner, and the insertion then makes the submenu its child. An item marked
// MIS_SUBMENU gets a menu window even when its template lists no items.
HWND createMenu(HWND owner, ULONG style, USHORT id, const std::vector<MenuItemTemplate>& items) {
    HWND menu = WinCreateWindow(HWND_OBJECT, WC_MENU, "", style, 0, 0, 0, 0, owner, HWND_BOTTOM, id, nullptr,
                                nullptr);
    for (const MenuItemTemplate& t : items) {
        HWND sub =
            t.submenu.empty() && !(t.style & MIS_SUBMENU) ? NULLHANDLE : createMenu(menu, 0, t.id, t.submenu);
        MENUITEM item{MIT_END, t.style, t.attribute, t.id, sub, 0};
        WinSendMsg(menu, MM_INSERTITEM, MPFROMP(&item), MPFROMP(t.text.c_str()));
    }
    return menu;
}

} // namespace

void registerMenuClass() {
    WinRegisterSystemClass(WC_MENU, menuProc, 0, 0);
}

// Handles the choice of an item in the open menu. A disabled item or a separator does nothing.
void menuUserChoose(HWND menu, USHORT id) {
    Found f = findItem(menu, id, true);
    if (!f.entry || (f.entry->attribute & MIA_DISABLED)) return;
    if (HWND sub = f.entry->submenu) {
        MenuData* d = data(sub);
        // Choosing an item with a submenu gives a command only if the submenu is a conditional
        // cascade with a default item. The default goes through the same checks, so a disabled one
        // posts nothing.
        if (d && isConditionalCascade(sub) && d->items.defaultId()) menuUserChoose(sub, d->items.defaultId());
        return;
    }
    if (f.entry->style & MIS_SEPARATOR) return;
    const ULONG msg = f.entry->style & MIS_SYSCOMMAND ? WM_SYSCOMMAND : WM_COMMAND;
    // The climb starts at the menu that holds the item, not at the one the view named. Being
    // posted, the command runs after the view's call has returned.
    WinPostMsg(commandTarget(f.menu), msg, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, TRUE));
}

void menuUserEnd(HWND menu) {
    // Forgets the pop-up before the owner hears of it, so that an owner which opens the same menu
    // again from WM_MENUEND keeps its new record. The menu may also be gone by now, and then no
    // message is sent.
    popupClosed(menu);
    if (WinIsWindow(NULLHANDLE, menu))
        WinSendMsg(commandTarget(menu), WM_MENUEND, MPFROMSHORT(WinQueryWindowUShort(menu, QWS_ID)), menu);
}

const MenuItems* menuItems(HWND menu) {
    const MenuData* d = data(menu);
    return d ? &d->items : nullptr;
}

namespace {
// The one menu open as a pop-up in this process, or NULLHANDLE. It is atomic because it is read
// and changed without the state lock.
std::atomic<HWND> shownPopup{NULLHANDLE};
}

BOOL showPopup(HWND menu, POINTL desktop, LONG idItem, ULONG options) {
    if (!data(menu)) return FALSE;
    // Set before the toolkit is called, so that a menu destroyed or closed during the call is
    // already known as the open one. A refusal takes it back. Without a toolkit the menu counts as
    // open until popupClosed().
    shownPopup = menu;
    Backend* toolkit = WinQueryBackend();
    if (toolkit && !toolkit->showPopupMenu(menu, desktop, idItem, options)) {
        shownPopup = NULLHANDLE;
        return FALSE;
    }
    return TRUE;
}

void popupClosed(HWND menu) {
    HWND expected = menu;
    // Clears the record only if it still names this menu. When A reports its end after B has
    // opened, B stays the open one.
    shownPopup.compare_exchange_strong(expected, NULLHANDLE);
}

HWND openPopup() {
    return shownPopup;
}

} // namespace win

using namespace win;

HWND WinCreateMenu(HWND owner, const MenuTemplate& menu) {
    return createMenu(owner, menu.style, menu.id, menu.items);
}

BOOL WinPopupMenu(HWND parent, HWND owner, HWND menu, LONG x, LONG y, LONG idItem, ULONG options) {
    if (!data(menu)) return FALSE;
    // The owner decides where the commands go, as commandTarget() starts its climb there, so it
    // has to be set before the menu can be used.
    WinSetOwner(menu, owner);
    POINTL pt{x, y};
    // The point comes in the coordinates of parent, while showPopup() takes desktop coordinates.
    WinMapWindowPoints(parent, HWND_DESKTOP, &pt, 1);
    return showPopup(menu, pt, idItem, options);
}

// The point is already in desktop coordinates, and no item is selected at the start.
BOOL WinPopupSystemMenu(HWND frame, LONG x, LONG y) {
    return popupSystemMenu(frame, POINTL{x, y}, false);
}
