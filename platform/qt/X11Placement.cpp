// Where a top-level view stands on X. A window manager may reparent a window and move its frame
// without telling the toolkit, and keeps placing a window for a while after mapping it or after a
// request of ours: so geometry comes from the server, the model wins while the window manager
// settles, and a move made outside (the user through the window manager) goes into the model
// once X shows it steadily. A state the window manager imposes (its full screen, its maximise) is
// not the window's place: the model keeps the normal place meanwhile.
#include <QGuiApplication>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string_view>
#include <xcb/xcb.h>

#include "platform/qt/QtPrivate.h"
#include "platform/res/Module.h"
#include "platform/win/Frame.h"

namespace pmqt {

namespace {

using namespace std::chrono_literals;

// Until the window manager has been quiet this long, and at least kMapSettle after a map, the
// model wins.
constexpr auto kQuiet = 300ms;
constexpr auto kMapSettle = 1000ms;
constexpr int kReasserts = 3;    // then what the window manager insists on goes into the model
constexpr auto kRecheck = 150ms; // an outside move counts once X still shows it this much later
// A system move or size ends when the user lets go of the button. The window manager holds the
// pointer meanwhile, so the release never reaches us: the pointer's buttons are looked at.
constexpr auto kButtonPoll = 25ms;
constexpr uint16_t kButtonsMask =
    XCB_BUTTON_MASK_1 | XCB_BUTTON_MASK_2 | XCB_BUTTON_MASK_3 | XCB_BUTTON_MASK_4 | XCB_BUTTON_MASK_5;

xcb_connection_t* xConnection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Where the X server has the window, in root coordinates.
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

xcb_atom_t atom(xcb_connection_t* c, std::string_view name) {
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.data()), nullptr);
    const xcb_atom_t a = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(r);
    return a;
}

bool buttonsDown(xcb_connection_t* c, xcb_window_t w) {
    xcb_query_pointer_reply_t* p = xcb_query_pointer_reply(c, xcb_query_pointer(c, w), nullptr);
    const bool down = p && (p->mask & kButtonsMask);
    std::free(p);
    return down;
}

// Whether the window manager holds the window full screen or maximised (_NET_WM_STATE).
bool stateImposed(xcb_connection_t* c, xcb_window_t w) {
    static const xcb_atom_t state = atom(c, "_NET_WM_STATE");
    static const xcb_atom_t held[] = {atom(c, "_NET_WM_STATE_FULLSCREEN"),
                                      atom(c, "_NET_WM_STATE_MAXIMIZED_VERT"),
                                      atom(c, "_NET_WM_STATE_MAXIMIZED_HORZ")};
    xcb_get_property_reply_t* r =
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, state, XCB_ATOM_ATOM, 0, 64), nullptr);
    if (!r) return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(r));
    const int n = r->format == 32 ? xcb_get_property_value_length(r) / 4 : 0;
    bool imposed = false;
    for (int i = 0; i < n && !imposed; ++i)
        imposed = std::find(std::begin(held), std::end(held), atoms[i]) != std::end(held);
    std::free(r);
    return imposed;
}

// Whether a window manager runs: it alone redirects the root window's structure requests. Asked
// once; one that starts later shows itself by reparenting our windows.
bool windowManagerRunning() {
    static const bool running = [] {
        xcb_connection_t* c = xConnection();
        if (!c) return false;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        xcb_get_window_attributes_reply_t* a =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, root), nullptr);
        const bool redirected = a && (a->all_event_masks & XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT);
        std::free(a);
        return redirected;
    }();
    return running;
}

} // namespace

X11Placement::X11Placement(TopLevelView& view) : view_(view) {
    for (QTimer* t : {&settle_, &recheck_})
        t->setSingleShot(true);
    recheck_.setInterval(kRecheck);
    systemMove_.setInterval(kButtonPoll);
    QObject::connect(&settle_, &QTimer::timeout, &view_, [this] { settled(); });
    QObject::connect(&recheck_, &QTimer::timeout, &view_, [this] { recheck(); });
    QObject::connect(&systemMove_, &QTimer::timeout, &view_, [this] { systemMovePolled(); });
}

bool X11Placement::available() {
    return xConnection() != nullptr;
}

bool X11Placement::bareServer() {
    return available() && !windowManagerRunning();
}

std::vector<WId> X11Placement::bottomFirst(const std::vector<WId>& windows) {
    xcb_connection_t* c = xConnection();
    if (!c) return windows;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    if (!tree) return windows;
    std::set<WId> rest(windows.begin(), windows.end());
    std::vector<WId> order;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree); ++i)
        if (rest.erase(children[i])) order.push_back(children[i]);
    std::free(tree);
    // Reparented by a window manager: the server's stacking is of its frames.
    order.insert(order.end(), rest.begin(), rest.end());
    return order;
}

