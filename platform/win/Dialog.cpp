// Dialogs: a frame built from a DialogTemplate whose procedure is the dialog procedure, over the
// frame class procedure; WinProcessDlg runs a nested loop that serves every message of the thread
// until the dialog is dismissed.
#include <map>
#include <mutex>

#include "platform/res/Templates.h"
#include "platform/win/Backend.h"
#include "platform/win/ControlState.h"
#include "platform/win/DialogKeys.h"
#include "platform/win/Dialogs.h"
#include "platform/win/Frame.h"
#include "platform/win/TestHooksPrivate.h"

namespace win {
namespace {

// Private to the modal loop: runs the scripted answer of the dialog it is posted to.
constexpr ULONG WM_TESTANSWER = 0x0FF0;

struct DialogState {
    PFNWP frameProc = nullptr; // the frame class procedure under the dialog procedure
    USHORT templateId = 0;
    bool dismissed = false;
    bool modal = false;            // inside WinProcessDlg
    bool focusInside = false;      // held the focus when dismissed: it goes back to the owner
    HWND focusBefore = NULLHANDLE; // where the focus was when the dialog was made
    ULONG result = DID_ERROR;
};

std::mutex dialogsLock;
std::map<HWND, DialogState> dialogs;

DialogState* dialog(HWND hwnd) {
    std::lock_guard guard(dialogsLock);
    auto it = dialogs.find(hwnd);
    return it == dialogs.end() ? nullptr : &it->second;
}

LONG scaleX(SHORT units) {
    return units * dialogUnits().x / 4;
}
LONG scaleY(SHORT units) {
    return units * dialogUnits().y / 8;
}

void applyPresParams(HWND hwnd, const std::vector<PresParamTemplate>& params) {
    for (const PresParamTemplate& p : params)
        WinSetPresParam(hwnd, p.id, static_cast<ULONG>(p.value.size()), p.value.data());
}

void createItems(HWND frame, const DialogTemplate& t) {
    for (const DialogItemTemplate& item : t.items) {
        HWND control = WinCreateWindow(frame, item.className.c_str(), item.text.c_str(), item.style,
                                       scaleX(item.x), scaleY(item.y), scaleX(item.cx), scaleY(item.cy),
                                       frame, HWND_BOTTOM, item.id, nullptr, nullptr);
        if (control) applyPresParams(control, item.presParams);
    }
}

// Templates leave only a few units above their top control, fewer than a title bar takes at
// today's font sizes: the title bar row is added above the template's rectangle.
LONG titleRow(HWND frame) {
    for (ULONG id : {FID_TITLEBAR, FID_SYSMENU, FID_MINMAX})
        if (WinWindowFromID(frame, id)) return TITLEBAR_HEIGHT;
    return 0;
}

HWND createFrame(HWND parent, HWND owner, const DialogTemplate& t) {
    ULONG flags = t.frameFlags;
    HWND client = NULLHANDLE;
    // The template id becomes the dialog's window id.
    HWND frame = WinCreateStdWindow(parent, t.style & ~WS_VISIBLE, &flags, nullptr, t.title.c_str(), 0,
                                    NULLHANDLE, t.id, &client);
    if (!frame) return NULLHANDLE;
    WinSetOwner(frame, owner);
    WinSetWindowPos(frame, NULLHANDLE, scaleX(t.x), scaleY(t.y), scaleX(t.cx), scaleY(t.cy) + titleRow(frame),
                    SWP_MOVE | SWP_SIZE);
    applyPresParams(frame, t.presParams);
    return frame;
}

void dismissed(HWND hwnd) {
    // The loop may be waiting for a message; this one wakes it to see the dismissal.
    WinPostMsg(hwnd, WM_NULL, 0, 0);
}

// The top-level frame of the owner: what the user must not reach while a modal dialog runs.
HWND ownerFrame(HWND owner) {
    HWND w = owner;
    while (w && WinQueryWindow(w, QW_PARENT) != HWND_DESKTOP)
        w = WinQueryWindow(w, QW_PARENT);
    return w;
}

void runAnswer(HWND dlg, const TestDialogAnswer& answer) {
    if (answer.fill) answer.fill(dlg);
    if (dialog(dlg) && !dialog(dlg)->dismissed)
        WinSendMsg(dlg, WM_COMMAND, MPFROMSHORT(answer.command), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
}

bool holdsFocus(HWND dlg) {
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    return focus && (focus == dlg || WinIsChild(focus, dlg));
}

// The focus goes back to the control of the owner's window that had it before the dialog, so that
// typing goes on where it was; else to the owner.
void focusOwner(HWND dlg, HWND before) {
    HWND owner = WinQueryWindow(dlg, QW_OWNER);
    if (!owner || owner == HWND_DESKTOP || !WinIsWindow(NULLHANDLE, owner)) return;
    const bool backToBefore = before && before != dlg && WinIsWindow(NULLHANDLE, before) &&
                              !WinIsChild(before, dlg) && WinIsWindowVisible(before) &&
                              WinIsWindowEnabled(before) && ownerFrame(before) == ownerFrame(owner);
    WinSetFocus(HWND_DESKTOP, backToBefore ? before : owner);
}

std::string titleOf(HWND hwnd) {
    char buffer[256] = {};
    WinQueryWindowText(hwnd, sizeof buffer, buffer);
    return buffer;
}

ULONG modalLoop(HWND dlg, const std::optional<TestDialogAnswer>& answer) {
    if (answer) WinPostMsg(dlg, WM_TESTANSWER, 0, 0);
    QMSG msg{};
    while (dialog(dlg) && !dialog(dlg)->dismissed) {
        if (!WinGetMsg(NULLHANDLE, &msg, NULLHANDLE, 0, 0)) {
            // The program is ending: leave the quit for the outer loop.
            WinPostMsg(NULLHANDLE, WM_QUIT, msg.mp1, msg.mp2);
            return DID_CANCEL;
        }
        if (msg.hwnd == dlg && msg.msg == WM_TESTANSWER) {
            runAnswer(dlg, *answer);
            continue;
        }
        WinDispatchMsg(NULLHANDLE, &msg);
    }
    DialogState* d = dialog(dlg);
    return d ? d->result : DID_ERROR;
}

} // namespace

Point dialogUnits() {
    PelSize size{0, 0};
    if (Backend* toolkit = WinQueryBackend()) size = toolkit->systemCharSize();
    return {size.cx > 0 ? size.cx : 8, size.cy > 0 ? size.cy : 16};
}

MRESULT callFrameProc(HWND dlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
    DialogState* d = dialog(dlg);
    return d && d->frameProc ? d->frameProc(dlg, msg, mp1, mp2) : WinDefWindowProc(dlg, msg, mp1, mp2);
}

// Dialogs whose procedure kept WM_DESTROY from WinDefDlgProc.
void forgetDeadDialogs() {
    std::lock_guard guard(dialogsLock);
    std::erase_if(dialogs, [](const auto& entry) { return !WinIsWindow(NULLHANDLE, entry.first); });
}

void forgetDialog(HWND dlg) {
    std::lock_guard guard(dialogsLock);
    dialogs.erase(dlg);
}

} // namespace win

using namespace win;

HWND WinCreateDlg(HWND parent, HWND owner, PFNWP proc, const DialogTemplate& t, PVOID createParams) {
    forgetDeadDialogs();
    const HWND focusBefore = WinQueryFocus(HWND_DESKTOP);
    HWND frame = createFrame(parent, owner, t);
    if (!frame) return NULLHANDLE;
    {
        std::lock_guard guard(dialogsLock);
        dialogs[frame].templateId = t.id;
        dialogs[frame].focusBefore = focusBefore;
    }
    createItems(frame, t);
    PFNWP frameProc = WinSubclassWindow(frame, proc ? proc : WinDefDlgProc);
    dialog(frame)->frameProc = frameProc;
    HWND first = firstTabStop(frame);
    if (!WinSendMsg(frame, WM_INITDLG, first, MPFROMP(createParams)) && first)
        WinSetFocus(HWND_DESKTOP, first);
    if (t.style & WS_VISIBLE) WinShowWindow(frame, TRUE);
    return frame;
}

ULONG WinProcessDlg(HWND dlg) {
    DialogState* d = dialog(dlg);
    if (!d) return DID_ERROR;
    d->dismissed = false;
    d->modal = true;
    auto answer =
        scriptedDialog({"dialog", d->templateId, titleOf(dlg), "", WinQueryWindowULong(dlg, QWL_STYLE)});
    HWND owner = ownerFrame(WinQueryWindow(dlg, QW_OWNER));
    const bool ownerWasEnabled = owner && WinIsWindowEnabled(owner);
    if (ownerWasEnabled) WinEnableWindow(owner, FALSE);
    if (!answer) WinShowWindow(dlg, TRUE);
    ULONG result = modalLoop(dlg, answer);
    if (ownerWasEnabled && WinIsWindow(NULLHANDLE, owner)) WinEnableWindow(owner, TRUE);
    if (DialogState* after = dialog(dlg)) {
        after->modal = false;
        if (after->focusInside) focusOwner(dlg, after->focusBefore);
    }
    return result;
}

BOOL WinDismissDlg(HWND dlg, ULONG result) {
    DialogState* d = dialog(dlg);
    if (!d) return FALSE;
    d->dismissed = true;
    d->result = result;
    d->focusInside = holdsFocus(dlg);
    // A modal dialog's owner is still disabled here: WinProcessDlg gives it the focus back.
    if (d->focusInside && !d->modal) focusOwner(dlg, d->focusBefore);
    WinShowWindow(dlg, FALSE);
    dismissed(dlg);
    return TRUE;
}

MRESULT WinDefDlgProc(HWND dlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_INITDLG: return FALSE;
    case WM_COMMAND: WinDismissDlg(dlg, SHORT1FROMMP(mp1)); return 0;
    case WM_CLOSE:
        WinPostMsg(dlg, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        return 0;
    case WM_CHAR: return dialogKey(dlg, mp1, mp2) || callFrameProc(dlg, msg, mp1, mp2);
    case WM_DESTROY: {
        MRESULT r = callFrameProc(dlg, msg, mp1, mp2);
        forgetDialog(dlg);
        return r;
    }
    default: return callFrameProc(dlg, msg, mp1, mp2);
    }
}

ULONG WinQueryDlgItemText(HWND dlg, ULONG id, LONG cb, PSZ buffer) {
    HWND item = WinWindowFromID(dlg, id);
    if (!item) {
        if (buffer && cb > 0) buffer[0] = '\0';
        return 0;
    }
    return static_cast<ULONG>(WinQueryWindowText(item, cb, buffer));
}

BOOL WinSetDlgItemText(HWND dlg, ULONG id, PCSZ text) {
    HWND item = WinWindowFromID(dlg, id);
    return item && WinSetWindowText(item, text);
}

MRESULT WinSendDlgItemMsg(HWND dlg, ULONG id, ULONG msg, MPARAM mp1, MPARAM mp2) {
    HWND item = WinWindowFromID(dlg, id);
    return item ? WinSendMsg(item, msg, mp1, mp2) : 0;
}
