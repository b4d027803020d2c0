// The input entry of the window core: the toolkit adapter (and tests) hand every key and mouse
// event here as PM parameters. The core translates accelerators, derives WM_BUTTON2MOTIONSTART and
// WM_CONTEXTMENU, and sends the messages through the target's current procedure.
#pragma once

#include "platform/win/Win.h"

// The toolkit's own handling of one input event; run at most once, through WinRunNativeDefault.
class NativeInput {
public:
    virtual void runDefault() = 0;

protected:
    ~NativeInput() = default;
};

// A key (mp1, mp2 as WM_CHAR carries them) typed while the focus is on target. When it matches the
// accelerator table of target's frame it is posted to that frame as WM_COMMAND (WM_SYSCOMMAND,
// WM_HELP) and target never sees it; the context-menu key also yields WM_CONTEXTMENU. Returns TRUE
// when a window procedure or an accelerator took the key.
BOOL WinInputKey(HWND target, MPARAM mp1, MPARAM mp2, NativeInput* native);

// Mouse buttons are 1, 2 and 3; pt is in target's PM coordinates; kc holds KC_SHIFT/CTRL/ALT.
BOOL WinInputButton(HWND target, int button, BOOL down, POINTL pt, USHORT kc, NativeInput* native);
BOOL WinInputDoubleClick(HWND target, int button, POINTL pt, USHORT kc, NativeInput* native);
BOOL WinInputMotion(HWND target, POINTL pt, USHORT kc, NativeInput* native);

// The pointer travel, in pels, after which a button-2 press counts as a drag.
inline constexpr LONG DRAG_THRESHOLD = 4;