void X11Placement::destroyNatively(const std::vector<WId>& windows) {
    xcb_connection_t* c = xConnection();
    if (!c) return;
    for (WId w : windows)
        xcb_destroy_window(c, static_cast<xcb_window_t>(w));
    xcb_flush(c);
}

bool X11Placement::direct() const {
    return !reparented_ && !windowManagerRunning();
}

bool X11Placement::setIcon(HWND frame) {
    xcb_connection_t* c = xConnection();
    if (!c) return false;
    const IconTemplate* icon = ResPointerIcon(WinQueryFrameIcon(frame));
    if (!icon) return true;
    static const xcb_atom_t netWmIcon = [c] {
        static const char name[] = "_NET_WM_ICON";
        xcb_intern_atom_reply_t* r =
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr);
        const xcb_atom_t atom = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(r);
        return atom;
    }();
    std::vector<std::uint32_t> data; // width, height, then the pixels, for each size
    for (const IconImage& image : icon->images) {
        if (image.argb.size() != std::size_t{image.width} * image.height || image.argb.empty()) continue;
        data.push_back(image.width);
        data.push_back(image.height);
        data.insert(data.end(), image.argb.begin(), image.argb.end());
    }
    if (netWmIcon == XCB_ATOM_NONE || data.empty()) return true;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(view_.winId()), netWmIcon,
                        XCB_ATOM_CARDINAL, 32, static_cast<uint32_t>(data.size()), data.data());
    return true;
}

// The server works out the clip and the exposures of every mapped window below a window that
// is mapped: mapped straight below the window above it in the model, with nothing mapped below
// it yet, a window costs the server next to nothing, where mapping each on top of all the others
// grew with their number.
void X11Placement::stackBelow(const TopLevelView* above) {
    xcb_connection_t* c = xConnection();
    if (!c || !above || !direct() || !above->placement_.direct() || !above->onScreen()) return;
    const auto window = static_cast<xcb_window_t>(view_.winId());
    // The toolkit takes each ConfigureNotify for a move and asks the server where the window
    // is and how wide its frame, four round trips per window; a restack moves nothing, so the
    // window does not hear of it.
    static const uint32_t toolkitMask = [c, window] {
        xcb_get_window_attributes_reply_t* a =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
        const uint32_t mask = a ? a->your_event_mask : 0;
        std::free(a);
        return mask;
    }();
    const bool quiet = toolkitMask & XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    const uint32_t quietMask = toolkitMask & ~uint32_t{XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    if (quiet) xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &quietMask);
    const uint32_t values[] = {static_cast<uint32_t>(above->winId()), XCB_STACK_MODE_BELOW};
    xcb_configure_window(c, window, XCB_CONFIG_WINDOW_SIBLING | XCB_CONFIG_WINDOW_STACK_MODE, values);
    if (quiet) xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &toolkitMask);
}

bool X11Placement::mapNatively(bool on) {
    xcb_connection_t* c = xConnection();
    if (!c) return false;
    const auto window = static_cast<xcb_window_t>(view_.winId());
    if (on) {
        xcb_map_window(c, window);
    } else {
        xcb_unmap_window(c, window);
        // Withdrawn as the window manager expects it (ICCCM 4.1.4): a synthetic UnmapNotify.
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        xcb_unmap_notify_event_t event{};
        event.response_type = XCB_UNMAP_NOTIFY;
        event.event = root;
        event.window = window;
        char padded[32] = {};
        std::memcpy(padded, &event, sizeof event);
        xcb_send_event(c, false, root,
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT, padded);
    }
    xcb_flush(c);
    return true;
}

void X11Placement::requested() {
    if (direct()) return;
    if (mapped_ && !geometryHeld()) beginSettling(0ms);
}

void X11Placement::trackerEnded() {
    if (mapped_) beginSettling(0ms);
}

void X11Placement::systemMoveStarted() {
    settle_.stop();
    recheck_.stop();
    systemMove_.start();
}

QRect X11Placement::onServer() const {
    return xGeometry(xConnection(), static_cast<xcb_window_t>(view_.winId()));
}

bool X11Placement::watching() const {
    return view_.onScreen() && mapped_ && !view_.tracker_.active();
}

// The toolkit saw the window move or change size; X says where it really is.
void X11Placement::geometryChanged() {
    if (!watching() || imposed_) return;
    if (systemMove_.isActive()) {
        if (const QRect x = onServer(); x.isValid()) view_.report(x);
        return;
    }
    if (settle_.isActive()) return windowManagerActive();
    const QRect x = onServer();
    if (!x.isValid() || x == view_.modelGeometry()) return;
    seen_ = x;
    recheck_.start();
}

