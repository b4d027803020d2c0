// Private to the controls: the per-window state of each control class (its ClassData). The
// toolkit views see it only through the read-only looks of ControlAccess.h.
#pragma once

#include <cstring>
#include <string>

#include "platform/win/ControlAccess.h"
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

// ---- ListBox.cpp
struct ListBoxData : ClassData {
    explicit ListBoxData(bool multiple) : items(multiple) {}
    ListItems items;
    LONG top = 0; // LM_SETTOPINDEX
};
void registerListBoxClass();
// Pels per line, as the view draws them; from the toolkit when one is installed.
LONG listBoxItemHeight(HWND box);
// A click on an item: selects it (toggles it in a multiple-selection box) and sends LN_SELECT.
void listBoxUserClick(HWND box, LONG index);

// ---- Button.cpp
struct ButtonData : ClassData {
    USHORT check = 0; // BM_QUERYCHECK
};
void registerButtonClass();

// ---- Static.cpp
void registerStaticClass();

// ---- EntryField.cpp
struct EntryFieldData : ClassData {
    LONG limit = 32; // bytes; EM_SETTEXTLIMIT
    bool changed = false;
};
void registerEntryFieldClass();

// ---- Menu.cpp
struct MenuData : ClassData {
    MenuItems items;
};
void registerMenuClass();
// Shows a menu as a pop-up at a desktop point through the toolkit (headless: only marks it open).
BOOL showPopup(HWND menu, POINTL desktop, LONG idItem, ULONG options);
void popupClosed(HWND menu);
// The pop-up menu now open, NULLHANDLE when none.
HWND openPopup();

} // namespace win
