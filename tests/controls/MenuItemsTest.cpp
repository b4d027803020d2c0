/*
 * Exercises the menu item model without a window. Items are entered by position but looked up,
 * changed and erased by id, so the tests convert between the two with positionOf and idAt. Failure
 * is MIT_ERROR, -1 or false, depending on the call.
 */
#include "platform/win/MenuItems.h"

#include <gtest/gtest.h>

namespace {

MenuEntry text(USHORT id, const char* t) {
    return {MIS_TEXT, 0, id, t, NULLHANDLE};
}

TEST(MenuItems, PositionsIdsAndSharedSeparatorIds) {
    MenuItems menu;
    EXPECT_EQ(menu.insert(MIT_END, text(1, "~New")), 0);
    EXPECT_EQ(menu.insert(MIT_END, {MIS_SEPARATOR, MIA_DISABLED, 65535, "", NULLHANDLE}), 1);
    EXPECT_EQ(menu.insert(MIT_END, text(7, "Show")), 2);
    EXPECT_EQ(menu.insert(MIT_END, {MIS_SEPARATOR, MIA_DISABLED, 65535, "", NULLHANDLE}), 3);
    // Show is at 2, so this lands at 3 and pushes the second separator to 4.
    EXPECT_EQ(menu.insert(menu.positionOf(7) + 1, text(111, "Notes ~List")), 3);
    EXPECT_EQ(menu.insert(1, text(21, "Best Size")), 1);
    EXPECT_EQ(menu.idAt(0), 1);
    EXPECT_EQ(menu.idAt(1), 21);
    EXPECT_EQ(menu.idAt(4), 111);
    EXPECT_EQ(menu.idAt(9), MIT_ERROR);
    // Both separators share this id and the first one answers; the insert at 1 moved it from 1 to
    // 2.
    EXPECT_EQ(menu.positionOf(65535), 2);
    EXPECT_EQ(menu.positionOf(42), -1);
    EXPECT_EQ(menu.insert(-3, text(5, "bad")), MIT_ERROR);

    MenuEntry removed;
    EXPECT_TRUE(menu.erase(111, &removed));
    EXPECT_EQ(removed.text, "Notes ~List");
    EXPECT_EQ(menu.positionOf(111), -1);
    EXPECT_FALSE(menu.erase(111));
}

TEST(MenuItems, AttributesChangeOnlyTheMaskedBits) {
    MenuItems menu;
    menu.insert(MIT_END, {MIS_TEXT, MIA_DISABLED, 9, "Wordwrap", NULLHANDLE});
    EXPECT_TRUE(menu.setAttribute(9, MIA_CHECKED, MIA_CHECKED));
    EXPECT_EQ(menu.find(9)->attribute, MIA_CHECKED | MIA_DISABLED);
    EXPECT_TRUE(menu.setAttribute(9, MIA_DISABLED, 0));
    EXPECT_EQ(menu.find(9)->attribute, MIA_CHECKED);
    EXPECT_FALSE(menu.setAttribute(10, MIA_CHECKED, MIA_CHECKED));
}

} // namespace
