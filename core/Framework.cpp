/*
 * Ties window system handles to C++ objects that are set up by Init and torn down by Done. The
 * application's Init comes first, because registering a window class uses AnchorBlock. While a
 * window is being created, CreatingObject carries its object to CommonWindowProc, which stores it
 * in the window and from then on hands messages to that object's WindowProc.
 */
#include "core/Framework.h"

#include "core/WindowThread.h"
#include "platform/dos/Dos.h"
#include "platform/win/Menus.h"
#include "platform/win/Win.h"

HAB AnchorBlock = NULLHANDLE;
HMQ MessageQueue = NULLHANDLE;
WindowObject* CreatingObject = nullptr;
namespace {
constexpr USHORT SeparatorId = 0xFFFF;
}

ULONG ResourceId = InitialResourceId;
HMODULE ResourceModule = NULLHANDLE;
HWND ParentWindow = HWND_DESKTOP;

void DisposeObject(BaseObject* object) {
    if (!object) return;
    object->Done();
    delete object;
}

void ApplicationObject::Init() {
    ClaimWindowThread();
    AnchorBlock = WinInitialize(0);
    MessageQueue = WinCreateMsgQueue(AnchorBlock, 0);
    if (MessageQueue == NULLHANDLE) DosExit(EXIT_PROCESS, MQ_EXIT_CODE);
}

void ApplicationObject::Run() {
    QMSG msg{};
    // WinGetMsg returns FALSE for WM_QUIT, which ends the loop.
    while (WinGetMsg(AnchorBlock, &msg, NULLHANDLE, 0, 0))
        WinDispatchMsg(AnchorBlock, &msg);
}

void ApplicationObject::Done() {
    // The queue goes before the anchor block it was created with.
    WinDestroyMsgQueue(MessageQueue);
    WinTerminate(AnchorBlock);
    MessageQueue = NULLHANDLE;
    AnchorBlock = NULLHANDLE;
}

void WindowObject::Init(PCSZ title, PCSZ className, ULONG frameFlags) {
    ClassName = className;
    Title = title;
    // Must be set before WinCreateStdWindow, which sends the client its WM_CREATE before it
    // returns.
    CreatingObject = this;
    RegisterClass();
    FrameWindow = WinCreateStdWindow(ParentWindow, 0, &frameFlags, ClassName, Title, 0, ResourceModule,
                                     ResourceId, &ClientWindow);
    CreateWindow();
}

void WindowObject::Done() {
    // Destroying the frame destroys its client window as well.
    WinDestroyWindow(FrameWindow);
}

void WindowObject::RegisterClass() {
    WinRegisterClass(AnchorBlock, ClassName, CommonWindowProc, CS_SIZEREDRAW, 4);
}

MRESULT CommonWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    auto* object = static_cast<WindowObject*>(WinQueryWindowPtr(hwnd, QWL_USER));
    // Messages that come before WM_CREATE find no object and get the default handling.
    if (!object && msg == WM_CREATE) {
        object = CreatingObject;
        WinSetWindowPtr(hwnd, QWL_USER, object);
    }
    if (!object) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    return object->WindowProc(hwnd, msg, mp1, mp2);
}

void AddSystemMenuItem(USHORT id, PCSZ text, HWND client) {
    const HWND sysMenu = WinWindowFromID(WinQueryWindow(client, QW_PARENT), FID_SYSMENU);
    // The system menu's first item owns the submenu that holds the visible entries, so the new
    // item is inserted there, at the end.
    const USHORT ownerId = SHORT1FROMMR(WinSendMsg(sysMenu, MM_ITEMIDFROMPOSITION, 0, 0));
    MENUITEM owner{};
    WinSendMsg(sysMenu, MM_QUERYITEM, MPFROM2SHORT(ownerId, FALSE), MPFROMP(&owner));
    const bool separator = !text || !*text;
    MENUITEM item{};
    item.iPosition = MIT_END;
    item.afStyle = separator ? MIS_SEPARATOR : MIS_TEXT;
    // Separators share one id that no command uses, so that an item with any id stays findable.
    item.id = separator ? SeparatorId : id;
    WinSendMsg(owner.hwndSubMenu, MM_INSERTITEM, MPFROMP(&item), MPFROMP(separator ? "" : text));
}
