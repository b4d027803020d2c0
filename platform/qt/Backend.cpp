// The Qt adapter behind the window core: Qt's event processing runs inside WinGetMsg on the
// window thread, a post from any thread wakes it through one custom event, and the top-level
// views mirror the model's shown windows.
#include <QApplication>
#include <QChar>
#include <QClipboard>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QThread>
#include <QWindow>
#include <atomic>
#include <mutex>
#include <unistd.h>
#include <utility>
#include <vector>

#include "platform/dos/Dos.h"
#include "platform/qt/Choosers.h"
#include "platform/qt/ControlViews.h"
#include "platform/qt/Conversions.h"
#include "platform/qt/DesktopServices.h"
#include "platform/qt/QtPrivate.h"
#include "platform/qt/Toolkit.h"
#include "platform/win/Backend.h"

namespace pmqt {

namespace {

// Shows in one round. The toolkit searches its whole queue of events for each exposure it takes,
// and a round's events are all queued when it ends: the cost of a round grows with the square of
// its size, where more rounds cost little each.
constexpr size_t kShowsPerRound = 250;

const QEvent::Type kWake = static_cast<QEvent::Type>(QEvent::User + 0x4D4C);

class Waker final : public QObject {
public:
    std::atomic<bool> pending{false};

protected:
    bool event(QEvent* e) override {
        if (e->type() != kWake) return QObject::event(e);
        pending = false;
        return true;
    }
};

class QtBackend final : public Backend {
public:
    // Reached only at process exit without detach (the toolkit may have ended the process from
    // inside an event): the toolkit may be half gone, so its objects are left to the system.
    ~QtBackend() override {
        for (auto& [h, t] : tops_)
            (void)t.release();
        (void)waker_.release();
        (void)app_.release();
    }

