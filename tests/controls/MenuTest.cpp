// Menus through their messages: the frame's system menu, pop-up menus and conditional cascades.
#include <string>

#include "ControlFixture.h"
#include "platform/res/Templates.h"
#include "platform/win/Input.h"

namespace {

class MenuTest : public ControlTest {
protected:
    // The flags decide what the system menu disables later: there are hide and maximise buttons
    // but no sizing border.
    HWND frameWithSysMenu(HWND* client) {
        ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_HIDEMAX;
        return WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "Owner", "Note 1", 0, NULLHANDLE, 0, client);
    }
    // Reads the id at position 0 instead of assuming it, then asks that item for its submenu. The
    // result is NULLHANDLE if the query fills nothing in, because item starts zeroed.
    static HWND pullDownOf(HWND sysMenu) {
        USHORT id = SHORT1FROMMR(WinSendMsg(sysMenu, MM_ITEMIDFROMPOSITION, 0, 0));
        MENUITEM item{};
        WinSendMsg(sysMenu, MM_QUERYITEM, MPFROM2SHORT(id, FALSE), MPFROMP(&item));
        return item.hwndSubMenu;
    }
    // Menu 1 of the notes: item 8 holds the hide-all cascade (14 and 15).
    MenuTemplate contextMenu() {
        MenuTemplate t;
        t.id = 1;
        t.items = {{"~New Note", 1, MIS_TEXT, 0, {}},
                   {"", 65535, MIS_SEPARATOR, MIA_DISABLED, {}},
                   {"~Hide",
                    8,
                    MIS_TEXT | MIS_SUBMENU,
                    0,
                    {{"Hide ~All", 14, MIS_TEXT, 0, {}}, {"Hide All ~But This", 15, MIS_TEXT, 0, {}}}},
                   {"~Close & Delete Note", 3, MIS_TEXT, 0, {}}};
        return t;
    }
    // FALSE limits the search to the menu's own items, so id must be a direct item of menu. An
    // item without a submenu gives NULLHANDLE.
    HWND cascadeOf(HWND menu, USHORT id) {
        MENUITEM item{};
        WinSendMsg(menu, MM_QUERYITEM, MPFROM2SHORT(id, FALSE), MPFROMP(&item));
        return item.hwndSubMenu;
    }
};

