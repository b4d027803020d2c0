// The controls as their toolkit views reach them: read-only looks at each control's model, and the
// operations through which a view reports what the user did. Window thread only. Each look gives
// nothing (nullptr, 0, false) for a window of another class and stays valid until the model next
// changes; each operation keeps the model authoritative and sends the owner its notifications.
#pragma once

#include <string_view>

#include "platform/win/ListItems.h"
#include "platform/win/MenuItems.h"
#include "platform/win/MleText.h"
#include "platform/win/Win.h"

namespace win {

// ---- MultiLineEdit.cpp
const MleText* mleText(HWND mle);
bool mleWraps(HWND mle);
bool mleReadOnly(HWND mle);
// The user changed [start, end) into text (typing, paste, drop, input method): the model takes
// it, cut at the limit, and the owner gets MLN_CHANGE. Returns the bytes taken.
size_t mleUserEdit(HWND mle, IPT start, IPT end, std::string_view text);
void mleUserSelect(HWND mle, IPT anchor, IPT cursor);

// ---- ListBox.cpp
const ListItems* listBoxItems(HWND box);
// The first visible item (LM_SETTOPINDEX).
LONG listBoxTop(HWND box);
// The view's selection of one item changed (keyboard, extended clicks): LN_SELECT to the owner.
void listBoxUserSelect(HWND box, LONG index, bool on);
// The view scrolled: the row now at the top, counting shown items only.
void listBoxUserScrolled(HWND box, LONG row);

// ---- Button.cpp
// BM_QUERYCHECK's answer.
USHORT buttonCheck(HWND button);
// The user clicked the button: automatic kinds change their check, the owner is told.
void buttonUserClick(HWND button);

// ---- EntryField.cpp
// The user edited the text: the window text follows, cut at the limit; EN_CHANGE to the owner.
void entryFieldUserEdit(HWND field, std::string_view text);

// ---- Menu.cpp
const MenuItems* menuItems(HWND menu);
// The user chose an item of the menu (a submenu's item included): a conditional cascade item
// runs its default item; the command goes to the owner, as WM_SYSCOMMAND for MIS_SYSCOMMAND items.
void menuUserChoose(HWND menu, USHORT id);
// The pop-up menu closed, whether or not an item was chosen: WM_MENUEND to the owner.
void menuUserEnd(HWND menu);

} // namespace win
