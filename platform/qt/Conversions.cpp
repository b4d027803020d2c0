/*
 * Converts positions, colours, key flags and images between PM and Qt. Rectangles are flipped by
 * measuring from the parent's opposite edge, points by counting pixel rows from the bottom. The
 * desktop conversions in both directions go through desktopArea(), so its origin and height must
 * stay the same between them. Icons and pointers are built from the same kind of image template.
 */
#include "platform/qt/Conversions.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include "platform/res/Module.h"
#include "platform/win/Frame.h"
#include "platform/win/Win.h"

namespace pmqt {

QRect desktopArea() {
    const QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->virtualGeometry() : QRect(0, 0, 1280, 1024);
}

QRect toQtRect(LONG x, LONG y, LONG cx, LONG cy, LONG parentCy) {
    // A child 20 high at y 10 in a parent 100 high gets the top edge 100 - 10 - 20 = 70.
    return QRect(x, parentCy - y - cy, cx, cy);
}

QRect toScreen(LONG x, LONG y, LONG cx, LONG cy) {
    const QRect d = desktopArea();
    return toQtRect(x, y, cx, cy, d.height()).translated(d.topLeft());
}

void fromScreen(const QRect& r, LONG& x, LONG& y, LONG& cx, LONG& cy) {
    const QRect d = desktopArea();
    x = r.x() - d.x();
    cx = r.width();
    cy = r.height();
    y = d.height() - (r.y() - d.y()) - cy;
}

POINTL toPmPoint(QPoint p, int height) {
    // Counts pixels, not edges: the bottom row, height - 1, becomes 0.
    return POINTL{p.x(), height - 1 - p.y()};
}

QColor fromPmColor(const BYTE* bgr) {
    return QColor(bgr[2], bgr[1], bgr[0]);
}

USHORT pmModifiers(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? KC_SHIFT : 0) | (m & Qt::ControlModifier ? KC_CTRL : 0) |
           (m & Qt::AltModifier ? KC_ALT : 0);
}

QIcon frameIcon(HWND frame) {
    QIcon icon;
    const IconTemplate* t = ResPointerIcon(WinQueryFrameIcon(frame));
    if (!t) return icon;
    for (const IconImage& image : t->images) {
        // QImage trusts the given size and would read past the end of a shorter array.
        if (image.argb.size() != std::size_t{image.width} * image.height || image.argb.empty()) continue;
        const QImage view(reinterpret_cast<const uchar*>(image.argb.data()), image.width, image.height,
                          image.width * 4, QImage::Format_ARGB32);
        // The view only borrows the template's pixels; the copy owns its own.
        icon.addPixmap(QPixmap::fromImage(view.copy()));
    }
    return icon;
}

QCursor pointerCursor(HPOINTER pointer) {
    switch (pointer) {
    case SPTR_ARROW: return Qt::ArrowCursor;
    case SPTR_TEXT: return Qt::IBeamCursor;
    case SPTR_WAIT: return Qt::WaitCursor;
    case SPTR_MOVE: return Qt::SizeAllCursor;
    case SPTR_FILE: return Qt::DragCopyCursor;
    default: break;
    }
    const IconTemplate* t = ResPointerIcon(pointer);
    if (!t) return Qt::ArrowCursor;
    // Width alone decides, and of equal widths the first stays.
    const IconImage* largest = nullptr;
    for (const IconImage& image : t->images)
        if (image.argb.size() == std::size_t{image.width} * image.height && !image.argb.empty() &&
            (!largest || image.width > largest->width))
            largest = &image;
    if (!largest) return Qt::ArrowCursor;
    const QImage view(reinterpret_cast<const uchar*>(largest->argb.data()), largest->width, largest->height,
                      largest->width * 4, QImage::Format_ARGB32);
    return QCursor(QPixmap::fromImage(view.copy()));
}

} // namespace pmqt
