#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>
#include <cstdlib>
#include <xcb/xcb.h>

#include "platform/qt/Conversions.h"
#include "platform/qt/QtPrivate.h"
#include "platform/win/Backend.h"
#include "platform/win/WindowClass.h"

namespace pmqt {

namespace {

using namespace std::chrono_literals;

constexpr std::size_t kEchoes = 16; // geometry requests remembered while their echo is pending
// A window manager keeps placing a window for a while after mapping it or after a request of
// ours: until it has been quiet this long, and at least kMapSettle after a map, the model wins.
constexpr auto kQuiet = 300ms;
constexpr auto kMapSettle = 1000ms;
constexpr int kReasserts = 3;         // then what the window manager insists on goes into the model
constexpr auto kRecheck = 150ms;      // an outside move counts once X still shows it this much later
constexpr auto kSystemMoveQuiet = 1s; // a system move or size has ended when X is quiet this long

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

xcb_connection_t* xConnection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Where the X server has the window, in root coordinates: the toolkit's own idea can be stale
// when a window manager reparents the window and then moves its frame without telling it.
QRect xGeometry(xcb_connection_t* c, xcb_window_t w) {
    xcb_get_geometry_reply_t* size = xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr);
    if (!size) return QRect();
    const xcb_window_t root = size->root;
    const QSize extent(size->width, size->height);
    std::free(size);
    xcb_translate_coordinates_reply_t* at =
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, root, 0, 0), nullptr);
    if (!at) return QRect();
    const QRect r(QPoint(at->dst_x, at->dst_y), extent);
    std::free(at);
    return r;
}

Qt::WindowFlags flagsFor(HWND hwnd) {
    Qt::WindowFlags f = Qt::Window | Qt::FramelessWindowHint;
    // Only frames with a switch-list entry appear in the desktop's taskbar.
    if (!isFrameWindow(hwnd) || !(WinQueryWindowULong(hwnd, QWL_STYLE) & FS_TASKLIST)) f |= Qt::Tool;
    return f;
}

} // namespace

TopLevelView::TopLevelView(HWND hwnd) : QWidget(nullptr, flagsFor(hwnd)), View(hwnd), tracker_(*this, hwnd) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    if (const QIcon icon = frameIcon(hwnd); !icon.isNull()) setWindowIcon(icon);
    registerView(hwnd, this);
    for (QTimer* t : {&settle_, &recheck_, &systemMove_})
        t->setSingleShot(true);
    recheck_.setInterval(kRecheck);
    systemMove_.setInterval(kSystemMoveQuiet);
    connect(&settle_, &QTimer::timeout, this, [this] { settled(); });
    connect(&recheck_, &QTimer::timeout, this, [this] { recheck(); });
    connect(&systemMove_, &QTimer::timeout, this, [this] { systemMoveEnded(); });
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
    if (geometry() != want) {
        requested_.push_back(want);
        if (requested_.size() > kEchoes) requested_.pop_front();
        setGeometry(want);
        if (mapped_ && !systemMove_.isActive()) beginSettling(0ms);
    }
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
    const bool wasVisible = isVisible(), visible = WinIsWindowVisible(hwnd());
    setVisible(visible);
    // The model may have given this frame the focus while it was still hidden.
    if (visible && !wasVisible && WinQueryActiveWindow(HWND_DESKTOP) == hwnd())
        focusTo(WinQueryFocus(HWND_DESKTOP));
    update();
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
    if (!isVisible()) return false;
    const bool buttonDown = QGuiApplication::mouseButtons() != Qt::NoButton;
    if (buttonDown && !(flags & TF_SETPOINTERPOS) && windowHandle()) {
        const USHORT sides = flags & TF_MOVE;
        const Qt::Edges edges = (sides & TF_LEFT ? Qt::LeftEdge : Qt::Edges()) |
                                (sides & TF_RIGHT ? Qt::RightEdge : Qt::Edges()) |
                                (sides & TF_TOP ? Qt::TopEdge : Qt::Edges()) |
                                (sides & TF_BOTTOM ? Qt::BottomEdge : Qt::Edges());
        if (sides == TF_MOVE ? windowHandle()->startSystemMove() : windowHandle()->startSystemResize(edges)) {
            settle_.stop();
            systemMove_.start();
            return true;
        }
    }
    tracker_.start(flags, buttonDown);
    return true;
}

