// The view of a window whose class has no view of its own (a client, mostly): it paints the
// background colour and forwards the mouse; keys reach it through its top-level window.
#include <QMouseEvent>
#include <QPainter>

#include "platform/qt/QtPrivate.h"

namespace pmqt {

namespace {

class GenericView final : public QWidget, public View {
public:
    GenericView(HWND hwnd, QWidget* parent) : QWidget(parent), View(hwnd) {
        setFocusPolicy(Qt::NoFocus);
        setMouseTracking(true);
    }
    QWidget* widget() override { return this; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), presParamColor(hwnd(), PP_BACKGROUNDCOLOR, Qt::white));
    }
    void mousePressEvent(QMouseEvent* e) override { forwardMouse(hwnd(), this, e, nullptr); }
    void mouseReleaseEvent(QMouseEvent* e) override { forwardMouse(hwnd(), this, e, nullptr); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { forwardMouse(hwnd(), this, e, nullptr); }
    void mouseMoveEvent(QMouseEvent* e) override { forwardMouse(hwnd(), this, e, nullptr); }
};

} // namespace

std::unique_ptr<View> createGenericView(HWND hwnd, QWidget* parent) {
    return std::make_unique<GenericView>(hwnd, parent);
}

} // namespace pmqt