void X11Placement::recheck() {
    if (!watching() || settle_.isActive() || geometryHeld()) return;
    const QRect x = onServer();
    if (!x.isValid() || x == view_.modelGeometry()) return;
    if (x == seen_) return view_.report(x);
    seen_ = x; // still moving: wait until it stays
    recheck_.start();
}

void X11Placement::systemMovePolled() {
    if (view_.onScreen() && mapped_ && buttonsDown(xConnection(), static_cast<xcb_window_t>(view_.winId())))
        return;
    systemMove_.stop();
    systemMoveEnded();
}

// Where the window manager left the window is where it stands.
void X11Placement::systemMoveEnded() {
    if (!view_.onScreen() || !mapped_ || imposed_) return;
    if (const QRect x = onServer(); x.isValid()) view_.report(x);
}

// Out of the window manager's full screen or maximise, the window goes back to the model's
// place (which the window manager restores, mostly, by itself).
void X11Placement::stateChanged() {
    const bool was = imposed_;
    imposed_ = stateImposed(xConnection(), static_cast<xcb_window_t>(view_.winId()));
    if (imposed_ == was) return;
    if (imposed_) {
        settle_.stop();
        recheck_.stop();
        return;
    }
    if (mapped_) beginSettling(0ms);
}

void X11Placement::beginSettling(std::chrono::milliseconds atLeast) {
    recheck_.stop();
    settleUntil_ = std::max(settleUntil_, std::chrono::steady_clock::now() + atLeast);
    reasserts_ = 0;
    windowManagerActive();
}

// The window manager is not quiet yet: settling ends kQuiet from now, or later.
void X11Placement::windowManagerActive() {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(settleUntil_ -
                                                                            std::chrono::steady_clock::now());
    settle_.start(std::max<std::chrono::milliseconds>(kQuiet, left));
}

void X11Placement::settled() {
    if (!view_.onScreen() || !mapped_ || geometryHeld()) return;
    const QRect want = view_.modelGeometry(), x = onServer();
    if (!x.isValid() || (x == want && view_.geometry() == want)) return;
    if (reasserts_++ < kReasserts) {
        reassert(want);
        return windowManagerActive();
    }
    view_.report(x); // the window manager will not have it where the model says
}

// Sends the model's geometry again, through the toolkit while its idea differs (which also
// brings that idea back), else straight to X.
void X11Placement::reassert(const QRect& want) {
    if (view_.geometry() != want) {
        view_.expectEcho(want);
        view_.windowHandle()->setGeometry(want);
        return;
    }
    const uint32_t values[] = {static_cast<uint32_t>(want.x()), static_cast<uint32_t>(want.y()),
                               static_cast<uint32_t>(want.width()), static_cast<uint32_t>(want.height())};
    xcb_connection_t* c = xConnection();
    xcb_configure_window(c, static_cast<xcb_window_t>(view_.winId()),
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    xcb_flush(c);
}

// A window manager may place a window while mapping it: from here on it stands where the model
// has it.
void X11Placement::mapped() {
    mapped_ = true;
    if (direct()) return; // X has it where the toolkit asked, and nobody else moves it
    imposed_ = stateImposed(xConnection(), static_cast<xcb_window_t>(view_.winId()));
    if (imposed_) return;
    beginSettling(kMapSettle);
    const QRect want = view_.modelGeometry();
    if (view_.geometry() != want || onServer() != want) reassert(want);
}

void X11Placement::unmapped() {
    mapped_ = false;
    imposed_ = false;
    for (QTimer* t : {&settle_, &recheck_, &systemMove_})
        t->stop();
}

void X11Placement::nativeEvent(const QByteArray& eventType, const void* message) {
    if (eventType != "xcb_generic_event_t") return;
    const auto* e = static_cast<const xcb_generic_event_t*>(message);
    const WId window = view_.winId();
    switch (e->response_type & 0x7F) {
    case XCB_MAP_NOTIFY:
        if (reinterpret_cast<const xcb_map_notify_event_t*>(e)->window == window) mapped();
        break;
    case XCB_UNMAP_NOTIFY:
        if (reinterpret_cast<const xcb_unmap_notify_event_t*>(e)->window == window) unmapped();
        break;
    case XCB_REPARENT_NOTIFY: {
        const auto* r = reinterpret_cast<const xcb_reparent_notify_event_t*>(e);
        if (r->window == window)
            reparented_ = r->parent != xcb_setup_roots_iterator(xcb_get_setup(xConnection())).data->root;
        if (settle_.isActive()) windowManagerActive();
        break;
    }
    case XCB_CONFIGURE_NOTIFY:
        if (settle_.isActive()) windowManagerActive();
        break;
    case XCB_PROPERTY_NOTIFY: {
        static const xcb_atom_t state = atom(xConnection(), "_NET_WM_STATE");
        const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
        if (p->window == window && p->atom == state) stateChanged();
        break;
    }
    }
}

} // namespace pmqt
