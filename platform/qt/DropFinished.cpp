/*
 * Spots the XdndFinished client message among the raw X events that pass through the application's
 * native event filters. The constructor interns the atom and installs the filter,
 * nativeEventFilter sets the flags while events are dispatched, and wait keeps dispatching until
 * they are set or time runs out. An atom of 0 means no X11 connection or a failed intern: no
 * filter is installed then.
 */
#include "platform/qt/DropFinished.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTimer>

#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace pmqt {
namespace {

std::uint32_t internAtom(xcb_connection_t* connection, const char* name) {
    const auto cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply) return 0;
    const std::uint32_t atom = reply->atom;
    // xcb allocates the reply with malloc and leaves it to the caller to free.
    std::free(reply);
    return atom;
}

} // namespace

DropFinished::DropFinished() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return;
    finishedAtom_ = internAtom(x11->connection(), "XdndFinished");
    if (finishedAtom_) QCoreApplication::instance()->installNativeEventFilter(this);
}

DropFinished::~DropFinished() {
    if (finishedAtom_) QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool DropFinished::wait(int ms) {
    if (!finishedAtom_) return false;
    QTimer tick; // wakes the wait below now and then
    tick.start(50);
    QElapsedTimer elapsed;
    elapsed.start();
    // WaitForMoreEvents sleeps until something arrives, so without the tick a quiet queue would
    // block past `ms`. The limit is looked at only between rounds: the call can run over by a tick
    // or a slow handler.
    while (!finished_ && elapsed.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return finished_;
}

bool DropFinished::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client, so it is masked off before the types are
    // compared.
    if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) return false;
    const auto* client = static_cast<const xcb_client_message_event_t*>(message);
    if (client->type != finishedAtom_) return false;
    finished_ = true;
    accepted_ = client->data.data32[1] & 1;
    return false; // the toolkit handles it as well
}

} // namespace pmqt