TEST_F(MenuTest, SystemMenuOwnsThePullDownWithTheSystemsItems) {
    HWND client = NULLHANDLE;
    HWND frame = frameWithSysMenu(&client);
    HWND sysMenu = WinWindowFromID(frame, FID_SYSMENU);
    ASSERT_NE(sysMenu, NULLHANDLE);
    HWND pullDown = pullDownOf(sysMenu);
    ASSERT_NE(pullDown, NULLHANDLE);
    // A position of 0 or more means the item exists; a missing id answers -1, as the check for id
    // 7 below shows.
    for (USHORT sc : {SC_RESTORE, SC_MOVE, SC_SIZE, SC_HIDE, SC_MAXIMIZE, SC_CLOSE})
        EXPECT_GE(LONGFROMMR(WinSendMsg(pullDown, MM_ITEMPOSITIONFROMID, MPFROM2SHORT(sc, FALSE), 0)), 0)
            << sc;
    // Size has to lie before position 3, so that Best Size, inserted there, comes after it and
    // does not push it down.
    EXPECT_LT(LONGFROMMR(WinSendMsg(pullDown, MM_ITEMPOSITIONFROMID, MPFROM2SHORT(SC_SIZE, FALSE), 0)), 3);

    // The program's additions: Best Size among the system's items, an item at the end.
    MENUITEM best{3, MIS_TEXT, 0, 21, NULLHANDLE, 0};
    EXPECT_EQ(LONGFROMMR(WinSendMsg(pullDown, MM_INSERTITEM, MPFROMP(&best), MPFROMP("Best Size\tAlt+F9"))),
              3);
    MENUITEM wrap{MIT_END, MIS_TEXT, 0, 9, NULLHANDLE, 0};
    WinSendMsg(pullDown, MM_INSERTITEM, MPFROMP(&wrap), MPFROMP("Wordwrap\tF4"));
    // The item appended at MIT_END has not moved Best Size from position 3.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(pullDown, MM_ITEMPOSITIONFROMID, MPFROM2SHORT(21, FALSE), 0)), 3);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(pullDown, MM_ITEMPOSITIONFROMID, MPFROM2SHORT(7, FALSE), 0)), -1);

    // Check marks and SC_CLOSE are reached from the system menu through the submenu search.
    EXPECT_TRUE(
        WinSendMsg(sysMenu, MM_SETITEMATTR, MPFROM2SHORT(9, TRUE), MPFROM2SHORT(MIA_CHECKED, MIA_CHECKED)));
    EXPECT_EQ(WinSendMsg(pullDown, MM_QUERYITEMATTR, MPFROM2SHORT(9, FALSE), MPFROMSHORT(MIA_CHECKED)),
              MIA_CHECKED);
    // Item 9 sits in the pull-down, not in the system menu itself. With FALSE the search does not
    // go down into submenus, so the same request that worked with TRUE now fails.
    EXPECT_FALSE(WinSendMsg(sysMenu, MM_SETITEMATTR, MPFROM2SHORT(9, FALSE), MPFROM2SHORT(MIA_CHECKED, 0)));

    // The states are read while the menu is open. They follow from the frame: its flags in
    // frameWithSysMenu and the fact that it is neither minimised nor maximised.
    ASSERT_TRUE(WinPopupSystemMenu(frame, 10, 10));
    auto disabled = [&](USHORT id) {
        return WinSendMsg(pullDown, MM_QUERYITEMATTR, MPFROM2SHORT(id, FALSE), MPFROMSHORT(MIA_DISABLED)) !=
               0;
    };
    EXPECT_TRUE(disabled(SC_MINIMIZE)) << "a frame with hide and maximise buttons cannot minimise";
    EXPECT_TRUE(disabled(SC_RESTORE)) << "nothing to restore";
    EXPECT_TRUE(disabled(SC_SIZE)) << "no sizing border";
    EXPECT_FALSE(disabled(SC_MAXIMIZE));
    // The choice is made on the pull-down, but the command is posted, so commands() is read after
    // pump has served the queue.
    ASSERT_TRUE(WinTestChooseMenuItem(pullDown, 9));
    pump();
    EXPECT_EQ(commands(), std::vector<USHORT>{9}) << "added items send WM_COMMAND, passed on to the client";
    ASSERT_TRUE(WinPopupSystemMenu(frame, 10, 10));
    WinTestChooseMenuItem(pullDown, SC_CLOSE);
    pump();
    EXPECT_EQ(count(WM_CLOSE, 0), 1u) << "Close is the system's: WM_SYSCOMMAND, then WM_CLOSE at the client";

    // Drops the WM_CLOSE recorded above, so that the count of 0 below speaks for the disabled item
    // alone.
    notes().clear();
    WinSendMsg(sysMenu, MM_SETITEMATTR, MPFROM2SHORT(SC_CLOSE, TRUE),
               MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED));
    ASSERT_TRUE(WinPopupSystemMenu(frame, 10, 10));
    WinTestChooseMenuItem(pullDown, SC_CLOSE);
    pump();
    EXPECT_EQ(count(WM_CLOSE, 0), 0u) << "a disabled item cannot be chosen";

    // Detached from the frame the menu keeps its items and marks.
    WinSetParent(sysMenu, HWND_OBJECT, FALSE);
    // The same handle shows that the pull-down was kept, not built anew; clearing the mark on item
    // 9 then shows that the submenu search still works without a frame.
    EXPECT_EQ(pullDownOf(sysMenu), pullDown);
    EXPECT_TRUE(WinSendMsg(sysMenu, MM_SETITEMATTR, MPFROM2SHORT(9, TRUE), MPFROM2SHORT(MIA_CHECKED, 0)));
}

