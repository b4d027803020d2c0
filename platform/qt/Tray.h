// The Window List: a system-tray icon whose menu lists the process's switch entries (the frames
// made with FCF_TASKLIST, invisible ones included) and opens the font and colour palettes.
// Choosing an entry gives that frame the focus, as the Window List does. Without a tray on the
// desktop there is no icon and everything else works the same.
#pragma once

#include "platform/Types.h"

class QMenu;

namespace pmqt {

// Window thread, once the application exists.
void installWindowList();

// The menu as the tray shows it, rebuilt from the switch list; for showing it elsewhere.
QMenu* windowListMenu();

// What choosing an entry does: the frame is brought to the top when shown and gets the focus,
// so its client sees WM_SETFOCUS with a non-zero second parameter.
void switchTo(HWND frame);

} // namespace pmqt
