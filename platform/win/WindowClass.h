// System window classes of the layer: how a control class is registered, where its per-window
// state lives and how the toolkit's own behaviour for an input message is reached.
//
// Registering. Each system class has a registration function listed in SystemClasses.cpp (one
// line per class); the layer runs the list once, at the first WinInitialize of the process. The
// function calls WinRegisterSystemClass with the class name (WC_*), the class procedure, the class
// style and the bytes of window words it leaves to the program. System classes are known to every
// thread and cannot be replaced by WinRegisterClass.
//
// The class procedure. It is what WinSubclassWindow returns for a window of the class, so a
// subclass procedure passes what it does not handle to it. It handles the class's messages, each
// case a few lines, and ends in WinDefWindowProc.
//
// Per-window state. A ClassData object attached with WinSetClassData (usually at WM_CREATE). The
// layer deletes it after the window and its children have had WM_DESTROY. Window words stay free
// for the program (QWL_USER is the program's).
//
// Input and the toolkit's behaviour. The toolkit adapter turns the toolkit's input into PM messages
// (WM_CHAR, WM_BUTTONxDOWN/UP, WM_MOUSEMOVE, WM_BUTTON2MOTIONSTART, WM_CONTEXTMENU) and sends them
// through the window's current procedure, subclasses first. The native event rides along: only
// when the class procedure calls WinRunNativeDefault for the message does the toolkit's own
// handling of it run (typing into the editor, a click in a list). Messages the program sends
// itself carry no native event; for those WinRunNativeDefault returns FALSE and the class procedure
// acts on its model alone.
//
// Views. A class whose windows are drawn by a toolkit widget names a view factory in platform/qt
// (see platform/qt/View.h). The adapter creates the view when the window's top-level frame is
// first shown; windows that were never shown have no widget. The model never depends on a view;
// a view reads its control's model only through the read-only looks of ControlAccess.h.
#pragma once

#include <memory>

#include "platform/win/Win.h"

struct ClassData {
    virtual ~ClassData() = default;
};

// Registers a class of the layer (see above). A repeated registration replaces nothing and succeeds.
BOOL WinRegisterSystemClass(PCSZ className, PFNWP proc, ULONG classStyle, ULONG cbWindowData);

// Attaches the window's class state, replacing (and deleting) any earlier one. Owner thread only.
BOOL WinSetClassData(HWND hwnd, std::unique_ptr<ClassData> data);
// The window's class state, or nullptr. Valid on the owner thread until the window is destroyed or
// the state replaced.
ClassData* WinQueryClassData(HWND hwnd);
template <class T>
T* WinClassData(HWND hwnd) {
    return static_cast<T*>(WinQueryClassData(hwnd));
}

// Runs the toolkit's own handling of the input message now being delivered, when hwnd and msg are
// that message's target and message and it has not run yet. FALSE for synthetic messages.
BOOL WinRunNativeDefault(HWND hwnd, ULONG msg);

// The class name of the window, or nullptr for a dead handle. The text lives as long as the class.
PCSZ WinQueryClassName(HWND hwnd);

// Asks the toolkit adapter to refresh the window's view from the model (text, style, items,
// presentation parameters). Callable from any thread; the refresh runs on the window thread.
void WinRefreshView(HWND hwnd);
