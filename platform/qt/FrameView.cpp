#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include "platform/qt/Conversions.h"
#include "platform/qt/QtPrivate.h"
#include "platform/win/Backend.h"
#include "platform/win/WindowClass.h"

namespace pmqt {

namespace {

constexpr std::size_t kEchoes = 16; // geometry requests remembered while their echo is pending

bool isFrameWindow(HWND hwnd) {
    PCSZ cls = WinQueryClassName(hwnd);
    return cls && std::string_view(cls) == WC_FRAME;
}

// Frame controls have no widget: the frame draws them.
bool drawnByFrame(HWND parent, HWND child) {
    if (!isFrameWindow(parent)) return false;
    const ULONG id = WinQueryWindowULong(child, QWS_ID);
    return id == FID_SYSMENU || id == FID_TITLEBAR || id == FID_MINMAX;
}

SWP posOf(HWND h) {
    SWP swp{};
    WinQueryWindowPos(h, &swp);
    return swp;
}

std::vector<HWND> childrenBottomUp(HWND parent) {
    std::vector<HWND> out;
    for (HWND c = WinQueryWindow(parent, QW_BOTTOM); c; c = WinQueryWindow(c, QW_PREV))
        out.push_back(c);
    return out;
}

Qt::WindowFlags flagsFor(HWND hwnd) {
    Qt::WindowFlags f = Qt::Window | Qt::FramelessWindowHint;
    // Only frames with a switch-list entry appear in the desktop's taskbar.
    if (!isFrameWindow(hwnd) || !(WinQueryWindowULong(hwnd, QWL_STYLE) & FS_TASKLIST)) f |= Qt::Tool;
    return f;
}

} // namespace

TopLevelView::TopLevelView(HWND hwnd)
    : QWidget(nullptr, flagsFor(hwnd)), View(hwnd), tracker_(*this, hwnd), placement_(*this) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    registerView(hwnd, this);
}

TopLevelView::~TopLevelView() {
    for (auto& [h, v] : children_)
        registerView(h, nullptr);
    children_.clear();
    registerView(hwnd(), nullptr);
}

View* TopLevelView::child(HWND hwnd) {
    auto it = children_.find(hwnd);
    return it == children_.end() ? nullptr : it->second.get();
}

void TopLevelView::sync() {
    const SWP swp = posOf(hwnd());
    const QRect want = modelGeometry();
    // The window manager keeps to the frame's minimum too (size hints). The toolkit would enforce
    // a minimum against the model's size: it never exceeds that size, nor while it changes.
    const POINTL min = trackInfo(hwnd(), TF_MOVE).ptlMinTrackSize;
    const QSize minimum = QSize(min.x, min.y).boundedTo(want.size());
    setMinimumSize(minimum.boundedTo(minimumSize()));
    if (geometry() != want && !placement_.geometryHeld()) {
        expectEcho(want);
        setGeometry(want);
        placement_.requested();
    }
    setMinimumSize(minimum);
    char title[512] = {};
    WinQueryWindowText(hwnd(), sizeof title, title);
    setWindowTitle(QString::fromUtf8(title));
    std::map<HWND, bool> seen;
    syncTree(hwnd(), QPoint(0, 0), swp.cy, true, seen);
    for (auto it = children_.begin(); it != children_.end();) {
        if (seen.count(it->first)) {
            ++it;
            continue;
        }
        registerView(it->first, nullptr);
        it = children_.erase(it); // moved out of this window (detached or re-parented)
    }
    // A hide is done at once; a show waits for the backend's next round of shows, which puts
    // the windows on the screen in the model's stacking.
    showPending_ = WinIsWindowVisible(hwnd()) && !onScreen();
    if (!showPending_) showOnScreen(WinIsWindowVisible(hwnd()));
    update();
}

void TopLevelView::showNow(const TopLevelView* above) {
    showPending_ = false;
    if (!WinIsWindowVisible(hwnd()) || onScreen()) return;
    showOnScreen(true, above);
    update();
}

