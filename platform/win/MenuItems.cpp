/*
 * Edits and searches one vector whose order is the display order; lookups by id scan it from the
 * front, and the other id-based methods build on that scan.
 */
#include "platform/win/MenuItems.h"

#include <algorithm>

SHORT MenuItems::insert(SHORT position, MenuEntry entry) {
    if (position < 0 && position != MIT_END) return MIT_ERROR;
    // With three items, MIT_END and 9 both become 3, while -2 was rejected above.
    if (position == MIT_END || position > count()) position = count();
    items_.insert(items_.begin() + position, std::move(entry));
    return position;
}

bool MenuItems::erase(USHORT id, MenuEntry* removed) {
    SHORT pos = positionOf(id);
    if (pos == MIT_NONE) return false;
    // Moved out first, since erasing destroys the entry.
    if (removed) *removed = std::move(items_[pos]);
    items_.erase(items_.begin() + pos);
    return true;
}

SHORT MenuItems::positionOf(USHORT id) const {
    auto it = std::find_if(items_.begin(), items_.end(), [id](const MenuEntry& e) { return e.id == id; });
    return it == items_.end() ? MIT_NONE : static_cast<SHORT>(it - items_.begin());
}

LONG MenuItems::idAt(SHORT position) const {
    const MenuEntry* e = at(position);
    // The wider LONG keeps a separator's 65535 distinct from MIT_ERROR (-1).
    return e ? e->id : MIT_ERROR;
}

MenuEntry* MenuItems::find(USHORT id) {
    SHORT pos = positionOf(id);
    // Points into the vector, so a later insert or erase can invalidate it.
    return pos == MIT_NONE ? nullptr : &items_[pos];
}

const MenuEntry* MenuItems::find(USHORT id) const {
    return const_cast<MenuItems*>(this)->find(id);
}

MenuEntry* MenuItems::at(SHORT position) {
    return position >= 0 && position < count() ? &items_[position] : nullptr;
}

const MenuEntry* MenuItems::at(SHORT position) const {
    return const_cast<MenuItems*>(this)->at(position);
}

bool MenuItems::setAttribute(USHORT id, USHORT mask, USHORT value) {
    MenuEntry* e = find(id);
    if (!e) return false;
    // Value bits outside the mask are ignored: 0x6000 with mask 0x2000 and value 0 gives 0x4000.
    e->attribute = static_cast<USHORT>((e->attribute & ~mask) | (value & mask));
    return true;
}
