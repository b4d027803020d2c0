// A second process of the test user: reads a window handle from named shared memory and gives
// that window the focus and a posted message, as a second start of the note manager does.
// Usage: remote-window-client SHARED-NAME [UID]   (UID: act as that user first; needs root)
// Exit status: 0 when both calls succeeded, 1 when both failed, 2 for anything else.
#include "platform/dos/Dos.h"
#include "platform/win/Win.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    PVOID block = nullptr;
    if (DosGetNamedSharedMem(&block, argv[1], PAG_READ | PAG_WRITE) != NO_ERROR) return 2;
    HWND target = NULLHANDLE;
    std::memcpy(&target, block, sizeof target);
    if (argc > 2) {
        if (setgid(static_cast<gid_t>(std::atoi(argv[2]))) != 0 ||
            setuid(static_cast<uid_t>(std::atoi(argv[2]))) != 0)
            return 2;
    }
    const BOOL focused = WinSetFocus(HWND_DESKTOP, target);
    const BOOL posted = WinPostMsg(target, WM_USER + 77, MPFROMLONG(1234), MPFROMLONG(-5));
    if (focused && posted) return 0;
    return !focused && !posted ? 1 : 2;
}