// The first show goes through the toolkit, which creates the native window. Later, a window that
// has been shown is hidden and shown again on X directly: the toolkit goes on painting it as shown,
// and X tells it when it is exposed again. Hide All and Show All then cost no round trip per note.
void TopLevelView::showOnScreen(bool on, const TopLevelView* above) {
    if (on == onScreen()) return;
    if (isVisible()) {
        if (on) placement_.stackBelow(above);
        if (placement_.mapNatively(on)) {
            withdrawn_ = !on;
            return;
        }
    }
    withdrawn_ = false;
    if (on && !testAttribute(Qt::WA_WState_Created) && !placement_.setIcon(hwnd())) {
        if (const QIcon icon = frameIcon(hwnd()); !icon.isNull()) setWindowIcon(icon);
    }
    showBelow_ = above;
    setVisible(on);
    showBelow_ = nullptr;
}

// The toolkit raises a tool window just before it maps it. Put back where the model has it while
// it is still unmapped, the window is mapped in its place: moved down only once mapped, it would
// expose every window it had covered on the way.
void TopLevelView::showEvent(QShowEvent* e) {
    if (showBelow_) placement_.stackBelow(showBelow_);
    QWidget::showEvent(e);
}

// Creates and places the views of parent's children, bottom to top, so that raising each in turn
// leaves the model's stacking.
void TopLevelView::syncTree(HWND parent, QPoint origin, LONG parentCy, bool visible,
                            std::map<HWND, bool>& seen) {
    for (HWND c : childrenBottomUp(parent)) {
        if (drawnByFrame(parent, c)) continue;
        const SWP swp = posOf(c);
        const ULONG style = WinQueryWindowULong(c, QWL_STYLE);
        const bool shown = visible && (style & WS_VISIBLE);
        View* v = child(c);
        if (!v) {
            const ViewFactory make = viewFactoryFor(WinQueryClassName(c));
            auto created = make ? make(c, this) : createGenericView(c, this);
            v = created.get();
            registerView(c, v);
            children_.emplace(c, std::move(created));
        }
        seen[c] = true;
        const QRect r = toQtRect(swp.x, swp.y, swp.cx, swp.cy, parentCy).translated(origin);
        QWidget* w = v->widget();
        w->setGeometry(r);
        w->setEnabled(!(style & WS_DISABLED));
        w->setVisible(shown);
        w->raise();
        syncTree(c, r.topLeft(), swp.cy, shown, seen);
    }
}

void TopLevelView::refreshWindow(HWND h) {
    if (View* v = child(h)) v->refresh();
    update();
}

void TopLevelView::forget(HWND h) {
    if (children_.erase(h)) registerView(h, nullptr);
}

bool TopLevelView::track(USHORT flags) {
    if (!onScreen()) return false;
    const bool buttonDown = QGuiApplication::mouseButtons() != Qt::NoButton;
    if (buttonDown && !(flags & TF_SETPOINTERPOS) && windowHandle()) {
        const USHORT sides = flags & TF_MOVE;
        const Qt::Edges edges = (sides & TF_LEFT ? Qt::LeftEdge : Qt::Edges()) |
                                (sides & TF_RIGHT ? Qt::RightEdge : Qt::Edges()) |
                                (sides & TF_TOP ? Qt::TopEdge : Qt::Edges()) |
                                (sides & TF_BOTTOM ? Qt::BottomEdge : Qt::Edges());
        if (sides == TF_MOVE ? windowHandle()->startSystemMove() : windowHandle()->startSystemResize(edges)) {
            placement_.systemMoveStarted();
            return true;
        }
    }
    tracker_.start(flags, buttonDown);
    return true;
}

void TopLevelView::focusTo(HWND h) {
    if (!onScreen()) return;
    if (!isActiveWindow()) {
        raise();
        activateWindow();
    }
    View* v = child(h);
    if (v && v->widget()->isVisible())
        v->widget()->setFocus();
    else
        setFocus();
}

void TopLevelView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (isFrameWindow(hwnd()))
        paintFrame(p, hwnd(), rect());
    else
        p.fillRect(rect(), presParamColor(hwnd(), PP_BACKGROUNDCOLOR, Qt::white));
}

// The deepest frame control or the frame itself under p; views take their own input.
HWND TopLevelView::hitTest(QPoint p, POINTL& local) {
    const POINTL pm = toPmPoint(p, height());
    for (HWND c : childrenBottomUp(hwnd())) {
        if (!drawnByFrame(hwnd(), c) || !(WinQueryWindowULong(c, QWL_STYLE) & WS_VISIBLE)) continue;
        const SWP s = posOf(c);
        if (pm.x >= s.x && pm.x < s.x + s.cx && pm.y >= s.y && pm.y < s.y + s.cy) {
            local = POINTL{pm.x - s.x, pm.y - s.y};
            return c;
        }
    }
    local = pm;
    return hwnd();
}