    void attach() override {
        if (!QApplication::instance()) {
            // The layer places and sizes windows in the X server's pels. Scaled by the toolkit (it
            // scales by a quarter at 120 dpi), every view would be drawn larger than the window the
            // model gave it; unscaled, a larger desktop font makes larger fonts, and the dialogs,
            // laid out in units of the font, grow with it.
            if (!qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING"))
                qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
            static int argc = 1;
            static char name[] = "memoleaf";
            static char* argv[] = {name, nullptr};
            app_ = std::make_unique<QApplication>(argc, argv);
        }
        QApplication::setQuitOnLastWindowClosed(false);
        waker_ = std::make_unique<Waker>();
        readDesktop();
        scrollBarWidth_ = QScrollBar(Qt::Vertical).sizeHint().width();
        pmqt::installDesktopServices();
        if (QScreen* s = QGuiApplication::primaryScreen()) {
            QObject::connect(s, &QScreen::virtualGeometryChanged, waker_.get(), [this] { readDesktop(); });
            // The toolkit follows the window manager's work area (its panels come and go).
            QObject::connect(s, &QScreen::availableGeometryChanged, waker_.get(), [this] { readDesktop(); });
        }
        QObject::connect(qApp, &QGuiApplication::focusWindowChanged, waker_.get(),
                         [this](QWindow* w) { focusWindowChanged(w); });
        static const bool exitHooked = DosExitList(EXLST_ADD, leaveTheDisplayAtExit) == NO_ERROR;
        (void)exitHooked;
    }

    void detach() override {
        tops_.clear();
        waker_.reset();
        app_.reset();
    }

    void wake() override {
        if (!waker_ || waker_->pending.exchange(true)) return;
        QCoreApplication::postEvent(waker_.get(), std::make_unique<QEvent>(kWake).release());
    }

    void processEvents(bool wait) override {
        const bool more = showPending();
        QCoreApplication::processEvents(wait && !more ? QEventLoop::WaitForMoreEvents
                                                      : QEventLoop::AllEvents);
        // Our loop is not Qt's exec(), so objects released with deleteLater (pop-up menus, views)
        // would otherwise wait for an event loop that never starts.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void sync(HWND top) override {
        auto it = tops_.find(top);
        if (!WinIsWindow(NULLHANDLE, top) || WinQueryWindow(top, QW_PARENT) != HWND_DESKTOP) {
            if (it != tops_.end()) tops_.erase(it);
            return;
        }
        if (it == tops_.end()) {
            // Widgets exist only for windows that have been shown.
            if (!WinIsWindowVisible(top)) return;
            it = tops_.emplace(top, std::make_unique<TopLevelView>(top)).first;
        }
        it->second->sync();
        showsPending_ = showsPending_ || it->second->showPending();
    }

    void refresh(HWND hwnd) override {
        if (TopLevelView* t = topOf(hwnd)) t->refreshWindow(hwnd);
    }

    void destroyed(HWND hwnd) override {
        if (tops_.erase(hwnd)) return;
        // Most windows going have no view of their own, or lost it with their top-level view.
        if (!viewOf(hwnd)) return;
        for (auto& [h, t] : tops_)
            t->forget(hwnd);
    }

    bool trackFrame(HWND frame, USHORT flags) override {
        auto it = tops_.find(frame);
        return it != tops_.end() && it->second->track(flags);
    }

    void focusChanged(HWND hwnd) override {
        if (TopLevelView* t = topOf(hwnd)) t->focusTo(hwnd);
    }

    LONG desktopWidth() override { return desktopWidth_; }
    LONG desktopHeight() override { return desktopHeight_; }
    LONG scrollBarWidth() override { return scrollBarWidth_; }
    RECTL workArea() override {
        std::lock_guard guard(workAreaLock_);
        return workArea_;
    }
    char32_t foldCase(char32_t c) override { return QChar::toCaseFolded(c); }

    POINTL pointerPos() override {
        if (gettid() != getpid() || !waker_) return POINTL{0, 0};
        const QRect d = desktopArea();
        const QPoint p = QCursor::pos();
        return POINTL{p.x() - d.x(), d.height() - 1 - (p.y() - d.y())};
    }

    PelSize systemCharSize() override { return pmqt::systemCharSize(); }
    LONG listItemHeight(HWND box) override { return pmqt::listItemHeight(box); }

    bool openChooser(HWND owner, Chooser kind, const std::string& title, const std::string& initial,
                     ChooserDone done) override {
        return pmqt::openChooser(owner, kind, title, initial, std::move(done));
    }
    void closeChooser() override { pmqt::closeChooser(); }
    bool keyHeld(USHORT vk) override { return pmqt::keyHeld(vk); }

    bool showPopupMenu(HWND menu, POINTL desktop, LONG idItem, ULONG options) override {
        return pmqt::showPopupMenu(menu, desktop, idItem, options);
    }
    bool chooseInPopupMenu(HWND menu, USHORT id) override { return pmqt::chooseInPopupMenu(menu, id); }
    void destroyPopupMenu(HWND menu) override { pmqt::destroyPopupMenu(menu); }

    bool typeText(HWND hwnd, std::string_view text) override {
        return testInput_.type && testInput_.type(hwnd, text);
    }
    bool pasteText(HWND hwnd, std::string_view text) override {
        return testInput_.paste && testInput_.paste(hwnd, text);
    }
    void installTestInput(pmqt::TestInput input) { testInput_ = input; }

private:
    // Shows the views waiting for it, at most kShowsPerRound (the toolkit looks through all its
    // queued events for each exposure it takes). A window manager puts each window it maps on
    // top: they go bottom of the model's stacking first. On a bare X server they go top first,
    // each right below the last one on the screen above it. TRUE when more wait.
    bool showPending() {
        if (!showsPending_) return false;
        std::vector<HWND> shown;
        bool more = false;
        const TopLevelView* above = nullptr;
        const HWND active = WinQueryActiveWindow(HWND_DESKTOP);
        TopLevelView* activeShown = nullptr;
        const bool topFirst = X11Placement::bareServer();
        for (HWND h = WinQueryWindow(HWND_DESKTOP, topFirst ? QW_TOP : QW_BOTTOM); h && !more;
             h = WinQueryWindow(h, topFirst ? QW_NEXT : QW_PREV)) {
            auto it = tops_.find(h);
            if (it == tops_.end()) continue;
            TopLevelView* view = it->second.get();
            if (view->showPending()) {
                more = shown.size() == kShowsPerRound;
                if (more) break;
                view->showNow(topFirst ? above : nullptr);
                shown.push_back(h);
                if (h == active) activeShown = view;
            }
            if (view->onScreen()) above = view;
        }
        showsPending_ = more;
        if (more)
            holdPaints(shown, active);
        else
            paintHeld();
        // The model may have given a frame the focus while it was still hidden; a window shown
        // after it must not take that away.
        if (activeShown && activeShown->onScreen()) activeShown->focusTo(WinQueryFocus(HWND_DESKTOP));
        return more;
    }

    // Windows shown together are all mapped before any is painted, also over several rounds:
    // painting costs more than mapping, and the last window would wait for every one before it.
    // The active window is painted at once, the one the user looks at.
    void holdPaints(const std::vector<HWND>& shown, HWND active) {
        for (HWND h : shown) {
            TopLevelView* t = tops_.at(h).get();
            if (h == active || !t->onScreen() || !t->updatesEnabled()) continue;
            t->setUpdatesEnabled(false);
            unpainted_.push_back(h);
        }
    }

    // The toolkit dropped the exposures that came while updates were off, and an update now does
    // not bring them back: the windows are painted here.
    void paintHeld() {
        for (HWND h : unpainted_) {
            if (auto it = tops_.find(h); it != tops_.end()) {
                it->second->setUpdatesEnabled(true);
                it->second->repaint();
            }
        }
        unpainted_.clear();
    }

    // A process may end with its windows still up. Text the user copied must outlive the
    // process, and the toolkit hands the clipboard to the desktop's clipboard manager only when
    // it is taken down: then it is. Otherwise the windows go on X alone. Either way they go
    // bottom first: left to the display to close with the connection, they go in no order, and
    // thousands of them keep the display busy for seconds after the process is gone.
    static void leaveTheDisplayAtExit(ULONG) {
        QtBackend& self = static_cast<QtBackend&>(qtBackend());
        if (!self.app_ || QThread::currentThread() != self.app_->thread()) return;
        const std::vector<std::pair<HWND, WId>> order = self.nativeTopsBottomFirst();
        const QClipboard* clipboard = QGuiApplication::clipboard();
        if (clipboard->ownsClipboard() || clipboard->ownsSelection()) {
            for (const auto& [h, w] : order)
                self.tops_.erase(h);
            self.detach();
            return;
        }
        std::vector<WId> windows;
        for (const auto& [h, w] : order)
            windows.push_back(w);
        X11Placement::destroyNatively(windows);
    }

    // The views that have a native window with it, in the server's stacking, bottom first.
    std::vector<std::pair<HWND, WId>> nativeTopsBottomFirst() const {
        std::map<WId, HWND> byWindow;
        std::vector<WId> windows;
        for (const auto& [h, t] : tops_) {
            if (const WId w = t->internalWinId()) {
                byWindow.emplace(w, h);
                windows.push_back(w);
            }
        }
        std::vector<std::pair<HWND, WId>> order;
        for (WId w : X11Placement::bottomFirst(windows))
            order.emplace_back(byWindow.at(w), w);
        return order;
    }

    TopLevelView* topOf(HWND hwnd) {
        auto it = tops_.find(topLevelWindowOf(hwnd));
        return it == tops_.end() ? nullptr : it->second.get();
    }

    void readDesktop() {
        const QRect d = desktopArea();
        desktopWidth_ = d.width();
        desktopHeight_ = d.height();
        const QScreen* s = QGuiApplication::primaryScreen();
        const QRect free = s ? s->availableVirtualGeometry() : d;
        LONG x, y, cx, cy;
        fromScreen(free, x, y, cx, cy);
        std::lock_guard guard(workAreaLock_);
        workArea_ = RECTL{x, y, x + cx, y + cy};
    }

    // Activation moving to nothing while the model's active frame is still on screen means the
    // user went to another application: our focus window loses the focus.
    void focusWindowChanged(QWindow* w) {
        if (w) return;
        const HWND active = WinQueryActiveWindow(HWND_DESKTOP);
        auto it = tops_.find(active);
        if (it != tops_.end() && it->second->onScreen()) WinToolkitFocusLeft(Adapter::key());
    }

    std::unique_ptr<QApplication> app_;
    std::unique_ptr<Waker> waker_;
    std::map<HWND, std::unique_ptr<TopLevelView>> tops_;
    bool showsPending_ = false;   // a view may wait in showPending
    std::vector<HWND> unpainted_; // shown while later rounds wait, not painted until they are done
    std::atomic<LONG> desktopWidth_{1280}, desktopHeight_{1024};
    std::atomic<LONG> scrollBarWidth_{16};
    std::mutex workAreaLock_; // the work area is read on any thread
    RECTL workArea_{0, 0, 1280, 1024};
    pmqt::TestInput testInput_{}; // set before main, or never
};

} // namespace

Backend& qtBackend() {
    static QtBackend backend;
    return backend;
}

void installTestInput(TestInput input) {
    static_cast<QtBackend&>(qtBackend()).installTestInput(input);
}

} // namespace pmqt
