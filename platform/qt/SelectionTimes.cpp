#include "platform/qt/SelectionTimes.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace pmqt {
namespace {

// A claimed time may be younger than the newest event seen here, but not by this much: a sound
// client takes its times from events of the same server.
constexpr std::uint32_t kAheadLimitMs = 60'000;
constexpr char kClockAtom[] = "_MEMOLEAF_CLOCK";

// X times wrap around; a is later than b when the difference, signed, is positive. The toolkit
// compares its times the same way.
bool later(std::uint32_t a, std::uint32_t b) {
    return static_cast<std::int32_t>(a - b) > 0;
}

// The toolkit's clock only moves forward, and a step forward is less than half the circle of
// times. It is brought back from a time claimed ahead to the server's own in two such steps,
// fed to it as the times of two property changes of our own.
class SelectionTimeGuard final : public QObject, public QAbstractNativeEventFilter {
public:
    explicit SelectionTimeGuard(xcb_connection_t* connection) : connection_(connection) {
        const auto cookie = xcb_intern_atom(connection, 0, std::strlen(kClockAtom), kClockAtom);
        if (xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr)) {
            clockAtom_ = reply->atom;
            std::free(reply);
        }
    }

    void hold(bool on) {
        held_ = on;
        if (!held_) scheduleRepair();
    }

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override {
        if (eventType != "xcb_generic_event_t") return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        switch (event->response_type & 0x7F) {
        case XCB_KEY_PRESS:
        case XCB_KEY_RELEASE:
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE:
        case XCB_MOTION_NOTIFY: seen(reinterpret_cast<xcb_key_press_event_t*>(event)->time); break;
        case XCB_ENTER_NOTIFY:
        case XCB_LEAVE_NOTIFY: seen(reinterpret_cast<xcb_enter_notify_event_t*>(event)->time); break;
        case XCB_PROPERTY_NOTIFY:
            propertyChanged(reinterpret_cast<xcb_property_notify_event_t*>(event));
            break;
        case XCB_SELECTION_REQUEST:
            claimed(reinterpret_cast<xcb_selection_request_event_t*>(event)->time);
            break;
        default: break;
        }
        return false; // the toolkit handles every event as before
    }

private:
    // Events the server itself stamped.
    void seen(std::uint32_t time) {
        if (time != XCB_CURRENT_TIME && (newest_ == XCB_CURRENT_TIME || later(time, newest_))) newest_ = time;
    }
    void claimed(std::uint32_t time) {
        if (time == XCB_CURRENT_TIME || newest_ == XCB_CURRENT_TIME || !later(time, newest_ + kAheadLimitMs))
            return;
        if (!skewed_ || later(time, claimedAhead_)) claimedAhead_ = time;
        skewed_ = true;
        scheduleRepair();
    }
    void propertyChanged(xcb_property_notify_event_t* event) {
        if (event->atom != clockAtom_ || stepsLeft_ == 0) {
            seen(event->time);
            return;
        }
        // First half the way from the claimed time to the server's, then the server's own.
        if (--stepsLeft_ == 1) event->time = claimedAhead_ + (event->time - claimedAhead_) / 2;
        if (stepsLeft_ == 0) {
            skewed_ = false;
            seen(event->time);
        }
    }
    void scheduleRepair() {
        if (!skewed_ || held_ || stepsLeft_ > 0) return;
        QTimer::singleShot(0, this, [this] { repair(); });
    }
    void repair() {
        if (!skewed_ || held_ || stepsLeft_ > 0 || !clockAtom_) return;
        const xcb_window_t window = anyWindow();
        if (!window) return;
        stepsLeft_ = 2;
        for (std::uint32_t step = 0; step < 2; ++step)
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window, clockAtom_, XCB_ATOM_CARDINAL, 32,
                                1, &step);
        xcb_flush(connection_);
    }
    // A window of the toolkit's, whose property changes it takes its time from.
    static xcb_window_t anyWindow() {
        for (QWindow* window : QGuiApplication::topLevelWindows())
            if (window->handle()) return static_cast<xcb_window_t>(window->winId());
        return 0;
    }

    xcb_connection_t* connection_;
    xcb_atom_t clockAtom_ = 0;
    std::uint32_t newest_ = XCB_CURRENT_TIME;
    std::uint32_t claimedAhead_ = XCB_CURRENT_TIME;
    bool skewed_ = false;
    bool held_ = false;
    int stepsLeft_ = 0; // property changes of ours still to come
};

QPointer<SelectionTimeGuard>& guard() {
    static QPointer<SelectionTimeGuard> installed;
    return installed;
}

} // namespace

void installSelectionTimeGuard() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (guard() || !x11 || !x11->connection()) return;
    guard() = new SelectionTimeGuard(x11->connection()); // a child of the application: ends with it
    guard()->setParent(qApp);
    qApp->installNativeEventFilter(guard());
}

void holdClockRepair(bool hold) {
    if (guard()) guard()->hold(hold);
}

} // namespace pmqt
