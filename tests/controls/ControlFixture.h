// A queue on the test thread and an owner window that records the notifications and commands its
// controls send it.
#pragma once

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/Pm.h"
#include "platform/win/TestHooks.h"

// One message the owner received, with mp1 split in halves: for WM_CONTROL these are the control's
// id and its notification code, for WM_COMMAND the low half is the command.
struct Note {
    ULONG msg;
    USHORT id;   // mp1 low
    USHORT code; // mp1 high
};

// The static inside an inline function gives every source file that includes this header the same
// list, which ownerProc needs because it has no pointer to the fixture. SetUp empties it for each
// test.
inline std::vector<Note>& notes() {
    static std::vector<Note> n;
    return n;
}

// Set to make the owner destroy a pop-up menu in WM_MENUEND, as the note windows do.
inline bool& destroyMenuAtEnd() {
    static bool on = false;
    return on;
}

// The recorded messages return 0 without reaching WinDefWindowProc, so a WM_CLOSE is noted but has
// no default effect on the owner.
inline MRESULT ownerProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_MENUEND:
        if (destroyMenuAtEnd()) WinDestroyWindow(HWNDFROMMP(mp2));
        [[fallthrough]];
    case WM_CONTROL:
    case WM_COMMAND:
    case WM_SYSCOMMAND:
    case WM_CLOSE: notes().push_back({msg, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1)}); return 0;
    default: return WinDefWindowProc(h, msg, mp1, mp2);
    }
}

class ControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 0);
        ASSERT_NE(hmq, NULLHANDLE);
        ASSERT_TRUE(WinRegisterClass(hab, "Owner", ownerProc, 0, 4));
        owner = WinCreateWindow(HWND_DESKTOP, "Owner", "", 0, 0, 0, 400, 300, NULLHANDLE, HWND_TOP, 1,
                                nullptr, nullptr);
        ASSERT_NE(owner, NULLHANDLE);
        // Cleared only after the owner exists, so nothing recorded while it was being created
        // reaches a test.
        notes().clear();
        destroyMenuAtEnd() = false;
        WinTestResetHooks();
    }
    void TearDown() override {
        WinTestResetHooks();
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    }
    // HWND_BOTTOM puts each new control below its earlier siblings, so z-order follows creation
    // order. The owner window is both parent and owner and so gets the notifications.
    HWND control(PCSZ cls, ULONG style, ULONG id, PCSZ text = "", LONG cx = 200, LONG cy = 100) {
        return WinCreateWindow(owner, cls, text, style, 0, 0, cx, cy, owner, HWND_BOTTOM, id, nullptr,
                               nullptr);
    }
    // Empties the queue without waiting. Tests call it before reading notes(), since posted
    // messages such as WM_COMMAND reach ownerProc only when dispatched.
    void pump() {
        QMSG m;
        while (WinPeekMsg(hab, &m, NULLHANDLE, 0, 0, PM_REMOVE))
            WinDispatchMsg(hab, &m);
    }
    size_t count(ULONG msg, USHORT code) const {
        size_t n = 0;
        for (const Note& note : notes())
            n += note.msg == msg && note.code == code;
        return n;
    }
    std::vector<USHORT> commands(ULONG msg = WM_COMMAND) const {
        std::vector<USHORT> ids;
        for (const Note& note : notes())
            if (note.msg == msg) ids.push_back(note.id);
        return ids;
    }

    HAB hab = NULLHANDLE;
    HMQ hmq = NULLHANDLE;
    HWND owner = NULLHANDLE;
};