TEST_F(MenuTest, AltSpaceAndShiftEscOpenTheSystemMenuOfTheFocusWindowsFrame) {
    HWND client = NULLHANDLE;
    HWND frame = frameWithSysMenu(&client);
    // The pull-down is what opens on the screen, so the cases below compare with its handle and
    // not with that of the system menu.
    HWND sysMenu = WinWindowFromID(frame, FID_SYSMENU), pullDown = pullDownOf(sysMenu);
    MENUITEM wrap{MIT_END, MIS_TEXT, 0, 9, NULLHANDLE, 0};
    WinSendMsg(pullDown, MM_INSERTITEM, MPFROMP(&wrap), MPFROMP("Wordwrap"));
    // Like a note's edit control: a child of the frame, owned by the client.
    HWND edit = WinCreateWindow(frame, WC_MLE, "", WS_VISIBLE, 4, 4, 100, 50, client, HWND_TOP, 100, nullptr,
                                nullptr);
    // Puts the focus on the window first, hands it one key and serves the queue. The result is the
    // menu that is then open, or NULLHANDLE if the key opened none.
    const auto press = [&](HWND focus, USHORT flags, USHORT chr, USHORT vk) {
        WinSetFocus(HWND_DESKTOP, focus);
        WinInputKey(focus, MPFROM2SHORT(flags, 0), MPFROM2SHORT(chr, vk), nullptr);
        pump();
        return WinTestOpenPopupMenu();
    };
    // Alt+Space carries a character as well as a virtual key, while Shift+Esc has a virtual key
    // alone and passes 0 as its character.
    constexpr USHORT kAltSpace = KC_VIRTUALKEY | KC_CHAR | KC_ALT, kShiftEsc = KC_VIRTUALKEY | KC_SHIFT;
    struct Case {
        const char* name;
        HWND focus;
        USHORT flags, chr, vk;
        bool opens;
    } cases[] = {
        {"Alt+Space in the edit control", edit, kAltSpace, ' ', VK_SPACE, true},
        {"Shift+Esc in the edit control", edit, kShiftEsc, 0, VK_ESC, true},
        {"Alt+Space in the client", client, kAltSpace, ' ', VK_SPACE, true},
        {"Shift+Esc at the frame", frame, kShiftEsc, 0, VK_ESC, true},
        {"Esc alone", edit, KC_VIRTUALKEY, 0, VK_ESC, false},
        {"Ctrl+Space", edit, KC_VIRTUALKEY | KC_CHAR | KC_CTRL, ' ', VK_SPACE, false},
        {"Alt+Space let go", edit, kAltSpace | KC_KEYUP, ' ', VK_SPACE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(press(c.focus, c.flags, c.chr, c.vk), c.opens ? pullDown : NULLHANDLE);
        // Id 0 names no item of the pull-down and serves to close it, so that a menu left open
        // cannot pass for the result of the next case. The check for exactly {9} after the loop
        // also shows that none of these calls sent a command.
        WinTestChooseMenuItem(pullDown, 0);
    }

    ASSERT_EQ(press(edit, kShiftEsc, 0, VK_ESC), pullDown);
    ASSERT_TRUE(WinTestChooseMenuItem(pullDown, 9));
    pump();
    EXPECT_EQ(commands(), std::vector<USHORT>{9}) << "the pull-down opened by a key works as by a click";

    // Detached with the title bar, the system menu is not the frame's: nothing opens.
    WinSetParent(sysMenu, HWND_OBJECT, FALSE);
    // The frame has to be told after each change of parent that its system menu went or came back;
    // the key is tried after this message.
    WinSendMsg(frame, WM_UPDATEFRAME, FCF_SYSMENU, 0);
    EXPECT_EQ(press(edit, kAltSpace, ' ', VK_SPACE), NULLHANDLE);
    WinSetParent(sysMenu, frame, FALSE);
    WinSendMsg(frame, WM_UPDATEFRAME, FCF_SYSMENU, 0);
    EXPECT_EQ(press(edit, kAltSpace, ' ', VK_SPACE), pullDown) << "put back, it opens again";
    WinTestChooseMenuItem(pullDown, 0);

    // The frame's own table comes before the system's keys.
    const ACCEL table[] = {{AF_VIRTUALKEY | AF_SHIFT, VK_ESC, 77}};
    WinSetAccelTable(hab, WinCreateAccelTable(hab, table, 1), frame);
    // Removes the 9 recorded earlier, so the accelerator's 77 is expected alone.
    notes().clear();
    // The table translates Shift+Esc into command 77, which uses the key up before it can open the
    // system menu.
    EXPECT_EQ(press(edit, kShiftEsc, 0, VK_ESC), NULLHANDLE);
    EXPECT_EQ(commands(), std::vector<USHORT>{77});
}

// Item 8 is chosen with the same default set in both styles, so the style bit alone decides
// between no command and command 14. An item inside the cascade sends its own id, whatever the
// default.
TEST_F(MenuTest, ConditionalCascadeRunsItsDefaultItem) {
    HWND menu = WinCreateMenu(owner, contextMenu());
    HWND cascade = cascadeOf(menu, 8);
    ASSERT_NE(cascade, NULLHANDLE);
    struct Case {
        const char* name;
        bool conditional;
        USHORT chosen;
        std::vector<USHORT> expected;
    } cases[] = {
        {"plain submenu item does nothing", false, 8, {}},
        {"cascade item runs its default", true, 8, {14}},
        {"an item of the opened cascade", true, 15, {15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case counts from an empty record; otherwise the single WM_MENUEND expected below
        // would add up over the cases.
        notes().clear();
        // The last argument is the mask: this one bit is set or cleared and the cascade's other
        // style bits stay as they are.
        WinSetWindowBits(cascade, QWL_STYLE, c.conditional ? MS_CONDITIONALCASCADE : 0,
                         MS_CONDITIONALCASCADE);
        WinSendMsg(cascade, MM_SETDEFAULTITEMID, MPFROMSHORT(14), 0);
        ASSERT_TRUE(WinPopupMenu(owner, owner, menu, 20, 20, 0, 0x02C6));
        EXPECT_EQ(WinTestOpenPopupMenu(), menu);
        // Item 15 belongs to the cascade but is chosen through the top menu, which finds it in its
        // submenu.
        ASSERT_TRUE(WinTestChooseMenuItem(menu, c.chosen));
        pump();
        EXPECT_EQ(commands(), c.expected);
        // The end is reported once in each case, also when the choice sends no command or comes
        // from the submenu.
        EXPECT_EQ(count(WM_MENUEND, 0), 1u);
        EXPECT_EQ(WinTestOpenPopupMenu(), NULLHANDLE);
    }
}

TEST_F(MenuTest, CommandArrivesAfterTheOwnerDestroyedTheMenuAtMenuEnd) {
    // Makes the owner destroy the menu when it receives WM_MENUEND. The command for item 3 still
    // has to arrive afterwards, so it must not depend on the menu being alive.
    destroyMenuAtEnd() = true;
    HWND menu = WinCreateMenu(owner, contextMenu());
    // Fetched while the menu lives, since a destroyed menu can no longer be asked for its submenu.
    HWND cascade = cascadeOf(menu, 8);
    ASSERT_TRUE(WinPopupMenu(owner, owner, menu, 20, 20, 0, 0x02C6));
    ASSERT_TRUE(WinTestChooseMenuItem(menu, 3));
    pump();
    EXPECT_EQ(commands(), std::vector<USHORT>{3});
    EXPECT_FALSE(WinIsWindow(hab, menu));
    EXPECT_FALSE(WinIsWindow(hab, cascade)) << "submenus go with their menu";
    EXPECT_FALSE(WinPopupMenu(owner, owner, menu, 0, 0, 0, 0)) << "a dead menu does nothing";
}

// The style is plain MIS_TEXT without MIS_SUBMENU; the handle in the item is enough to attach the
// submenu.
TEST_F(MenuTest, TextItemWithASubmenuHandleCarriesIt) {
    HWND pullDown = WinCreateMenu(owner, MenuTemplate{});
    MenuTemplate hideAll;
    hideAll.items = {{"Hide ~All", 14, MIS_TEXT, 0, {}}, {"Hide All ~But This", 15, MIS_TEXT, 0, {}}};
    HWND submenu = WinCreateMenu(pullDown, hideAll);
    MENUITEM item{MIT_END, MIS_TEXT, 0, 0, submenu, 0};
    WinSendMsg(pullDown, MM_INSERTITEM, MPFROMP(&item), MPFROMP("Hide All Notes"));
    MENUITEM read{};
    ASSERT_TRUE(WinSendMsg(pullDown, MM_QUERYITEM, MPFROM2SHORT(0, FALSE), MPFROMP(&read)));
    EXPECT_EQ(read.hwndSubMenu, submenu);
    EXPECT_EQ(WinQueryWindow(submenu, QW_OWNER), pullDown);
    char text[32];
    // Item 15 is in the submenu, yet the pull-down answers for it. The second half of mp1 is the
    // buffer size, which bounds the copied text.
    WinSendMsg(pullDown, MM_QUERYITEMTEXT, MPFROM2SHORT(15, sizeof text), MPFROMP(text));
    EXPECT_STREQ(text, "Hide All ~But This");
    // Deleting an item destroys the submenu attached to it, so a caller must not use that handle
    // afterwards.
    WinSendMsg(pullDown, MM_DELETEITEM, MPFROM2SHORT(0, FALSE), 0);
    EXPECT_FALSE(WinIsWindow(hab, submenu));
    EXPECT_EQ(LONGFROMMR(WinSendMsg(pullDown, MM_QUERYITEMCOUNT, 0, 0)), 0);
}

} // namespace
