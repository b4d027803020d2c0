// memoleaf-demo: two PM-style frames of the platform layer. Both move (title bar, or mouse button 2
// on the client), size (border), hide and maximise (buttons, system commands); the second starts
// with its title bar detached. F2 detaches or attaches a frame's title bar; a double click on a
// client shows both frames again. Typed keys are logged as WM_CHAR, with the number of the frame
// that got them, to stderr, or to the file named by MEMOLEAF_DEMO_LOG. Lines on standard input
// script it from another program:
//   move N X Y CX CY   WinSetWindowPos of frame N (1 or 2), called from the reader thread
//   focus N            WinSetFocus on the client of frame N, called from the reader thread
//   quit               ends the program
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/Pm.h"

namespace {

constexpr ULONG kToggleTitleBar = 1;
constexpr ULONG kFrameFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_HIDEMAX | FCF_TASKLIST;
constexpr ULONG kControls[] = {FID_TITLEBAR, FID_MINMAX, FID_SYSMENU};

HWND frames[2];
HWND detached[2][3]; // frame controls parked on HWND_OBJECT while a frame has no title bar
FILE* logFile = stderr;

int frameIndex(HWND frame) {
    return frame == frames[1] ? 1 : 0;
}

void toggleTitleBar(HWND frame) {
    const int i = frameIndex(frame);
    const bool attached = WinWindowFromID(frame, FID_TITLEBAR) != NULLHANDLE;
    for (int k = 0; k < 3; ++k) {
        if (attached) detached[i][k] = WinWindowFromID(frame, kControls[k]);
        WinSetParent(detached[i][k], attached ? HWND_OBJECT : frame, FALSE);
    }
    WinSendMsg(frame, WM_UPDATEFRAME, FCF_TITLEBAR | FCF_SYSMENU | FCF_HIDEMAX, 0);
}

void logChar(HWND frame, MPARAM mp1, MPARAM mp2) {
    if (SHORT1FROMMP(mp1) & KC_KEYUP) return;
    std::fprintf(logFile, "WM_CHAR frame=%d flags=0x%04x char=0x%04x vk=0x%04x\n", frameIndex(frame) + 1,
                 SHORT1FROMMP(mp1), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2));
    std::fflush(logFile);
}

MRESULT clientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    const HWND frame = WinQueryWindow(hwnd, QW_PARENT);
    switch (msg) {
    case WM_CHAR: logChar(frame, mp1, mp2); return TRUE;
    case WM_BUTTON2MOTIONSTART: WinPostMsg(frame, WM_TRACKFRAME, TF_MOVE, 0); return TRUE;
    case WM_BUTTON1DOWN: WinSetFocus(HWND_DESKTOP, hwnd); return TRUE;
    case WM_BUTTON1DBLCLK:
        for (HWND f : frames)
            WinShowWindow(f, TRUE);
        return TRUE;
    case WM_COMMAND:
        if (SHORT1FROMMP(mp1) == kToggleTitleBar) toggleTitleBar(frame);
        return 0;
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

HWND createFrame(HAB hab, PCSZ title, HACCEL accel, const BYTE (&bgr)[3], LONG x, LONG y) {
    ULONG flags = kFrameFlags;
    HWND client;
    const HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "DemoClient", title, 0, 0, 1, &client);
    WinSetAccelTable(hab, accel, frame);
    WinSetPresParam(client, PP_BACKGROUNDCOLOR, 3, bgr);
    WinSetWindowPos(frame, NULLHANDLE, x, y, 360, 240, SWP_MOVE | SWP_SIZE);
    return frame;
}

// Reads commands on its own thread, with its own queue, as the control server does.
void readCommands() {
    const HAB hab = WinInitialize(0);
    const HMQ hmq = WinCreateMsgQueue(hab, 0);
    std::string line;
    bool quit = false;
    while (!quit && std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string cmd;
        int n = 0;
        LONG x = 0, y = 0, cx = 0, cy = 0;
        in >> cmd;
        quit = cmd == "quit";
        if (cmd == "move" && in >> n >> x >> y >> cx >> cy && (n == 1 || n == 2))
            WinSetWindowPos(frames[n - 1], NULLHANDLE, x, y, cx, cy, SWP_MOVE | SWP_SIZE);
        if (cmd == "focus" && in >> n && (n == 1 || n == 2))
            WinSetFocus(HWND_DESKTOP, WinWindowFromID(frames[n - 1], FID_CLIENT));
    }
    // Only "quit" ends the program: started without input (from a script, in the background)
    // it keeps running until its frames are closed.
    if (quit) WinPostMsg(frames[0], WM_QUIT, 0, 0);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
}

} // namespace

int main() {
    if (const char* path = std::getenv("MEMOLEAF_DEMO_LOG"))
        if (FILE* f = std::fopen(path, "a")) logFile = f;
    const HAB hab = WinInitialize(0);
    const HMQ hmq = WinCreateMsgQueue(hab, 0);
    if (!hmq) return 254;
    WinRegisterClass(hab, "DemoClient", clientProc, CS_SIZEREDRAW, 4);
    const ACCEL keys[] = {{AF_VIRTUALKEY, VK_F2, kToggleTitleBar}};
    const HACCEL accel = WinCreateAccelTable(hab, keys, 1);
    frames[0] = createFrame(hab, "Memoleaf demo - Frame 1", accel, {0x99, 0xFF, 0xFF}, 120, 420);
    frames[1] = createFrame(hab, "Memoleaf demo - Frame 2", accel, {0xFF, 0xEE, 0xCC}, 560, 300);
    toggleTitleBar(frames[1]);
    for (HWND f : frames)
        WinShowWindow(f, TRUE);
    WinSetFocus(HWND_DESKTOP, frames[0]);
    std::thread reader(readCommands);
    reader.detach(); // blocked in a read of standard input until the program ends
    QMSG msg;
    while (WinGetMsg(hab, &msg, NULLHANDLE, 0, 0))
        WinDispatchMsg(hab, &msg);
    for (HWND f : frames)
        WinDestroyWindow(f);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    return 0;
}
