// Qt input of views, handed to the core as PM input; and the registry of views.
#include <QKeyEvent>
#include <QMouseEvent>
#include <unordered_map>

#include "platform/qt/Conversions.h"
#include "platform/qt/QtPrivate.h"
#include "platform/win/Input.h"

namespace pmqt {

namespace {

// Lets the core call back into Qt's own handling while an input call is running. It holds a
// reference to the caller's function, so it must not outlive that call; an empty function, as
// views pass with nullptr, does nothing.
class QtNative final : public NativeInput {
public:
    explicit QtNative(const std::function<void()>& run) : run_(run) {}
    void runDefault() override {
        if (run_) run_();
    }

private:
    const std::function<void()>& run_;
};

// Does not own the views: an entry has to be taken out with registerView(hwnd, nullptr) before its
// view goes, or viewOf returns a dangling pointer.
std::unordered_map<HWND, View*>& registry() {
    static std::unordered_map<HWND, View*> views;
    return views;
}

// Buttons other than these three give 0, which is still passed on to the core.
int pmButton(Qt::MouseButton b) {
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 3;
    default: return 0;
    }
}

} // namespace

void registerView(HWND hwnd, View* view) {
    if (view)
        registry()[hwnd] = view;
    else
        registry().erase(hwnd);
}

View* viewOf(HWND hwnd) {
    auto it = registry().find(hwnd);
    return it == registry().end() ? nullptr : it->second;
}

// Climbs the parents until one hangs directly on the desktop. A null or destroyed handle, or a
// chain that breaks off on the way, gives NULLHANDLE.
HWND topLevelWindowOf(HWND hwnd) {
    for (HWND h = hwnd; h && WinIsWindow(NULLHANDLE, h);) {
        const HWND parent = WinQueryWindow(h, QW_PARENT);
        if (parent == HWND_DESKTOP) return h;
        h = parent;
    }
    return NULLHANDLE;
}

bool forwardKey(HWND hwnd, QKeyEvent* e, const std::function<void()>& nativeDefault) {
    const KeyParams k = keyParams(*e);
    const HWND focus = WinQueryFocus(HWND_DESKTOP);
    // The model's focus may be on a different window than the Qt widget that got the key, and the
    // model decides, but only within the same top-level window.
    const HWND target = focus && topLevelWindowOf(focus) == topLevelWindowOf(hwnd) ? focus : hwnd;
    QtNative native(nativeDefault);
    return WinInputKey(target, k.mp1, k.mp2, &native);
}

bool deliverMouse(HWND target, POINTL local, QMouseEvent* e, const std::function<void()>& nativeDefault) {
    QtNative native(nativeDefault);
    const USHORT kc = pmModifiers(e->modifiers());
    switch (e->type()) {
    case QEvent::MouseButtonPress:
        return WinInputButton(target, pmButton(e->button()), TRUE, local, kc, &native);
    case QEvent::MouseButtonRelease:
        return WinInputButton(target, pmButton(e->button()), FALSE, local, kc, &native);
    case QEvent::MouseButtonDblClick:
        return WinInputDoubleClick(target, pmButton(e->button()), local, kc, &native);
    case QEvent::MouseMove: return WinInputMotion(target, local, kc, &native);
    default: return false;
    }
}

bool forwardMouse(HWND hwnd, QWidget* view, QMouseEvent* e, const std::function<void()>& nativeDefault) {
    // PM counts y from the bottom edge and Qt from the top, hence the view's height.
    return deliverMouse(hwnd, toPmPoint(e->position().toPoint(), view->height()), e, nativeDefault);
}

QColor presParamColor(HWND hwnd, ULONG id, const QColor& fallback) {
    BYTE bgr[3];
    // Only a full three-byte answer counts as a colour; otherwise bgr is left unread and the
    // fallback is used.
    return WinQueryPresParam(hwnd, id, 0, nullptr, sizeof bgr, bgr, 0) == sizeof bgr ? fromPmColor(bgr)
                                                                                     : fallback;
}

} // namespace pmqt
