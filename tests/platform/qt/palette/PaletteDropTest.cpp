/*
 * Tests palette drops and the tray's window list within one process, against windows of the Win
 * calls that are shown through Qt widgets. The fixture builds a frame holding a static sample and
 * a read-only edit, sends hand-made Qt drag events to the frame's widget and then pumps both event
 * queues. Results are read back in two ways: from the presentation parameters stored on the
 * windows, and from messages that two window procedures record in file-level vectors. Those
 * vectors outlive a single test, so SetUp empties them once its own windows are up.
 */
#include "platform/palette/DropProtocol.h"
#include "platform/qt/Conversions.h"
#include "platform/qt/Tray.h"
#include "platform/qt/View.h"
#include "platform/win/Controls.h"
#include "platform/win/SwitchList.h"
#include "platform/win/Win.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<ULONG> presParamChanges; // mp1 of WM_PRESPARAMCHANGED at the sample
// Filled by clientProc with the window that gained the focus and the mp2 of that message.
std::vector<std::pair<HWND, MPARAM>> focusGains;
// The sample's procedure from before SetUp subclassed it. recordingStatic passes every message on
// to it, so the control keeps its normal behaviour while being watched.
PFNWP staticProc;

MRESULT recordingStatic(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_PRESPARAMCHANGED) presParamChanges.push_back(ULONGFROMMP(mp1));
    return staticProc(hwnd, msg, mp1, mp2);
}

// WM_SETFOCUS arrives for losing the focus as well as for gaining it; a nonzero low half of mp2
// marks the gain, so losses leave no entry. Both frames in these tests use this window class,
// which is why the handle is stored too.
MRESULT clientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_SETFOCUS && SHORT1FROMMP(mp2)) focusGains.emplace_back(hwnd, mp2);
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class Desktop : public testing::Test {
protected:
    void SetUp() override {
        hab_ = WinInitialize(0);
        hmq_ = WinCreateMsgQueue(hab_, 0);
        WinRegisterClass(hab_, "Client", clientProc, 0, 0);
        ULONG flags = FCF_TITLEBAR | FCF_SIZEBORDER | FCF_TASKLIST;
        frame_ =
            WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "Client", "Sample Frame", 0, NULLHANDLE, 0, &client_);
        WinSetWindowPos(frame_, HWND_TOP, 100, 100, 300, 200, SWP_MOVE | SWP_SIZE);
        sample_ = WinCreateWindow(client_, WC_STATIC, "sample", WS_VISIBLE, 20, 20, 120, 60, client_,
                                  HWND_TOP, 102, nullptr, nullptr);
        staticProc = WinSubclassWindow(sample_, recordingStatic);
        readOnlyEdit_ = WinCreateWindow(client_, WC_MLE, "text", WS_VISIBLE | MLS_READONLY, 160, 20, 120, 60,
                                        client_, HWND_TOP, 104, nullptr, nullptr);
        WinShowWindow(frame_, TRUE);
        pump();
        // Creating and showing the windows can itself send the recorded messages. Clearing after
        // the pump makes a test see just what it caused itself.
        presParamChanges.clear();
        focusGains.clear();
    }
    void TearDown() override {
        // The order matters: windows go before the message queue they depend on, and the queue
        // before the anchor block it was created from.
        WinDestroyWindow(frame_);
        WinDestroyMsgQueue(hmq_);
        WinTerminate(hab_);
    }
    // Handling a Qt event can post a window message and the other way round, so both queues are
    // drained in turn. Five rounds let such chains run out without risking an endless loop.
    void pump() {
        QMSG qmsg;
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
            while (WinPeekMsg(hab_, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE))
                WinDispatchMsg(hab_, &qmsg);
        }
    }
    // Drops the data on the middle of the sample as the toolkit delivers a drop from elsewhere.
    void dropOn(HWND target, QMimeData& data, Qt::KeyboardModifiers modifiers) {
        // Both drop targets are 120 by 60, so (60, 30) is the middle in the target's own
        // coordinates. The point then goes to desktop coordinates, to Qt's screen coordinates and
        // finally to those of the frame's widget.
        POINTL pt{60, 30};
        WinMapWindowPoints(target, HWND_DESKTOP, &pt, 1);
        QWidget* window = pmqt::viewOf(frame_)->widget();
        const QPointF local = window->mapFromGlobal(pmqt::toScreen(pt.x, pt.y, 1, 1).topLeft());
        // The drag enter comes first, as in a real drag. Both events go to the widget of the whole
        // frame, so the position alone tells which child window is meant.
        QDragEnterEvent enter(local.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, modifiers);
        QApplication::sendEvent(window, &enter);
        QDropEvent drop(local, Qt::CopyAction, &data, Qt::LeftButton, modifiers);
        QApplication::sendEvent(window, &drop);
        pump();
    }
    static std::string presParam(HWND hwnd, ULONG id) {
        char value[256];
        // QPF_NOINHERIT keeps a value set on a parent window from being reported as the child's
        // own. The returned length builds the string, so embedded zeros survive and a parameter
        // that is not set reads as "".
        const ULONG cb = WinQueryPresParam(hwnd, id, 0, nullptr, sizeof value, value, QPF_NOINHERIT);
        return std::string(value, cb);
    }

    HAB hab_{};
    HMQ hmq_{};
    HWND frame_{}, client_{}, sample_{}, readOnlyEdit_{};
};

