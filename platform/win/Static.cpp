// WC_STATIC: text (SS_TEXT, aligned by its DT_ bits) and group boxes. They draw their own font and
// colour presentation parameters and take no input.
#include "platform/win/ControlState.h"
#include "platform/win/DialogKeys.h"

namespace win {
namespace {

MRESULT staticProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_PRESPARAMCHANGED: WinRefreshView(hwnd); return 0;
    case WM_CHAR:
        return passDialogKey(hwnd, KeyUser::Other, mp1, mp2) || WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_BUTTON1DOWN:
    case WM_BUTTON1UP:
    case WM_BUTTON1DBLCLK: return TRUE;
    default: return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

} // namespace

void registerStaticClass() {
    WinRegisterSystemClass(WC_STATIC, staticProc, 0, 0);
}

} // namespace win
