// Fuzzes the window sockets' requests as an endpoint serves them: a process of the same user may
// send any 32 bytes. Whatever a request posts is dispatched at once to windows of every kind the
// layer has; nothing may fault, and the answer is TRUE or FALSE.
#include "platform/Pm.h"
#include "platform/dos/UserObject.h"
#include "platform/win/RemoteWindows.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace {

constexpr std::size_t ProcessedPerRequest = 64;

HAB hab = NULLHANDLE;
std::array<HWND, 8> windows{};

MRESULT clientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void createWindows() {
    ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MINMAX | FCF_SIZEBORDER;
    HWND client = NULLHANDLE;
    const HWND frame =
        WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "FuzzClient", "Fuzz", 0, NULLHANDLE, 0, &client);
    WinSetWindowPos(frame, NULLHANDLE, 10, 10, 300, 200, SWP_MOVE | SWP_SIZE | SWP_SHOW);
    auto child = [client](PCSZ cls, ULONG style, USHORT id) {
        return WinCreateWindow(client, cls, "text", WS_VISIBLE | style, 5, 5, 100, 60, client, HWND_TOP, id,
                               nullptr, nullptr);
    };
    windows = {frame,
               client,
               child(WC_MLE, 0, 1),
               child(WC_LISTBOX, 0, 2),
               child(WC_BUTTON, BS_PUSHBUTTON, 3),
               child(WC_ENTRYFIELD, 0, 4),
               child(WC_STATIC, SS_TEXT, 5),
               WinWindowFromID(frame, FID_SYSMENU)};
}

void setUpOnce() {
    // Posts to handles that name no window here go to the user's other processes: keep them apart.
    static char runtime[] = "/tmp/window-socket-fuzz-XXXXXX";
    if (!mkdtemp(runtime)) std::abort();
    dos::useUserObjectDirectory(runtime);
    std::atexit([] { std::filesystem::remove_all(runtime); });
    hab = WinInitialize(0);
    WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "FuzzClient", clientProc, 0, 0);
}

// A message may have closed a window: the next request finds the full set again.
void ensureWindows() {
    for (HWND hwnd : windows) {
        if (hwnd && WinIsWindow(hab, hwnd)) continue;
        for (HWND old : windows)
            if (old && WinIsWindow(hab, old)) WinDestroyWindow(old);
        createWindows();
        return;
    }
}

void dispatchPosted() {
    QMSG qmsg{};
    for (std::size_t i = 0; i < ProcessedPerRequest && WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE);
         ++i)
        if (qmsg.msg != WM_QUIT) WinDispatchMsg(hab, &qmsg);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = (setUpOnce(), true);
    (void)ready;
    ensureWindows();
    std::uint8_t request[win::remote::RequestSize] = {};
    if (size > 0) std::memcpy(request, data, size < sizeof request ? size : sizeof request);
    // Handles differ from run to run: a handle of 1 to 8 names one of the windows above.
    std::uint32_t hwnd = 0;
    std::memcpy(&hwnd, request + 8, sizeof hwnd);
    if (hwnd >= 1 && hwnd <= windows.size()) std::memcpy(request + 8, &windows[hwnd - 1], sizeof hwnd);
    const std::uint32_t answer = win::remote::serve(request);
    if (answer > 1) std::abort();
    dispatchPosted();
    return 0;
}
