// The Qt adapter on the offscreen platform: real top-level windows only for shown frames, PM
// positions converted at the boundary, the frame drawn from its attached controls, and Qt input
// arriving as PM messages.
#include "tests/support/CalledFrom.h"
#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include "platform/qt/Conversions.h"
#include "platform/qt/Tray.h"
#include "platform/qt/View.h"
#include "platform/res/Module.h"
#include "platform/res/Res.h"
#include "platform/win/Frame.h"
#include "tests/win/MessageLog.h"

namespace {

// Each test starts with a frame that exists but is hidden, 300 by 160 at the PM position 100, 200,
// which counts from the lower left corner of the desktop. The expected Qt positions below are
// worked out from these numbers.
class AdapterTest : public WinTest {
protected:
    void SetUp() override {
        WinTest::SetUp();
        ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_HIDEMAX;
        frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "Recorded", "Note", 0, 0, 0, &client);
        WinSetWindowPos(frame, NULLHANDLE, 100, 200, 300, 160, SWP_MOVE | SWP_SIZE);
    }
    // Showing alone is not enough: the tests look at widgets after pump() has let the adapter
    // catch up.
    void show() {
        WinShowWindow(frame, TRUE);
        pump();
    }
    // Null until the frame has been shown, so pixel() may be called only after show().
    QWidget* frameWidget() { return pmqt::viewOf(frame) ? pmqt::viewOf(frame)->widget() : nullptr; }
    QColor pixel(QPoint p) { return frameWidget()->grab().toImage().pixelColor(p); }

    HWND frame = NULLHANDLE, client = NULLHANDLE;
};

TEST_F(AdapterTest, ShownFramesBecomeUndecoratedWindowsAtTheirPmPlace) {
    pump();
    EXPECT_EQ(pmqt::viewOf(frame), nullptr) << "a frame never shown has no widget";
    show();
    QWidget* w = frameWidget();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(w->windowFlags() & Qt::Tool) << "no FCF_TASKLIST: out of the taskbar";
    const QRect d = pmqt::desktopArea();
    // PM measures the lower edge from the bottom, Qt the upper edge from the top. On a desktop 600
    // high that starts at 0, the frame's top is at 600 - 200 - 160 = 240.
    EXPECT_EQ(w->geometry(), QRect(d.x() + 100, d.y() + d.height() - 200 - 160, 300, 160));
    ASSERT_NE(pmqt::viewOf(client), nullptr);
    const LONG b = FRAME_SIZEBORDER;
    EXPECT_EQ(pmqt::viewOf(client)->widget()->geometry(),
              QRect(b, b + TITLEBAR_HEIGHT, 300 - 2 * b, 160 - 2 * b - TITLEBAR_HEIGHT))
        << "the client lies below the title row, in Qt's top-down coordinates";

    // Without SWP_SIZE the zero size is ignored, so the height is still 160 in the check below.
    WinSetWindowPos(frame, NULLHANDLE, 10, 20, 0, 0, SWP_MOVE);
    pump();
    EXPECT_EQ(w->geometry().topLeft(), QPoint(d.x() + 10, d.y() + d.height() - 20 - 160));
    WinShowWindow(frame, FALSE);
    pump();
    EXPECT_FALSE(w->isVisible());
}

TEST_F(AdapterTest, DetachingTheTitleBarLeavesOnlyTheBorder) {
    // The focus makes the frame active, which the dark blue checked below depends on.
    WinSetFocus(HWND_DESKTOP, frame);
    show();
    // Left in the title bar, clear of its text.
    const QPoint inTitle(FRAME_SIZEBORDER + TITLEBAR_HEIGHT + 4, FRAME_SIZEBORDER + 3);
    EXPECT_EQ(pixel(inTitle), QColor(0, 0, 0x80)) << "the active title bar";
    // Giving the controls another parent detaches them without destroying them; WM_UPDATEFRAME
    // then has the frame arrange itself with what is left.
    for (ULONG id : {FID_TITLEBAR, FID_MINMAX, FID_SYSMENU})
        WinSetParent(WinWindowFromID(frame, id), HWND_OBJECT, FALSE);
    WinSendMsg(frame, WM_UPDATEFRAME, 0, 0);
    pump();
    EXPECT_EQ(pixel(inTitle), QColor(Qt::white)) << "the title row is gone: the client shows there";
    EXPECT_EQ(pmqt::viewOf(client)->widget()->geometry().top(), FRAME_SIZEBORDER)
        << "the client moved up into it";
}

