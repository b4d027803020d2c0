// memoleaf-frames N [--edit] [--size WxH]: the platform layer's own floor for showing N notes.
// N standard frames (title bar, system menu, sizing border, hide and maximise buttons) at the
// stored notes' grid places, each shown before the message loop starts; with --edit every frame
// holds a word-wrapping edit control with a few lines over its client area, as a note does. No
// profile, no note logic: what is left is the layer's cost per window. SIGTERM ends it cleanly.
#include "platform/Pm.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pthread.h>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr ULONG kFrameFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_HIDEMAX;
constexpr LONG kDesktopWidth = 1920, kDesktopHeight = 1080;

struct Options {
    int count = 0;
    bool edit = false;
    LONG width = kDesktopWidth / 6, height = kDesktopHeight / 6;
};

// The same staggered grid as the stored notes of the benchmark.
void gridPlace(const Options& o, int index, LONG& left, LONG& top) {
    const int cols = 72, rows = 48;
    const LONG stepX = (kDesktopWidth - o.width - 20) / cols, stepY = (kDesktopHeight - o.height - 20) / rows;
    const int cell = index % (cols * rows), layer = (index / (cols * rows)) % 4;
    left = 10 + (cell % cols) * stepX + layer * 5;
    top = 10 + (cell / cols) * stepY + layer * 4;
}

bool parse(int argc, char** argv, Options& o) {
    if (argc < 2) return false;
    o.count = std::atoi(argv[1]);
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--edit") == 0)
            o.edit = true;
        else if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc)
            if (std::sscanf(argv[++i], "%dx%d", &o.width, &o.height) != 2 || o.width < 1 || o.height < 1)
                return false;
    }
    return o.count > 0;
}

MRESULT clientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void addEditControl(HWND frame, HWND client, int number) {
    SWP swp{};
    WinQueryWindowPos(client, &swp);
    const std::string text = "Note " + std::to_string(number) + "\n- a few lines\n- of text\n";
    const HWND edit = WinCreateWindow(frame, WC_MLE, text.c_str(), WS_VISIBLE, swp.x, swp.y, swp.cx, swp.cy,
                                      client, HWND_TOP, 100, nullptr, nullptr);
    WinSendMsg(edit, MLM_SETWRAP, MPFROMLONG(TRUE), 0);
    const BYTE back[3] = {0x99, 0xEE, 0xFF};
    WinSetPresParam(edit, PP_BACKGROUNDCOLOR, 3, back);
}

HWND createFrame(const Options& o, int index) {
    ULONG flags = kFrameFlags;
    HWND client = NULLHANDLE;
    const std::string title = "Note " + std::to_string(index + 1);
    const HWND frame =
        WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "FloorClient", title.c_str(), 0, 0, 0, &client);
    LONG left = 0, top = 0;
    gridPlace(o, index, left, top);
    WinSetWindowPos(frame, NULLHANDLE, left, kDesktopHeight - top - o.height, o.width, o.height,
                    SWP_MOVE | SWP_SIZE);
    if (o.edit) addEditControl(frame, client, index + 1);
    return frame;
}

// SIGTERM is blocked everywhere and taken here, on a thread with a queue of its own.
void quitOnSignal(HWND frame, sigset_t signals) {
    int sig = 0;
    sigwait(&signals, &sig);
    const HAB hab = WinInitialize(0);
    const HMQ hmq = WinCreateMsgQueue(hab, 0);
    WinPostMsg(frame, WM_QUIT, 0, 0);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parse(argc, argv, o)) {
        std::fprintf(stderr, "usage: %s N [--edit] [--size WxH]\n", argv[0]);
        return 2;
    }
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    const HAB hab = WinInitialize(0);
    const HMQ hmq = WinCreateMsgQueue(hab, 0);
    if (!hmq) return 1;
    WinRegisterClass(hab, "FloorClient", clientProc, CS_SIZEREDRAW, 0);
    std::vector<HWND> frames;
    frames.reserve(o.count);
    for (int i = 0; i < o.count; ++i)
        frames.push_back(createFrame(o, i));
    for (HWND f : frames)
        WinShowWindow(f, TRUE);
    std::thread(quitOnSignal, frames.front(), signals).detach();
    QMSG msg;
    while (WinGetMsg(hab, &msg, NULLHANDLE, 0, 0))
        WinDispatchMsg(hab, &msg);
    for (HWND f : frames)
        WinDestroyWindow(f);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    return 0;
}
