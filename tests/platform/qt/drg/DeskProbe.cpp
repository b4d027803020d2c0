// A program of the layer for the end-to-end tests: a frame with a list box holding "Note 12",
// whose line drags out as a file and which takes dropped text files, and a static sample for
// palette drops. It reports on stdout, one line each:
//   READY <list x> <list y> <sample x> <sample y>   (X screen points at their middles)
//   PRESPARAM <id> <hex bytes>                      (a presentation parameter set on the sample)
//   DRAGGED <target 0|1>                            (DrgDrag returned)
//   END <item id> <flags> <operation>               (DM_ENDCONVERSATION of the drag out)
//   DROP <container>|<source>|<operation>|<text>    (a drop was processed)
//   MENU|<entry>|...                                (the Window List menu opens)
// Usage: desk-probe DIRECTORY   (the folder the dragged file is written to)
#include "platform/drg/Drg.h"
#include "platform/qt/Tray.h"
#include "platform/win/Controls.h"
#include "platform/win/Win.h"

#include <QAction>
#include <QMenu>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The program serves as source and target of drags and prints what happens for a test to read.
// Subclass procedures on the list box and the static control catch the drag and parameter messages
// and pass most of them on to the original procedures. A drag out runs from beginDrag() to
// endConversation(), with dragOut holding its data in between; a drop coming in goes through
// dragOver(), a posted message and processDrop(). main() creates the windows, prints their
// positions and serves the queue until it ends.
constexpr ULONG WMU_DROPPED = WM_USER + 1007;
std::string directory;
// Not null while a drag out is pending. It is freed and cleared when no target took the drag or
// when the target ends the conversation, and dragOver() refuses drops as long as it is set.
PDRAGINFO dragOut;
PFNWP listProc, staticProc;

void report(const std::string& line) {
    std::printf("%s\n", line.c_str());
    // Output to a pipe is buffered in blocks, so without the flush a waiting reader would not see
    // the line yet.
    std::fflush(stdout);
}

std::string queryName(HSTR hstr) {
    char name[256];
    DrgQueryStrName(hstr, sizeof name, name);
    return name;
}

void beginDrag(HWND list) {
    // The file is written before the drag starts, so a target can read it as soon as it gets the
    // names.
    std::ofstream(directory + "/Note 12") << "text of note twelve";
    dragOut = DrgAllocDraginfo(1);
    DRAGITEM item{};
    item.hwndItem = list;
    item.ulItemID = 1;
    item.hstrType = DrgAddStrHandle(DRT_TEXT);
    item.hstrRMF = DrgAddStrHandle("<DRM_OS2FILE,DRF_OEMTEXT>");
    item.hstrContainerName = DrgAddStrHandle((directory + "/").c_str());
    item.hstrSourceName = DrgAddStrHandle("Note 12");
    item.hstrTargetName = DrgAddStrHandle("Note 12");
    item.fsSupportedOps = DO_COPYABLE | DO_MOVEABLE;
    DrgSetDragitem(dragOut, &item, sizeof item, 0);
    DRAGIMAGE image{sizeof(DRAGIMAGE), 0, NULLHANDLE, {0, 0}, DRG_ICON, 0, 0};
    // endConversation() may free the data and clear dragOut while DrgDrag is still running, so the
    // call gets its own copy of the pointer. For the same reason dragOut is tested again
    // afterwards: cleaning up here is for a drag without a target whose data is still held.
    PDRAGINFO info = dragOut;
    const HWND target = DrgDrag(list, info, &image, 1, VK_ENDDRAG, nullptr);
    report("DRAGGED " + std::to_string(target != NULLHANDLE));
    if (!target && dragOut) {
        DrgDeleteDraginfoStrHandles(dragOut);
        DrgFreeDraginfo(dragOut);
        dragOut = nullptr;
    }
}

void endConversation(MPARAM mp1, MPARAM mp2) {
    if (!dragOut) return;
    report("END " + std::to_string(ULONGFROMMP(mp1)) + " " + std::to_string(ULONGFROMMP(mp2)) + " " +
           std::to_string(dragOut->usOperation));
    DrgDeleteDraginfoStrHandles(dragOut);
    DrgFreeDraginfo(dragOut);
    dragOut = nullptr;
}

MRESULT dragOver(PDRAGINFO info) {
    // The order matters: access to the data is obtained before its items are counted. The
    // program's own drag, or more than one item, is refused.
    if (dragOut || !DrgAccessDraginfo(info) || DrgQueryDragitemCount(info) != 1)
        return MRFROM2SHORT(DOR_NODROP, 0);
    if (!DrgVerifyTrueType(DrgQueryDragitemPtr(info, 0), DRT_TEXT)) return MRFROM2SHORT(DOR_NODROP, 0);
    return MRFROM2SHORT(DOR_DROP, DO_COPY);
}