TEST_F(AdapterTest, QtInputArrivesAsPmMessages) {
    const ACCEL keys[] = {{AF_VIRTUALKEY, VK_F2, 9}};
    WinSetAccelTable(hab, WinCreateAccelTable(hab, keys, 1), frame);
    show();
    WinSetFocus(HWND_DESKTOP, frame);
    // Other messages are kept out of the log, so its size of exactly two shows that F2 did not
    // arrive twice, as a command and as a character.
    MessageLog::instance().only({WM_CHAR, WM_COMMAND});
    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QApplication::sendEvent(frameWidget(), &a);
    QApplication::sendEvent(frameWidget(), &f2);
    pump();
    const auto& log = MessageLog::instance().entries();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].hwnd, client);
    EXPECT_EQ(log[0].msg, WM_CHAR);
    EXPECT_TRUE(SHORT1FROMMP(log[0].mp1) & KC_CHAR);
    EXPECT_EQ(SHORT1FROMMP(log[0].mp2), 'a');
    EXPECT_EQ(log[1].msg, WM_COMMAND) << "F2 was an accelerator and never reached the client as WM_CHAR";
    EXPECT_EQ(log[1].mp1, 9u);

    // A click on the hide button, at its place in the drawn title row.
    SWP mm{};
    WinQueryWindowPos(WinWindowFromID(frame, FID_MINMAX), &mm);
    // Turns the button's PM position into Qt's: with y 130 and height 20 in the frame of 160, the
    // middle is at 160 - 130 - 10 = 20 from the top.
    const QPointF at(mm.x + 2, 160 - mm.y - mm.cy / 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, frameWidget()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // On release the left button is no longer among those held, as Qt reports it for a real click.
    QMouseEvent release(QEvent::MouseButtonRelease, at, frameWidget()->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(frameWidget(), &press);
    QApplication::sendEvent(frameWidget(), &release);
    pump();
    EXPECT_FALSE(WinIsWindowVisible(frame));
}

TEST_F(AdapterTest, TrackFrameFromTheKeyboardMovesByHand) {
    show();
    // The send returns while the move is still going on, so the keys can be delivered afterwards
    // from here.
    WinSendMsg(frame, WM_TRACKFRAME, TF_MOVE, 0);
    for (int key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Up, Qt::Key_Return}) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(frameWidget(), &e);
    }
    pump();
    SWP swp{};
    WinQueryWindowPos(frame, &swp);
    // An arrow key moves the frame by 8: two to the right take x from 100 to 116, one up takes y
    // from 200 to 208. Return ends the move and keeps the place.
    EXPECT_EQ(swp.x, 116);
    EXPECT_EQ(swp.y, 208) << "up on the screen is up in PM";
}

// Every image of the frame's icon, pixel for pixel, at its own size.
void expectShowsIcon(const QIcon& shown, const IconTemplate& icon,
                     const std::source_location where = std::source_location::current()) {
    // Adds the caller's place to a failure, since this helper is used for both the window and the
    // menu.
    const CalledFrom trace(where);
    ASSERT_FALSE(shown.isNull());
    for (const IconImage& image : icon.images) {
        // Asks for each image at its own size and in the 32-bit format the template uses, so the
        // values can be compared directly.
        const QImage got =
            shown.pixmap(QSize(image.width, image.height)).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(got.size(), QSize(image.width, image.height));
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                ASSERT_EQ(got.pixel(x, y), image.argb[y * image.width + x])
                    << image.width << " pels, at " << x << "," << y;
    }
}

TEST_F(AdapterTest, FrameIconComesFromTheModuleGivenAndShowsOnTheWindow) {
    ULONG flags = FCF_TITLEBAR | FCF_ICON | FCF_TASKLIST;
    const HWND own =
        WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "Recorded", "Iconic", 0, NULLHANDLE, 11000, nullptr);
    const HPOINTER icon = WinQueryFrameIcon(own);
    ASSERT_NE(icon, NULLHANDLE) << "the program's own pointer 11000";
    const IconTemplate* t = ResPointerIcon(icon);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->images.size(), 2u) << "32 and 40 pels";
    WinShowWindow(own, TRUE);
    pump();
    expectShowsIcon(pmqt::viewOf(own)->widget()->windowIcon(), *t);
    QMenu* windowList = pmqt::windowListMenu();
    ASSERT_NE(windowList, nullptr);
    // The menu is not opened on screen, so its signal is sent by hand to have the entries brought
    // up to date before they are read.
    emit windowList->aboutToShow();
    const auto entries = windowList->actions();
    auto entry =
        std::find_if(entries.begin(), entries.end(), [](QAction* a) { return a->text() == "Iconic"; });
    ASSERT_NE(entry, entries.end());
    expectShowsIcon((*entry)->icon(), *t);

    // This library loads but has no icon 11000, so the frame must come up without one.
    const HMODULE library = WinLoadLibrary(hab, MEMOLEAF_NO_ICONS_LIBRARY);
    ASSERT_NE(library, NULLHANDLE);
    flags = FCF_TITLEBAR | FCF_ICON;
    const HWND bare =
        WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "Recorded", "Bare", 0, library, 11000, nullptr);
    ASSERT_NE(bare, NULLHANDLE) << "a missing icon does not stop the frame";
    EXPECT_EQ(WinQueryFrameIcon(bare), NULLHANDLE) << "no fallback to the program's own icon";
    WinShowWindow(bare, TRUE);
    pump();
    EXPECT_TRUE(pmqt::viewOf(bare)->widget()->windowIcon().isNull());
    WinDeleteLibrary(hab, library);

    WinDestroyWindow(own);
    // The template belongs to the icon, so the pointer t must not be used from here on.
    EXPECT_EQ(ResPointerIcon(icon), nullptr) << "the icon goes with its frame";
}

} // namespace
