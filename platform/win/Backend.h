// The seam between the window core (the model) and the toolkit adapter that mirrors it on screen.
// The core reaches the toolkit only through the one Backend installed at start; with none it runs
// headless, which the model tests use. Every program that links platform_qt installs the Qt adapter
// before main (platform/qt/Install.cpp); a test may install a backend of its own instead.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/win/Win.h"

// Width and height, pels.
struct PelSize {
    LONG cx, cy;
};

class Backend {
public:
    virtual ~Backend() = default;

    // Called on the toolkit thread (the process's main thread) when it creates its queue.
    virtual void attach() = 0;
    // Called on the toolkit thread when its queue is destroyed: every view and the toolkit go.
    virtual void detach() = 0;
    // Any thread: makes a waitForEvents on the toolkit thread return soon.
    virtual void wake() = 0;
    // Toolkit thread: processes toolkit events, waiting for one when wait is set.
    virtual void processEvents(bool wait) = 0;
    // Toolkit thread: brings the views of the tree under this top-level window in step with the
    // model (creating them on first show), and refreshes the views of the windows listed.
    virtual void sync(HWND topLevel) = 0;
    virtual void refresh(HWND hwnd) = 0;
    // Toolkit thread, while the record still exists: the window is being destroyed.
    virtual void destroyed(HWND hwnd) = 0;
    // Toolkit thread: starts moving (TF_MOVE) or sizing the frame; FALSE when it cannot.
    virtual bool trackFrame(HWND frame, USHORT flags) = 0;
    // Toolkit thread: the model's focus moved to hwnd (NULLHANDLE: away from every window).
    virtual void focusChanged(HWND hwnd) = 0;
    // Virtual screen size, pels.
    virtual LONG desktopWidth() = 0;
    virtual LONG desktopHeight() = 0;
    // Any thread: the part of the desktop that panels leave free, desktop PM coordinates; the
    // whole desktop where the desktop names none.
    virtual RECTL workArea() { return RECTL{0, 0, desktopWidth(), desktopHeight()}; }
    // Any thread: the width of a vertical scroll bar as the views draw it.
    virtual LONG scrollBarWidth() { return 16; }
    // Any thread: the toolkit's simple case folding of one character (one character to one).
    virtual char32_t foldCase(char32_t c) { return c; }
    // Pointer position in desktop PM coordinates.
    virtual POINTL pointerPos() = 0;

    // The system font's average character width and height: the base of dialog units.
    virtual PelSize systemCharSize() = 0;
    // Pels per line of a list box in its current font, as its view draws the lines.
    virtual LONG listItemHeight(HWND box) = 0;
    // Toolkit thread: shows the menu window as a pop-up menu with its top-left corner at a desktop
    // point and returns at once; FALSE when it cannot. The view reports the choice and the end.
    virtual bool showPopupMenu(HWND menu, POINTL desktop, LONG idItem, ULONG options) = 0;
    // Chooses an item of the menu's open pop-up through its view, as a click would; FALSE when
    // the menu is not shown.
    virtual bool chooseInPopupMenu(HWND menu, USHORT id) = 0;
    // The menu window is being destroyed: its pop-up leaves the screen at once.
    virtual void destroyPopupMenu(HWND menu) = 0;

    // Toolkit thread: opens the toolkit's colour or font dialog over the owner's window with the
    // value preselected ("RRGGBB", or a font presentation parameter) and returns at once; done
    // gets the chosen value, or nothing when the user cancelled. FALSE when it cannot open one.
    enum class Chooser { Colour, Font };
    using ChooserDone = std::function<void(std::optional<std::string>)>;
    virtual bool openChooser(HWND, Chooser, const std::string&, const std::string&, ChooserDone) {
        return false;
    }
    // Closes an open chooser without calling its done.
    virtual void closeChooser() {}
    // Whether the modifier key (VK_SHIFT, VK_CTRL, VK_ALT) is held down now.
    virtual bool keyHeld(USHORT) { return false; }

    // For tests: types text (LF as Enter) or pastes it into a window's view as the user would,
    // through the toolkit's own key events; FALSE when the window has no view.
    virtual bool typeText(HWND hwnd, std::string_view text) = 0;
    virtual bool pasteText(HWND hwnd, std::string_view text) = 0;
};

// Installs the process's backend, once and before any message queue exists: anything else is a
// fault of the program, which then ends with a message instead of running half on screen.
void WinInstallBackend(Backend& backend);
// The installed backend, nullptr when the process runs headless.
Backend* WinQueryBackend();

namespace pmqt {
class Adapter;
}

// What only the toolkit adapter may tell the core. Only the adapter can make the key, which also
// makes the calls visible at the call site.
class ToolkitKey {
    constexpr ToolkitKey() = default;
    friend class pmqt::Adapter;
};

// The window manager moved or sized a top-level frame (desktop PM coordinates).
void WinToolkitFrameMoved(ToolkitKey, HWND frame, LONG x, LONG y, LONG cx, LONG cy);
// The user activated a frame of ours (a click, the taskbar): the focus goes into it.
void WinToolkitFrameActivated(ToolkitKey, HWND frame);
// The focus went to another application: the focus window loses it.
void WinToolkitFocusLeft(ToolkitKey);
// The window manager asked to close a frame.
void WinToolkitCloseRequested(ToolkitKey, HWND frame);
