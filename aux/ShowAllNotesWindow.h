// The invisible Show All Notes launcher: choosing its Window List entry shows every note.
#pragma once

#include "core/Framework.h"

class ShowAllNotesWindow : public WindowObject {
public:
    ShowAllNotesWindow() = default;
    void Init();
    MRESULT WindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) override;

private:
    void focusReceived();
};

// Disposes the launcher if it exists and creates it anew, so that its Window List entry follows
// the notes' entries.
void RecreateShowAllNotesWindow();
