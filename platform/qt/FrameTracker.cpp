/*
 * Moves or sizes a frame by hand, with the mouse or the arrow keys. start records the frame's
 * rectangle and the pointer and grabs mouse and keyboard; later input becomes a total offset from
 * that start, which apply turns into a rectangle for both the widget and the model. finish
 * releases the grabs. While tracking is active the input handlers return true, which keeps the
 * input from the frame's windows.
 */
#include <QCursor>
#include <QWidget>

#include "platform/qt/Conversions.h"
#include "platform/qt/QtPrivate.h"
#include "platform/win/Backend.h"
#include "platform/win/Frame.h"

namespace pmqt {

namespace {
constexpr LONG kKeyStep = 8; // pels per arrow key of a window that gives no tracking info
} // namespace

TRACKINFO trackInfo(HWND frame, USHORT flags) {
    TRACKINFO info{};
    // A frame that does not answer gets 8 pels per arrow key and a minimum of 1 by 1.
    if (WinSendMsg(frame, WM_QUERYTRACKINFO, MPFROMSHORT(flags), MPFROMP(&info))) return info;
    info.cxKeyboard = info.cyKeyboard = kKeyStep;
    info.ptlMinTrackSize = POINTL{1, 1};
    return info;
}

void FrameTracker::start(USHORT flags, bool byMouse) {
    active_ = true;
    byMouse_ = byMouse;
    // TF_MOVE is all four side bits together. The mask keeps the sides and drops TF_SETPOINTERPOS,
    // so a later comparison with TF_MOVE tells a move from a size.
    flags_ = flags & TF_MOVE;
    const TRACKINFO info = trackInfo(frame_, flags_);
    minimum_ = QSize(info.ptlMinTrackSize.x, info.ptlMinTrackSize.y);
    step_ = QPoint(info.cxKeyboard, info.cyKeyboard);
    // The model, not the toolkit, knows where a frame is while a window manager is placing it.
    SWP swp{};
    WinQueryWindowPos(frame_, &swp);
    start_ = toScreen(swp.x, swp.y, std::max<LONG>(swp.cx, 1), std::max<LONG>(swp.cy, 1));
    keyDelta_ = QPoint();
    if (flags & TF_SETPOINTERPOS) {
        QPoint at = start_.center();
        if (flags_ != TF_MOVE) {
            // TF_LEFT with TF_TOP puts the pointer on the top left corner, TF_LEFT alone on the
            // middle of the left edge.
            at.setX(flags_ & TF_LEFT ? start_.left() : flags_ & TF_RIGHT ? start_.right() : at.x());
            at.setY(flags_ & TF_TOP ? start_.top() : flags_ & TF_BOTTOM ? start_.bottom() : at.y());
        }
        QCursor::setPos(at);
    }
    // Read after the jump, which would otherwise count as a drag.
    cursorStart_ = QCursor::pos();
    window_.grabMouse();
    window_.grabKeyboard();
}

void FrameTracker::apply(QPoint delta) {
    // Works from the starting rectangle, not the last one, so an edge held at the minimum moves
    // again only when the pointer is back over it.
    QRect r = start_;
    if (flags_ == TF_MOVE) {
        r.translate(delta);
    } else {
        // The edges stop where the frame has its minimum tracking size.
        const int cx = minimum_.width() - 1, cy = minimum_.height() - 1;
        // With a minimum width of 100, cx is 99. A frame from 200 to 399 dragged 150 to the right
        // takes min(350, 300), and 300 to 399 is just 100 wide.
        if (flags_ & TF_LEFT) r.setLeft(std::min(start_.left() + delta.x(), start_.right() - cx));
        if (flags_ & TF_RIGHT) r.setRight(std::max(start_.right() + delta.x(), start_.left() + cx));
        if (flags_ & TF_TOP) r.setTop(std::min(start_.top() + delta.y(), start_.bottom() - cy));
        if (flags_ & TF_BOTTOM) r.setBottom(std::max(start_.bottom() + delta.y(), start_.top() + cy));
    }
    window_.setGeometry(r);
    LONG x, y, cx, cy;
    fromScreen(r, x, y, cx, cy);
    WinToolkitFrameMoved(Adapter::key(), frame_, x, y, cx, cy);
}

bool FrameTracker::mouseMoved(QPoint global) {
    if (!active_) return false;
    apply(global - cursorStart_);
    return true;
}

bool FrameTracker::mouseButton(bool pressed) {
    if (!active_) return false;
    // Started from a press, it ends at the release; started from a key, at the next click.
    if (byMouse_ != pressed) finish();
    return true;
}

bool FrameTracker::key(int qtKey) {
    if (!active_) return false;
    switch (qtKey) {
    case Qt::Key_Left: keyDelta_.rx() -= step_.x(); break;
    case Qt::Key_Right: keyDelta_.rx() += step_.x(); break;
    case Qt::Key_Up: keyDelta_.ry() -= step_.y(); break;
    case Qt::Key_Down: keyDelta_.ry() += step_.y(); break;
    case Qt::Key_Return:
    case Qt::Key_Enter: finish(); return true;
    case Qt::Key_Escape:
        keyDelta_ = QPoint();
        // A zero offset restores the starting rectangle, undoing mouse movement as well as arrow
        // keys.
        apply(keyDelta_);
        finish();
        return true;
    // Other keys are swallowed and change nothing.
    default: return true;
    }
    apply(keyDelta_);
    return true;
}

void FrameTracker::finish() {
    active_ = false;
    window_.releaseMouse();
    window_.releaseKeyboard();
}

} // namespace pmqt
