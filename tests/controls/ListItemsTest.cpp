/*
 * Checks selection, insertion, removal and hiding directly on ListItems, without a window.
 * Selections are mostly read through walk, which collects the indexes from LIT_FIRST to LIT_NONE,
 * so one comparison covers both the order and the end of the walk. The tests share no state, since
 * each builds its own list.
 */
#include "platform/win/ListItems.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<LONG> walk(const ListItems& items) {
    // Each index found is the start of the next search, so nextSelected must look strictly after
    // it or the loop would not end.
    std::vector<LONG> found;
    for (LONG i = items.nextSelected(LIT_FIRST); i != LIT_NONE; i = items.nextSelected(i))
        found.push_back(i);
    return found;
}

TEST(ListItems, MultipleSelectionWalkFromFirstToNone) {
    ListItems items(true);
    for (const char* t : {"a", "b", "c", "d", "e"})
        items.insert(LIT_END, t);
    items.select(1, true);
    items.select(3, true);
    items.select(4, true);
    EXPECT_EQ(walk(items), (std::vector<LONG>{1, 3, 4}));
    items.select(3, false);
    EXPECT_EQ(walk(items), (std::vector<LONG>{1, 4}));
    items.erase(0); // later items and their selection move up
    EXPECT_EQ(walk(items), (std::vector<LONG>{0, 3}));
    // Inserting in front shifts the selection from {0, 3} to {1, 4}, and the new item itself
    // starts unselected.
    items.insert(0, "new");
    EXPECT_EQ(walk(items), (std::vector<LONG>{1, 4}));
}

TEST(ListItems, SingleSelectionKeepsOneAndAnswersNoneWhenEmpty) {
    ListItems items;
    EXPECT_EQ(items.nextSelected(LIT_FIRST), LIT_NONE);
    items.insert(LIT_END, "one");
    items.insert(LIT_END, "two");
    items.select(0, true);
    items.select(1, true);
    EXPECT_EQ(walk(items), (std::vector<LONG>{1}));
    // Erasing the selected item leaves nothing selected; the neighbour does not inherit it.
    items.erase(1);
    EXPECT_EQ(items.nextSelected(LIT_FIRST), LIT_NONE);
}

TEST(ListItems, InsertPositionsAndInvalidIndexes) {
    ListItems items;
    EXPECT_EQ(items.insert(LIT_END, "b"), 0);
    EXPECT_EQ(items.insert(0, "a"), 0);
    EXPECT_EQ(items.insert(7, "c"), 2); // past the end appends
    EXPECT_EQ(items.insert(-4, "x"), LIT_ERROR);
    EXPECT_EQ(*items.text(0), "a");
    EXPECT_EQ(*items.text(2), "c");
    EXPECT_TRUE(items.setText(1, "B"));
    EXPECT_EQ(*items.text(1), "B");
    EXPECT_FALSE(items.setText(3, "z"));
    EXPECT_FALSE(items.erase(3));
    EXPECT_FALSE(items.select(-1, true));
    EXPECT_EQ(items.text(3), nullptr);
}

} // namespace

namespace {

TEST(ListItems, HiddenItemsKeepTheirIndexesAndLoseTheirSelection) {
    ListItems items;
    for (const char* t : {"a", "b", "c", "d"})
        items.insert(LIT_END, t);
    items.select(1, true);
    const unsigned char flags[] = {0, 1, 1, 0};
    EXPECT_FALSE(items.setHidden(flags, 3)) << "one flag per item or none taken";
    ASSERT_TRUE(items.setHidden(flags, 4));
    EXPECT_EQ(items.count(), 4);
    EXPECT_EQ(*items.text(3), "d");
    EXPECT_EQ(walk(items), std::vector<LONG>{}) << "a hidden item is not selected";
    // Rows count the shown items only: a c at rows 0 and 1 ... items 0 and 3.
    EXPECT_EQ(items.rowOf(3), 1);
    // A hidden item's row is the number of shown items before it: only a precedes c, so the answer
    // is 1, the same row as d.
    EXPECT_EQ(items.rowOf(2), 1);
    EXPECT_EQ(items.itemOfRow(1), 3);
    EXPECT_EQ(items.itemOfRow(2), LIT_NONE);
    items.erase(1);
    EXPECT_TRUE(items.isHidden(1)) << "c keeps its flag as it moves up";
    // What remains is a, hidden c and d, so row 1 is now item 2.
    EXPECT_EQ(items.itemOfRow(1), 2);
}

} // namespace