void TopLevelView::mouse(QMouseEvent* e) {
    POINTL local;
    HWND target = hitTest(e->position().toPoint(), local);
    if (e->type() == QEvent::MouseButtonPress) pressed_ = target;
    if (pressed_ && e->type() != QEvent::MouseButtonPress) {
        // While a button is held, its window keeps getting the mouse.
        target = pressed_;
        local = toPmPoint(e->position().toPoint(), height());
        const SWP s = posOf(target);
        if (target != hwnd()) local = POINTL{local.x - s.x, local.y - s.y};
    }
    if (e->type() == QEvent::MouseButtonRelease && e->buttons() == Qt::NoButton) pressed_ = NULLHANDLE;
    deliverMouse(target, local, e, nullptr);
}

// A by-hand move or size that just ended leaves the model where the window belongs.
bool TopLevelView::afterTracker(bool taken) {
    if (taken && !tracker_.active()) placement_.trackerEnded();
    return taken;
}

void TopLevelView::mousePressEvent(QMouseEvent* e) {
    if (!afterTracker(tracker_.mouseButton(true))) mouse(e);
}
void TopLevelView::mouseReleaseEvent(QMouseEvent* e) {
    if (!afterTracker(tracker_.mouseButton(false))) mouse(e);
}
void TopLevelView::mouseDoubleClickEvent(QMouseEvent* e) {
    mouse(e);
}
void TopLevelView::mouseMoveEvent(QMouseEvent* e) {
    if (!tracker_.mouseMoved(e->globalPosition().toPoint())) mouse(e);
}

HWND TopLevelView::keyTarget() {
    const HWND client = WinWindowFromID(hwnd(), FID_CLIENT);
    return client ? client : hwnd();
}

void TopLevelView::keyPressEvent(QKeyEvent* e) {
    if (!afterTracker(tracker_.key(e->key()))) forwardKey(keyTarget(), e, nullptr);
}
void TopLevelView::keyReleaseEvent(QKeyEvent* e) {
    if (!tracker_.active()) forwardKey(keyTarget(), e, nullptr);
}

QRect TopLevelView::modelGeometry() {
    const SWP swp = posOf(hwnd());
    return toScreen(swp.x, swp.y, std::max<LONG>(swp.cx, 1), std::max<LONG>(swp.cy, 1));
}

void TopLevelView::expectEcho(const QRect& requested) {
    requested_.push_back(requested);
    if (requested_.size() > kEchoes) requested_.pop_front();
}

void TopLevelView::report(const QRect& r) {
    LONG x, y, cx, cy;
    fromScreen(r, x, y, cx, cy);
    const SWP swp = posOf(hwnd());
    if (swp.x != x || swp.y != y || swp.cx != cx || swp.cy != cy)
        WinToolkitFrameMoved(Adapter::key(), hwnd(), x, y, cx, cy);
}

void TopLevelView::geometryFromToolkit() {
    if (X11Placement::available() && !placement_.direct()) return placement_.geometryChanged();
    const QRect now = geometry();
    auto echo = std::find(requested_.begin(), requested_.end(), now);
    if (echo != requested_.end()) {
        requested_.erase(requested_.begin(), echo + 1);
        return;
    }
    if (onScreen() && !tracker_.active()) report(now);
}

bool TopLevelView::nativeEvent(const QByteArray& eventType, void* message, qintptr*) {
    placement_.nativeEvent(eventType, message);
    return false;
}

void TopLevelView::moveEvent(QMoveEvent*) {
    geometryFromToolkit();
}
void TopLevelView::resizeEvent(QResizeEvent*) {
    geometryFromToolkit();
}

void TopLevelView::changeEvent(QEvent* e) {
    if (e->type() == QEvent::ActivationChange && isActiveWindow())
        WinToolkitFrameActivated(Adapter::key(), hwnd());
    QWidget::changeEvent(e);
}

void TopLevelView::closeEvent(QCloseEvent* e) {
    e->ignore();
    WinToolkitCloseRequested(Adapter::key(), hwnd());
}

} // namespace pmqt
