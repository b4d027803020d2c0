// The invisible New Note launcher: its Window List entry opens a new note, a second start of the
// program gives it the focus, and the control server posts its hand-over messages to it.
#pragma once

#include "core/Framework.h"

class NewNoteWindow : public WindowObject {
public:
    NewNoteWindow() = default;
    // Creates the frame and writes it into the control block's TargetWindow.
    void Init();
    MRESULT WindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) override;

private:
    void focusReceived();
    void forwardHandOver(ULONG msg, MPARAM mp1, MPARAM mp2);
    void showAllNotes();
    void openNotesList();
};