TEST_F(Desktop, PaletteDropsSetThePresentationParameterOfTheWindowUnderThePointer) {
    struct Case {
        const char* name;
        const char* mimeType;
        std::string value;
        Qt::KeyboardModifiers modifiers;
        ULONG id; // 0: nothing may change
        std::string stored;
    };
    // The explicit length keeps the terminating NUL as data: ten characters and the NUL make 11
    // bytes. Without the length the string would end before the NUL and equal the rejected case
    // below.
    const std::string font("12.Courier\0", 11);
    const std::string colour("\x10\x20\x30", 3);
    const Case cases[] = {
        {"font", palette::kFontMimeType, font, Qt::NoModifier, PP_FONTNAMESIZE, font},
        {"colour: background", palette::kColorMimeType, colour, Qt::NoModifier, PP_BACKGROUNDCOLOR, colour},
        {"colour with Ctrl: text", palette::kColorMimeType, colour, Qt::ControlModifier, PP_FOREGROUNDCOLOR,
         colour},
        {"font without its NUL", palette::kFontMimeType, "12.Courier", Qt::NoModifier, 0, ""},
        {"font with bytes after the NUL", palette::kFontMimeType, std::string("8.Helv\0x\0", 9),
         Qt::NoModifier, 0, ""},
        {"colour of four bytes", palette::kColorMimeType, "\x01\x02\x03\x04", Qt::NoModifier, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Parameters left by the preceding case could satisfy or spoil the next one. The recorded
        // changes are cleared after the removal, as removing a parameter may be reported as a
        // change too.
        for (ULONG id : {PP_FONTNAMESIZE, PP_BACKGROUNDCOLOR, PP_FOREGROUNDCOLOR})
            WinRemovePresParam(sample_, id);
        presParamChanges.clear();
        QMimeData data;
        data.setData(QString::fromLatin1(c.mimeType),
                     QByteArray(c.value.data(), static_cast<qsizetype>(c.value.size())));
        dropOn(sample_, data, c.modifiers);
        if (c.id == 0) {
            EXPECT_TRUE(presParamChanges.empty());
            for (ULONG id : {PP_FONTNAMESIZE, PP_BACKGROUNDCOLOR, PP_FOREGROUNDCOLOR})
                EXPECT_EQ(presParam(sample_, id), "");
            continue;
        }
        EXPECT_EQ(presParam(sample_, c.id), c.stored);
        // Comparing the whole vector also catches a second notification or one for a different
        // parameter.
        EXPECT_EQ(presParamChanges, std::vector<ULONG>{c.id});
    }
}

TEST_F(Desktop, APaletteDropReachesAReadOnlyEditAndNotItsNeighbours) {
    QMimeData data;
    data.setData(QString::fromLatin1(palette::kColorMimeType), QByteArray("\x8C\xFF\xFF", 3));
    dropOn(readOnlyEdit_, data, Qt::NoModifier);
    // The expected bytes hold no zero, so the plain literal compares as exactly three bytes.
    EXPECT_EQ(presParam(readOnlyEdit_, PP_BACKGROUNDCOLOR), "\x8C\xFF\xFF");
    EXPECT_EQ(presParam(sample_, PP_BACKGROUNDCOLOR), "");
    EXPECT_EQ(presParam(client_, PP_BACKGROUNDCOLOR), "");
}

TEST_F(Desktop, TheWindowListOffersEveryTaskListFrameAndGivesItTheFocus) {
    HWND launcherClient = NULLHANDLE;
    ULONG flags = FCF_TASKLIST;
    const HWND launcher = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "Client", "Launcher & Co", 0,
                                             NULLHANDLE, 0, &launcherClient);
    QMenu* menu = pmqt::windowListMenu();
    ASSERT_NE(menu, nullptr);
    // Emitting the signal by hand runs whatever is connected to it without putting the menu on the
    // screen, so the actions are read as a user would find them.
    emit menu->aboutToShow();
    QStringList titles;
    for (QAction* action : menu->actions())
        titles.append(action->text());
    EXPECT_TRUE(titles.contains(QStringLiteral("Sample Frame")));
    EXPECT_TRUE(titles.contains(QStringLiteral("Launcher && Co"))) << "an ampersand is no mnemonic";
    EXPECT_TRUE(titles.contains(QStringLiteral("Font Palette")));
    EXPECT_TRUE(titles.contains(QStringLiteral("Color Palette")));

    for (QAction* action : menu->actions()) {
        if (action->text() == QStringLiteral("Launcher && Co")) action->trigger();
    }
    pump();
    // Exactly one gain is expected: SetUp cleared the earlier ones, and this frame was created
    // without being shown.
    ASSERT_EQ(focusGains.size(), 1u) << "the invisible launcher's client gets the focus";
    EXPECT_EQ(focusGains[0].first, launcherClient);
    EXPECT_FALSE(WinIsWindowVisible(launcher));
    WinDestroyWindow(launcher);
}

} // namespace
