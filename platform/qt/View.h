// The toolkit views of windows, and how a control class gets one.
//
// A view is the Qt widget that shows one window. The adapter creates views for the tree of a
// top-level window when it is first shown (windows never shown have none), keeps their geometry,
// visibility, stacking and enabled state in step with the model, gives the Qt focus to the view of
// the model's focus window, and deletes a view when its window is destroyed. A view's widget is a
// child of its parent window's view; the frame controls (FID_SYSMENU, FID_TITLEBAR, FID_MINMAX)
// have no widgets: the frame draws them and sends them their mouse messages.
//
// A control class names its factory in Views.cpp (one line per class); classes without one get a
// plain view that paints the background colour and forwards input. The view's overrides translate
// and forward: keyPressEvent(e) { forwardKey(this, e, [&] { QPlainTextEdit::keyPressEvent(e); }); }
// The lambda (Qt's own behaviour) runs only if the message reaches the class procedure and that
// calls WinRunNativeDefault (platform/win/WindowClass.h). refresh() runs on the window thread after
// WinRefreshView, WinSetWindowText, WinSetPresParam or a style change.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "platform/win/Win.h"

class QKeyEvent;
class QMouseEvent;

namespace pmqt {

class View {
public:
    explicit View(HWND hwnd) : hwnd_(hwnd) {}
    virtual ~View() = default;
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    HWND hwnd() const { return hwnd_; }
    virtual QWidget* widget() = 0;
    // The window's model changed in a way the adapter does not mirror itself: reload and repaint.
    virtual void refresh() { widget()->update(); }

private:
    HWND hwnd_;
};

using ViewFactory = std::unique_ptr<View> (*)(HWND hwnd, QWidget* parent);

// The factory for a class, or nullptr (Views.cpp).
ViewFactory viewFactoryFor(const char* className);

// The view of a window, or nullptr when it has none (yet).
View* viewOf(HWND hwnd);

// Input forwarding for views. Each translates the Qt event into PM parameters and hands it to the
// core (platform/win/Input.h); nativeDefault is Qt's own handling, run only on request. A key goes
// to the model's focus window when that lies in the same top-level window, else to hwnd. Returns
// whether a window procedure took the event.
bool forwardKey(HWND hwnd, QKeyEvent* e, const std::function<void()>& nativeDefault);
bool forwardMouse(HWND hwnd, QWidget* view, QMouseEvent* e, const std::function<void()>& nativeDefault);

// A colour presentation parameter of the window (own or inherited), or fallback when none is set.
QColor presParamColor(HWND hwnd, ULONG id, const QColor& fallback);

} // namespace pmqt