void TopLevelView::focusTo(HWND h) {
    if (!isVisible()) return;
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
    if (taken && !tracker_.active() && mapped_) beginSettling(0ms);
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

void TopLevelView::report(const QRect& r) {
    LONG x, y, cx, cy;
    fromScreen(r, x, y, cx, cy);
    const SWP swp = posOf(hwnd());
    if (swp.x != x || swp.y != y || swp.cx != cx || swp.cy != cy)
        WinToolkitFrameMoved(Adapter::key(), hwnd(), x, y, cx, cy);
}

void TopLevelView::geometryFromToolkit() {
    if (xConnection()) return geometryFromX();
    const QRect now = geometry();
    auto echo = std::find(requested_.begin(), requested_.end(), now);
    if (echo != requested_.end()) {
        requested_.erase(requested_.begin(), echo + 1);
        return;
    }
    if (isVisible() && !tracker_.active()) report(now);
}

// The toolkit saw the window move or change size; X says where it really is.
void TopLevelView::geometryFromX() {
    if (!isVisible() || !mapped_ || tracker_.active()) return;
    if (systemMove_.isActive()) {
        systemMove_.start();
        if (const QRect x = xGeometry(xConnection(), winId()); x.isValid()) report(x);
        return;
    }
    if (settle_.isActive()) return windowManagerActive();
    const QRect x = xGeometry(xConnection(), winId());
    if (!x.isValid() || x == modelGeometry()) return;
    seen_ = x;
    recheck_.start();
}

void TopLevelView::recheck() {
    if (!isVisible() || !mapped_ || tracker_.active() || settle_.isActive() || systemMove_.isActive()) return;
    const QRect x = xGeometry(xConnection(), winId());
    if (!x.isValid() || x == modelGeometry()) return;
    if (x == seen_) return report(x);
    seen_ = x; // still moving: wait until it stays
    recheck_.start();
}

void TopLevelView::systemMoveEnded() {
    if (!isVisible() || !mapped_) return;
    if (const QRect x = xGeometry(xConnection(), winId()); x.isValid()) report(x);
}

void TopLevelView::beginSettling(std::chrono::milliseconds atLeast) {
    recheck_.stop();
    settleUntil_ = std::max(settleUntil_, std::chrono::steady_clock::now() + atLeast);
    reasserts_ = 0;
    windowManagerActive();
}

// The window manager is not quiet yet: settling ends kQuiet from now, or later.
void TopLevelView::windowManagerActive() {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(settleUntil_ -
                                                                            std::chrono::steady_clock::now());
    settle_.start(std::max<std::chrono::milliseconds>(kQuiet, left));
}

void TopLevelView::settled() {
    if (!isVisible() || !mapped_ || systemMove_.isActive()) return;
    const QRect want = modelGeometry(), x = xGeometry(xConnection(), winId());
    if (!x.isValid() || (x == want && geometry() == want)) return;
    if (reasserts_++ < kReasserts) {
        reassert(want);
        return windowManagerActive();
    }
    report(x); // the window manager will not have it where the model says
}

// Sends the model's geometry again, through the toolkit while its idea differs (which also
// brings that idea back), else straight to X.
void TopLevelView::reassert(const QRect& want) {
    if (geometry() != want) {
        requested_.push_back(want);
        if (requested_.size() > kEchoes) requested_.pop_front();
        windowHandle()->setGeometry(want);
        return;
    }
    const uint32_t values[] = {static_cast<uint32_t>(want.x()), static_cast<uint32_t>(want.y()),
                               static_cast<uint32_t>(want.width()), static_cast<uint32_t>(want.height())};
    xcb_connection_t* c = xConnection();
    xcb_configure_window(c, static_cast<xcb_window_t>(winId()),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    xcb_flush(c);
}

// A window manager may place a window while mapping it: from here on it stands where the model
// has it.
void TopLevelView::mapped() {
    mapped_ = true;
    beginSettling(kMapSettle);
    const QRect want = modelGeometry();
    if (geometry() != want || xGeometry(xConnection(), winId()) != want) reassert(want);
}

void TopLevelView::unmapped() {
    mapped_ = false;
    for (QTimer* t : {&settle_, &recheck_, &systemMove_})
        t->stop();
}

bool TopLevelView::nativeEvent(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* e = static_cast<const xcb_generic_event_t*>(message);
    switch (e->response_type & 0x7F) {
    case XCB_MAP_NOTIFY:
        if (reinterpret_cast<const xcb_map_notify_event_t*>(e)->window == winId()) mapped();
        break;
    case XCB_UNMAP_NOTIFY:
        if (reinterpret_cast<const xcb_unmap_notify_event_t*>(e)->window == winId()) unmapped();
        break;
    case XCB_CONFIGURE_NOTIFY:
    case XCB_REPARENT_NOTIFY:
        if (settle_.isActive()) windowManagerActive();
        break;
    }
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
