// The list box's items and selection, without any window. Indexes count from 0; LIT_END appends,
// LIT_FIRST starts a selection walk that ends with LIT_NONE.
#pragma once

#include <string>
#include <vector>

#include "platform/win/Controls.h"

class ListItems {
public:
    explicit ListItems(bool multiple = false) : multiple_(multiple) {}

    LONG count() const { return static_cast<LONG>(items_.size()); }
    // Inserts before index (LIT_END or an index past the end appends); returns the index, or
    // LIT_ERROR for a negative index other than LIT_END.
    LONG insert(LONG index, std::string text);
    bool setText(LONG index, std::string text);
    bool erase(LONG index);
    void clear();
    const std::string* text(LONG index) const;

    // In a single-selection box selecting an item deselects the others.
    bool select(LONG index, bool on);
    bool isSelected(LONG index) const;
    // The first selected item after `after` (LIT_FIRST: the first one), or LIT_NONE.
    LONG nextSelected(LONG after) const;

    // Hidden items stay items; only the view leaves them out. flags holds one byte per item.
    bool setHidden(const unsigned char* flags, LONG n);
    bool isHidden(LONG index) const;
    // The row an item is shown in, counting only shown items before it; the item of a row (the
    // first shown at or after it, LIT_NONE past the end).
    LONG rowOf(LONG index) const;
    LONG itemOfRow(LONG row) const;

    // The item with the keyboard cursor, LIT_NONE when the box is empty.
    LONG cursor() const { return cursor_; }
    void setCursor(LONG index);
    bool multiple() const { return multiple_; }

private:
    bool valid(LONG index) const { return index >= 0 && index < count(); }

    struct Item {
        std::string text;
        bool selected = false;
        bool hidden = false;
    };
    std::vector<Item> items_;
    bool multiple_;
    LONG cursor_ = LIT_NONE;
    LONG hiddenCount_ = 0;
};
