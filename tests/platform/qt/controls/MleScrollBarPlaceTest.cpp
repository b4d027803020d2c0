// The edit control's scroll bar on a live X display. The view paints it itself while no editor is
// built; what the screen shows must be what the view paints on its own, with the bar at the view's
// right edge from its top to its bottom, wherever the view lies in its window and whatever
// happened to the note or the windows around it.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <functional>
#include <string>
#include <unistd.h>

#include "platform/qt/ControlViews.h"
#include "platform/qt/View.h"
#include "tests/controls/ControlFixture.h"

namespace {

class ScrollBarPlace : public ControlTest {
protected:
    HWND note(const char* title, LONG x, LONG y, HWND* clientOut) {
        ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER;
        const HWND f =
            WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "Owner", title, 0, NULLHANDLE, 0, clientOut);
        WinSetWindowPos(f, NULLHANDLE, x, y, 320, 220, SWP_MOVE | SWP_SIZE);
        return f;
    }
    // Lets the window manager and the X server catch up.
    void settle() {
        for (int i = 0; i < 40; ++i) {
            pump();
            usleep(10000);
        }
    }
    static QImage onScreen(QWidget* w) {
        const QPoint at = w->mapToGlobal(QPoint(0, 0));
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, at.x(), at.y(), w->width(), w->height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    }
    static QImage painted(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }
    static long differing(const QImage& a, const QImage& b) {
        if (a.size() != b.size()) return a.width() * a.height();
        long n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                n += a.pixel(x, y) != b.pixel(x, y);
        return n;
    }
};

TEST_F(ScrollBarPlace, TheScreenShowsTheBarWhereTheViewPaintsIt) {
    HWND client = NULLHANDLE, otherClient = NULLHANDLE;
    const HWND frame = note("Note 1", 100, 100, &client);
    // The focus stays here, so that the edit control is shown and not edited.
    const HWND sink = WinCreateWindow(frame, WC_ENTRYFIELD, "", WS_VISIBLE, 4, 170, 100, 12, client, HWND_TOP,
                                      99, nullptr, nullptr);
    // Well below the window's top, so that a bar put off by the view's place in it shows.
    const HWND edit = WinCreateWindow(frame, WC_MLE, "", WS_VISIBLE | MLS_VSCROLL, 4, 4, 300, 150, client,
                                      HWND_TOP, 100, nullptr, nullptr);
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "line " + std::to_string(i) + "\n";
    WinSendMsg(edit, MLM_SETIMPORTEXPORT, MPFROMP(text.data()), MPFROMLONG(static_cast<LONG>(text.size())));
    IPT at = 0;
    WinSendMsg(edit, MLM_IMPORT, MPFROMP(&at), MPFROMLONG(static_cast<LONG>(text.size())));
    WinShowWindow(frame, TRUE);
    const HWND other = note("Note 2", 600, 100, &otherClient);
    WinShowWindow(other, TRUE);
    WinSetFocus(HWND_DESKTOP, sink);
    settle();
    ASSERT_EQ(pmqt::mleEditor(edit), nullptr) << "shown and not edited: the view paints the bar";
    QWidget* view = pmqt::viewOf(edit)->widget();
    ASSERT_GT(view->mapTo(view->window(), QPoint(0, 0)).y(), 20);

    struct Step {
        const char* what;
        std::function<void()> act;
    };
    const Step steps[] = {
        {"first shown", [] {}},
        {"another note maximised and restored",
         [&] {
             WinSetWindowPos(other, NULLHANDLE, 0, 0, 0, 0, SWP_MAXIMIZE);
             settle();
             WinSetWindowPos(other, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE);
         }},
        {"moved", [&] { WinSetWindowPos(frame, NULLHANDLE, 140, 160, 0, 0, SWP_MOVE); }},
        {"part of the view repainted",
         [&] {
             RECTL part{150, 40, 300, 110};
             WinInvalidateRect(edit, &part, FALSE);
         }},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act();
        settle();
        ASSERT_EQ(pmqt::mleEditor(edit), nullptr);
        EXPECT_EQ(differing(onScreen(view), painted(view)), 0) << "pixels of the view differ on the screen";
    }
}

} // namespace