void processDrop(PDRAGINFO info) {
    DrgAccessDraginfo(info);
    const DRAGITEM* item = DrgQueryDragitemPtr(info, 0);
    std::string container = queryName(item->hstrContainerName);
    const std::string source = queryName(item->hstrSourceName);
    // The folder may come with or without a final slash; "/tmp/a" becomes "/tmp/a/" so that the
    // file name can be appended.
    if (container.empty() || container.back() != '/') container.push_back('/');
    std::ifstream in(container + source);
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    report("DROP " + container + "|" + source + "|" + std::to_string(info->usOperation) + "|" + text);
    // The source is answered before the data is freed, because item points into it.
    DrgSendTransferMsg(item->hwndItem, DM_ENDCONVERSATION, MPFROMULONG(item->ulItemID),
                       MPFROMULONG(DMFL_TARGETSUCCESSFUL));
    DrgFreeDraginfo(info);
}

MRESULT listSubclass(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_BEGINDRAG: beginDrag(hwnd); break;
    case DM_ENDCONVERSATION: endConversation(mp1, mp2); break;
    case DM_DRAGOVER: return dragOver(static_cast<PDRAGINFO>(PVOIDFROMMP(mp1)));
    // Posting lets the drop message return before the file is read and the source answered. The
    // pointer travels along in mp1, and processDrop() frees it.
    case DM_DROP: WinPostMsg(hwnd, WMU_DROPPED, mp1, mp2); break;
    case WMU_DROPPED: processDrop(static_cast<PDRAGINFO>(PVOIDFROMMP(mp1))); return 0;
    default: break;
    }
    return listProc(hwnd, msg, mp1, mp2);
}

MRESULT staticSubclass(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_PRESPARAMCHANGED) {
        unsigned char value[256];
        const ULONG cb =
            WinQueryPresParam(hwnd, ULONGFROMMP(mp1), 0, nullptr, sizeof value, value, QPF_NOINHERIT);
        std::ostringstream hex;
        // Writes the two halves of each byte separately to keep leading zeros: 0x0A gives "0a",
        // where printing the whole number would give "a".
        for (ULONG i = 0; i < cb; ++i)
            hex << std::hex << (value[i] >> 4) << (value[i] & 15);
        report("PRESPARAM " + std::to_string(ULONGFROMMP(mp1)) + " " + hex.str());
    }
    return staticProc(hwnd, msg, mp1, mp2);
}

POINTL screenMiddle(HWND hwnd) {
    SWP swp{}, desktop{};
    WinQueryWindowPos(hwnd, &swp);
    WinQueryWindowPos(HWND_DESKTOP, &desktop);
    POINTL pt{swp.cx / 2, swp.cy / 2};
    WinMapWindowPoints(hwnd, HWND_DESKTOP, &pt, 1);
    // Window coordinates count up from the bottom and X counts down from the top. On a desktop
    // 1080 high, y 0 becomes 1079 and y 1079 becomes 0.
    return {pt.x, desktop.cy - 1 - pt.y};
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    directory = argv[1];
    const HAB hab = WinInitialize(0);
    const HMQ hmq = WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "ProbeClient", WinDefWindowProc, 0, 0);
    ULONG flags = FCF_TITLEBAR | FCF_SIZEBORDER | FCF_TASKLIST;
    HWND client = NULLHANDLE;
    const HWND frame =
        WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "ProbeClient", "Desk Probe", 0, NULLHANDLE, 0, &client);
    WinSetWindowPos(frame, HWND_TOP, 700, 300, 400, 300, SWP_MOVE | SWP_SIZE);
    const HWND list = WinCreateWindow(client, WC_LISTBOX, "", WS_VISIBLE, 10, 110, 180, 150, client, HWND_TOP,
                                      1, nullptr, nullptr);
    const HWND sample = WinCreateWindow(client, WC_STATIC, "Drop a font or colour here", WS_VISIBLE, 200, 110,
                                        180, 150, client, HWND_TOP, 2, nullptr, nullptr);
    WinSendMsg(list, LM_INSERTITEM, MPFROMLONG(LIT_END), MPFROMP("Note 12"));
    listProc = WinSubclassWindow(list, listSubclass);
    staticProc = WinSubclassWindow(sample, staticSubclass);
    WinShowWindow(frame, TRUE);
    WinSetFocus(HWND_DESKTOP, list);
    const POINTL l = screenMiddle(list), s = screenMiddle(sample);
    report("READY " + std::to_string(l.x) + " " + std::to_string(l.y) + " " + std::to_string(s.x) + " " +
           std::to_string(s.y));
    QMenu* windowList = pmqt::windowListMenu();
    // The entries are read each time the menu is about to open, so the line shows its content at
    // that moment.
    QObject::connect(windowList, &QMenu::aboutToShow, [windowList] {
        std::string entries;
        for (const QAction* action : windowList->actions())
            if (!action->isSeparator()) entries += "|" + action->text().toStdString();
        report("MENU" + entries);
    });
    QMSG qmsg;
    while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0))
        WinDispatchMsg(hab, &qmsg);
    WinDestroyWindow(frame);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    return 0;
}
