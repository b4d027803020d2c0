// Private to the controls: the per-window state of each control class (its ClassData) and the
// operations through which the toolkit views report what the user did. Views call these on the
// window thread; each keeps the model authoritative and sends the owner its notifications.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

#include "platform/win/ListItems.h"
#include "platform/win/MenuItems.h"
#include "platform/win/MleText.h"
#include "platform/win/WindowClass.h"

namespace win {

// The class state of a window of the given class, nullptr for any other window: handles the
// program passes in (a submenu, a sibling in a group) may belong to any class.
template <class T>
T* classData(HWND hwnd, PCSZ className) {
    PCSZ name = WinQueryClassName(hwnd);
    return name && std::strcmp(name, className) == 0 ? WinClassData<T>(hwnd) : nullptr;
}

// WM_CONTROL with the control's id and a notification code, sent to its owner if it has one.
inline void notifyOwner(HWND control, USHORT code) {
    HWND owner = WinQueryWindow(control, QW_OWNER);
    if (owner)
        WinSendMsg(owner, WM_CONTROL, MPFROM2SHORT(WinQueryWindowUShort(control, QWS_ID), code), control);
}

// ---- MultiLineEdit.cpp
struct MleData : ClassData {
    MleText text;
    bool wrap = false;
    bool readOnly = false;
    bool changed = false;   // MLM_QUERYCHANGED
    char* buffer = nullptr; // MLM_SETIMPORTEXPORT: touched only by MLM_IMPORT and MLM_EXPORT
    ULONG bufferSize = 0;
    bool mirroring = false; // setting the window text from the model
};
void registerMleClass();
// The user changed [start, end) into text (typing, paste, drop, input method): the model takes
// it, cut at the limit, and the owner gets MLN_CHANGE. Returns the bytes taken.
size_t mleUserEdit(HWND mle, IPT start, IPT end, std::string_view text);
void mleUserSelect(HWND mle, IPT anchor, IPT cursor);

// ---- ListBox.cpp
struct ListBoxData : ClassData {
    explicit ListBoxData(bool multiple) : items(multiple) {}
    ListItems items;
    LONG top = 0; // LM_SETTOPINDEX
};
void registerListBoxClass();
// Pels per line, as the view draws them; from the toolkit when it is linked.
LONG listBoxItemHeight(HWND box);
// A click on an item: selects it (toggles it in a multiple-selection box) and sends LN_SELECT.
void listBoxUserClick(HWND box, LONG index);
// The view's selection of one item changed (keyboard, extended clicks): LN_SELECT to the owner.
void listBoxUserSelect(HWND box, LONG index, bool on);
// The view scrolled: the first visible item.
void listBoxUserScrolled(HWND box, LONG top);

// ---- Button.cpp
struct ButtonData : ClassData {
    USHORT check = 0; // BM_QUERYCHECK
};
void registerButtonClass();
// The user clicked the button: automatic kinds change their check, the owner is told.
void buttonUserClick(HWND button);

// ---- Static.cpp
void registerStaticClass();

// ---- EntryField.cpp
struct EntryFieldData : ClassData {
    LONG limit = 32; // bytes; EM_SETTEXTLIMIT
    bool changed = false;
};
void registerEntryFieldClass();
// The user edited the text: the window text follows, cut at the limit; EN_CHANGE to the owner.
void entryFieldUserEdit(HWND field, std::string_view text);

// ---- Menu.cpp
struct MenuData : ClassData {
    MenuItems items;
};
void registerMenuClass();
// The user chose an item of the menu (a submenu's item included): a conditional cascade item
// runs its default item; the command goes to the owner, as WM_SYSCOMMAND for MIS_SYSCOMMAND items.
void menuUserChoose(HWND menu, USHORT id);
// The pop-up menu closed, whether or not an item was chosen: WM_MENUEND to the owner.
void menuUserEnd(HWND menu);
MenuData* menuData(HWND menu);
// Shows a menu as a pop-up at a desktop point through the toolkit (headless: only marks it open).
BOOL showPopup(HWND menu, POINTL desktop, LONG idItem, ULONG options);
void popupClosed(HWND menu);
// The pop-up menu now open, NULLHANDLE when none.
HWND openPopup();

} // namespace win

// Supplied by the toolkit adapter when a program links it: the line height of a list box in its
// current font.
extern "C" LONG memoleafListItemHeight(HWND box) __attribute__((weak));
// Shows the menu window as a pop-up menu with its top-left corner at (x, y) on the desktop (PM
// coordinates) and returns at once.
extern "C" BOOL memoleafShowPopupMenu(HWND menu, LONG x, LONG y, LONG idItem, ULONG options)
    __attribute__((weak));
// Chooses an item of the open pop-up through its view, as a click would; FALSE when not shown.
extern "C" BOOL memoleafChooseInPopup(HWND menu, USHORT id) __attribute__((weak));
// Takes the pop-up of a menu window being destroyed off the screen at once.
extern "C" void memoleafDestroyPopupMenu(HWND menu) __attribute__((weak));
