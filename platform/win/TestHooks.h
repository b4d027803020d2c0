// Test hooks of the layer: scripted answers for message boxes and modal dialogs, a record of what
// each showed, and the pop-up menu now open. Without scripted answers everything is shown for real.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/win/Win.h"

struct TestShownWindow {
    std::string kind; // "message box", "dialog", "colour dialog" or "font dialog"
    USHORT id = 0;    // the window id (message box) or template id (dialog)
    std::string title;
    std::string text; // the message box text; the value preselected in a colour or font dialog
    ULONG style = 0;  // MB_* for message boxes, the frame style for dialogs
};

struct TestDialogAnswer {
    USHORT command = 0;             // sent to the dialog as a push button's WM_COMMAND
    std::function<void(HWND)> fill; // runs first, inside the modal loop, with the dialog
    std::string value = {};         // the toolkit's colour ("RRGGBB") and font dialogs: chosen with DID_OK
};

// From now on each message box takes the next answer without being shown (MBID_ERROR once the
// answers are used up) and is recorded.
void WinTestSetMessageBoxAnswers(std::vector<ULONG> answers);
// From now on each modal dialog takes the next answer inside its modal loop (one with no answer
// left runs for real) and is recorded.
void WinTestSetDialogAnswers(std::vector<TestDialogAnswer> answers);
// What the message boxes and modal dialogs showed, oldest first.
std::vector<TestShownWindow> WinTestShownLog();
// Back to showing everything for real, with an empty record.
void WinTestResetHooks();

// Types text (LF as Enter) or pastes it into a window's view as the user would, through the
// toolkit's key events; FALSE when the window has no view (never shown, or no toolkit installed).
BOOL WinTestTypeText(HWND hwnd, PCSZ text);
BOOL WinTestPasteText(HWND hwnd, PCSZ text);

// The pop-up menu now open (WinPopupMenu, the system menu), NULLHANDLE when none.
HWND WinTestOpenPopupMenu();
// Chooses an item of the open pop-up menu as the user would (through its view when it is shown)
// and closes the menu; FALSE when the menu is not open.
BOOL WinTestChooseMenuItem(HWND menu, USHORT id);
