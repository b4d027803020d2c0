// A menu's items without any window: style, attributes, id, text and the submenu window of each,
// in display order, plus the default item of a conditional cascade. Several items may share an
// id (separators use 65535); lookups by id take the first.
#pragma once

#include <string>
#include <vector>

#include "platform/win/Menus.h"

struct MenuEntry {
    USHORT style = 0;     // MIS_*
    USHORT attribute = 0; // MIA_*
    USHORT id = 0;
    std::string text; // "~" marks the mnemonic, "\t" starts the key text
    HWND submenu = NULLHANDLE;
};

class MenuItems {
public:
    SHORT count() const { return static_cast<SHORT>(items_.size()); }
    // Inserts at position (MIT_END or past the end appends); returns the position or MIT_ERROR.
    SHORT insert(SHORT position, MenuEntry entry);
    // Removes the first item with the id; returns it when there was one.
    bool erase(USHORT id, MenuEntry* removed = nullptr);

    SHORT positionOf(USHORT id) const; // MIT_NONE (-1) when absent
    // The id at a position, MIT_ERROR when there is none.
    LONG idAt(SHORT position) const;
    MenuEntry* find(USHORT id);
    const MenuEntry* find(USHORT id) const;
    MenuEntry* at(SHORT position);
    const MenuEntry* at(SHORT position) const;
    const std::vector<MenuEntry>& entries() const { return items_; }

    // Sets the masked attribute bits to value; false when the id is absent.
    bool setAttribute(USHORT id, USHORT mask, USHORT value);

    void setDefaultId(USHORT id) { defaultId_ = id; }
    USHORT defaultId() const { return defaultId_; }

private:
    std::vector<MenuEntry> items_;
    USHORT defaultId_ = 0; // 0: none
};
