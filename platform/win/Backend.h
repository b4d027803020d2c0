// The seam between the window core (the model) and the toolkit adapter that mirrors it on screen.
// The core depends only on this interface. A program that links platform_qt gets the Qt adapter
// (memoleafToolkitBackend below); without it the core runs headless, which the model tests use.
#pragma once

#include "platform/win/Win.h"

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
    // Pointer position in desktop PM coordinates.
    virtual POINTL pointerPos() = 0;
};

// Defined by platform_qt; absent (null) when the program does not link it.
extern "C" Backend* memoleafToolkitBackend() __attribute__((weak));

// What only the toolkit adapter may tell the core. The key makes the calls visible at the call
// site; tests may use it to play the adapter.
class ToolkitKey {
public:
    constexpr ToolkitKey() = default;
};

// The window manager moved or sized a top-level frame (desktop PM coordinates).
void WinToolkitFrameMoved(ToolkitKey, HWND frame, LONG x, LONG y, LONG cx, LONG cy);
// The user activated a frame of ours (a click, the taskbar): the focus goes into it.
void WinToolkitFrameActivated(ToolkitKey, HWND frame);
// The focus went to another application: the focus window loses it.
void WinToolkitFocusLeft(ToolkitKey);
// The window manager asked to close a frame.
void WinToolkitCloseRequested(ToolkitKey, HWND frame);
