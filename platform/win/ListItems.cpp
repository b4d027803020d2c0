/*
 * Keeps the texts, selection, hidden flags and cursor of a list, without any window. Indices count
 * all items and rows only the shown ones; rowOf and itemOfRow translate between the two. Whatever
 * changes a hidden flag or removes items also updates hiddenCount_, which lets both skip the scan
 * while nothing is hidden.
 */
#include "platform/win/ListItems.h"

#include <algorithm>

LONG ListItems::insert(LONG index, std::string text) {
    if (index < 0 && index != LIT_END) return LIT_ERROR;
    if (index == LIT_END || index > count()) index = count();
    items_.insert(items_.begin() + index, Item{std::move(text)});
    // The cursor stays on its item: at 2, an insert at 1 moves it to 3. The first item inserted
    // takes it.
    if (cursor_ == LIT_NONE)
        cursor_ = 0;
    else if (cursor_ >= index)
        ++cursor_;
    return index;
}

bool ListItems::setText(LONG index, std::string text) {
    if (!valid(index)) return false;
    items_[index].text = std::move(text);
    return true;
}

bool ListItems::erase(LONG index) {
    if (!valid(index)) return false;
    hiddenCount_ -= items_[index].hidden ? 1 : 0;
    items_.erase(items_.begin() + index);
    // Erasing the last line under the cursor moves it up one; erasing the only item takes it from
    // 0 to -1, which is LIT_NONE.
    if (cursor_ > index || cursor_ >= count()) --cursor_;
    return true;
}

void ListItems::clear() {
    items_.clear();
    cursor_ = LIT_NONE;
    hiddenCount_ = 0;
}

const std::string* ListItems::text(LONG index) const {
    return valid(index) ? &items_[index].text : nullptr;
}

bool ListItems::select(LONG index, bool on) {
    if (!valid(index)) return false;
    if (!multiple_ && on)
        for (auto& item : items_)
            item.selected = false;
    items_[index].selected = on;
    if (on) cursor_ = index;
    return true;
}

bool ListItems::isSelected(LONG index) const {
    return valid(index) && items_[index].selected;
}

LONG ListItems::nextSelected(LONG after) const {
    LONG from = after == LIT_FIRST ? 0 : after + 1;
    if (from < 0) return LIT_NONE;
    // The min keeps the start of the search within the list when after lies beyond the end.
    auto it = std::find_if(items_.begin() + std::min(from, count()), items_.end(),
                           [](const Item& item) { return item.selected; });
    return it == items_.end() ? LIT_NONE : static_cast<LONG>(it - items_.begin());
}

void ListItems::setCursor(LONG index) {
    if (valid(index)) cursor_ = index;
}

bool ListItems::setHidden(const unsigned char* flags, LONG n) {
    // Refused before anything changes unless there is exactly one flag for each item.
    if (n != count() || (n > 0 && !flags)) return false;
    hiddenCount_ = 0;
    for (LONG i = 0; i < n; ++i) {
        Item& item = items_[i];
        item.hidden = flags[i] != 0;
        if (item.hidden) {
            // Hiding drops the selection, and showing the item again does not bring it back.
            item.selected = false;
            ++hiddenCount_;
        }
    }
    return true;
}

bool ListItems::isHidden(LONG index) const {
    return valid(index) && items_[index].hidden;
}

// Counts the shown items before index, so a hidden item gets the row of the next shown one. With
// item 1 of four hidden, items 1 and 2 both give row 1, and itemOfRow(1) gives 2.
LONG ListItems::rowOf(LONG index) const {
    index = std::clamp<LONG>(index, 0, count());
    if (hiddenCount_ == 0) return index;
    return static_cast<LONG>(
        std::count_if(items_.begin(), items_.begin() + index, [](const Item& item) { return !item.hidden; }));
}

LONG ListItems::itemOfRow(LONG row) const {
    if (row < 0) return LIT_NONE;
    if (hiddenCount_ == 0) return row < count() ? row : LIT_NONE;
    // row counts down on shown items only, as the test of hidden comes first.
    for (LONG i = 0; i < count(); ++i)
        if (!items_[i].hidden && row-- == 0) return i;
    return LIT_NONE;
}
