// Fuzzes what another program's drop carries, delivered as the toolkit delivers it: palette fonts
// and colours, file lists and plain text, dropped on a static text, an edit control and a client.
// Input: byte 0 chooses the payload kind (bits 0-1) and the keys held (bit 2 Ctrl, bit 3 Shift);
// byte 1 chooses the window; the rest is the payload. Whatever arrives, a presentation parameter
// that is set has the shape its kind needs.
#include "platform/palette/DropProtocol.h"
#include "platform/qt/Conversions.h"
#include "platform/qt/Fonts.h"
#include "platform/qt/View.h"
#include "platform/win/Controls.h"
#include "platform/win/Win.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// The windows are created once and reused for every input, so whatever an input sets on them has
// to be cleared before the next one.
HAB hab = NULLHANDLE;
HWND frame = NULLHANDLE, client = NULLHANDLE;
std::array<HWND, 3> targets{};

MRESULT clientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Handling Qt events can post window messages and the reverse, so the two queues are drained in
// turn. Three rounds keep the run bounded even if something keeps posting.
void pump() {
    QMSG qmsg;
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        while (WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE))
            WinDispatchMsg(hab, &qmsg);
    }
}

void setUpOnce() {
    hab = WinInitialize(0);
    WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "Client", clientProc, 0, 0);
    ULONG flags = FCF_TITLEBAR | FCF_SIZEBORDER;
    frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "Client", "Drop", 0, NULLHANDLE, 0, &client);
    WinSetWindowPos(frame, HWND_TOP, 100, 100, 300, 200, SWP_MOVE | SWP_SIZE);
    targets = {WinCreateWindow(client, WC_STATIC, "sample", WS_VISIBLE, 20, 20, 120, 60, client, HWND_TOP,
                               102, nullptr, nullptr),
               WinCreateWindow(client, WC_MLE, "text", WS_VISIBLE, 160, 20, 120, 60, client, HWND_TOP, 104,
                               nullptr, nullptr),
               client};
    WinShowWindow(frame, TRUE);
    pump();
    // drop uses the frame's view without checking it, so a missing one stops the run here.
    if (!pmqt::viewOf(frame)) std::abort();
}

QString mimeType(std::uint8_t kind) {
    // Only the two low bits count: 6 is binary 0110, giving kind 2, a file list, with Ctrl held.
    switch (kind & 3) {
    case 0: return QString::fromLatin1(palette::kFontMimeType);
    case 1: return QString::fromLatin1(palette::kColorMimeType);
    case 2: return QStringLiteral("text/uri-list");
    default: return QStringLiteral("text/plain");
    }
}

Qt::KeyboardModifiers keys(std::uint8_t kind) {
    Qt::KeyboardModifiers held;
    if (kind & 4) held |= Qt::ControlModifier;
    if (kind & 8) held |= Qt::ShiftModifier;
    return held;
}

void drop(HWND target, QMimeData& data, Qt::KeyboardModifiers held) {
    // The point is in the target's own coordinates. It goes to desktop coordinates, then to Qt's
    // screen, then into the frame's widget, because the events are sent to that widget and not to
    // the target.
    POINTL pt{30, 20};
    WinMapWindowPoints(target, HWND_DESKTOP, &pt, 1);
    QWidget* window = pmqt::viewOf(frame)->widget();
    const QPointF local = window->mapFromGlobal(pmqt::toScreen(pt.x, pt.y, 1, 1).topLeft());
    QDragEnterEvent enter(local.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, held);
    QApplication::sendEvent(window, &enter);
    // Sent whether or not the enter event was accepted, so the drop handler also meets payloads
    // that were turned down.
    QDropEvent dropped(local, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, held);
    QApplication::sendEvent(window, &dropped);
    pump();
}

std::string presParam(HWND hwnd, ULONG id) {
    char value[256];
    // Without QPF_NOINHERIT a value set on a parent would be returned as the window's own. A
    // parameter that is not set gives an empty string, and zero bytes inside a value are kept.
    const ULONG cb = WinQueryPresParam(hwnd, id, 0, nullptr, sizeof value, value, QPF_NOINHERIT);
    return std::string(value, cb);
}

void checkShapes(HWND hwnd) {
    const std::string font = presParam(hwnd, PP_FONTNAMESIZE);
    // The only zero byte must be the last one: "8.Helv" with its terminator has 7 bytes and the
    // zero at index 6. A second zero further inside aborts.
    if (!font.empty() && (font.back() != '\0' || font.find('\0') != font.size() - 1)) std::abort();
    for (ULONG id : {PP_BACKGROUNDCOLOR, PP_FOREGROUNDCOLOR}) {
        const std::string colour = presParam(hwnd, id);
        // A colour is stored as exactly three bytes.
        if (!colour.empty() && colour.size() != 3) std::abort();
    }
    // The result is not needed; the call makes the font code parse whatever was stored.
    pmqt::fontOfWindow(hwnd);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The static initialiser runs setUpOnce on the first call only, even when that first input is
    // too short to use.
    static const bool ready = (setUpOnce(), true);
    (void)ready;
    // The two control bytes are required, while an empty payload after them is a valid input.
    if (size < 2) return 0;
    // The remainder keeps the index in range: with three windows, 7 chooses index 1, the edit
    // control.
    const HWND target = targets[data[1] % targets.size()];
    for (ULONG id : {PP_FONTNAMESIZE, PP_BACKGROUNDCOLOR, PP_FOREGROUNDCOLOR})
        WinRemovePresParam(target, id);
    // Lives on the stack past drop, which sends its events directly and pumps before it returns,
    // so the events' pointer stays valid.
    QMimeData payload;
    payload.setData(mimeType(data[0]),
                    QByteArray(reinterpret_cast<const char*>(data + 2), static_cast<qsizetype>(size - 2)));
    drop(target, payload, keys(data[0]));
    checkShapes(target);
    return 0;
}
