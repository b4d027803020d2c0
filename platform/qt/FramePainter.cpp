// Drawing a frame in the PM style: a bevelled sizing border with its corner marks, the system-menu
// button at the left of the title row, the title bar with the frame's text, the hide and maximise
// buttons at the right. Only the frame controls that are children of the frame are drawn.
#include <QPainter>

#include "platform/qt/Conversions.h"
#include "platform/qt/QtPrivate.h"
#include "platform/win/Frame.h"

namespace pmqt {

namespace {

const QColor kFace(0xCC, 0xCC, 0xCC);
const QColor kLight(0xFF, 0xFF, 0xFF);
const QColor kShadow(0x80, 0x80, 0x80);
const QColor kDark(0x40, 0x40, 0x40);
const QColor kActiveTitle(0x00, 0x00, 0x80);
const QColor kInactiveTitle(0xA0, 0xA0, 0xA0);
// Border fills passed as the fallback to presParamColor; the title colours above are fixed.
const QColor kActiveBorder(0xC8, 0xC8, 0xB8);
const QColor kInactiveBorder(0xC0, 0xC0, 0xC0);

// The second pair of lines is drawn last, so the bottom-left and top-right corner pixels take its
// colour.
void bevel(QPainter& p, const QRect& r, bool raised) {
    p.setPen(raised ? kLight : kShadow);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    p.setPen(raised ? kDark : kLight);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

void button(QPainter& p, const QRect& r, bool pressed) {
    p.fillRect(r, kFace);
    bevel(p, r.adjusted(0, 0, -1, -1), !pressed);
}

// Window positions count y from the bottom of the frame, so frameCy is needed to turn them into
// Qt's top-down rows. A missing or hidden control gives an empty rectangle, which paintFrame takes
// as nothing to draw.
QRect childRect(HWND frame, ULONG id, LONG frameCy) {
    const HWND h = WinWindowFromID(frame, id);
    SWP swp{};
    if (!h || !WinQueryWindowPos(h, &swp) || !(WinQueryWindowULong(h, QWL_STYLE) & WS_VISIBLE)) return {};
    return toQtRect(swp.x, swp.y, swp.cx, swp.cy, frameCy);
}

// Three cases by border width b: zero or less leaves just the fill, a width below FRAME_SIZEBORDER
// adds the raised outer edge, and a sizing border also gets the sunken inner edge and the marks.
void paintBorder(QPainter& p, HWND frame, const QRect& area, LONG b, bool active) {
    const QColor fill = presParamColor(frame, active ? PP_ACTIVECOLOR : PP_INACTIVECOLOR,
                                       active ? kActiveBorder : kInactiveBorder);
    p.fillRect(area, fill);
    if (b <= 0) return;
    bevel(p, area.adjusted(0, 0, -1, -1), true);
    if (b < FRAME_SIZEBORDER) return;
    bevel(p, area.adjusted(b - 1, b - 1, -b, -b), false);
    // The marks that cut the sizing border into its corner segments.
    const int c = TITLEBAR_HEIGHT + b;
    p.setPen(kShadow);
    // Each mark crosses the border's full width: with b = 4 the upper ones cover rows 0 to 3 of
    // the area.
    for (int x : {area.left() + c, area.right() - c}) {
        p.drawLine(x, area.top(), x, area.top() + b - 1);
        p.drawLine(x, area.bottom() - b + 1, x, area.bottom());
    }
    for (int y : {area.top() + c, area.bottom() - c}) {
        p.drawLine(area.left(), y, area.left() + b - 1, y);
        p.drawLine(area.right() - b + 1, y, area.right(), y);
    }
}

void paintSysMenu(QPainter& p, const QRect& r) {
    button(p, r, false);
    // At least 3 rows, so that the outline drawn last leaves a light row in the middle: a button
    // 20 high gives 20 / 7 = 2, raised to 3.
    const int w = r.width() / 2, h = std::max(3, r.height() / 7);
    const QRect bar(r.center().x() - w / 2, r.center().y() - h / 2, w, h);
    p.fillRect(bar.translated(1, 1), kDark);
    p.fillRect(bar, kLight);
    p.setPen(kShadow);
    p.drawRect(bar.adjusted(0, 0, -1, -1));
}

void paintTitle(QPainter& p, HWND frame, const QRect& r, bool active) {
    p.fillRect(r, active ? kActiveTitle : kInactiveTitle);
    bevel(p, r.adjusted(0, 0, -1, -1), false);
    // The text is read from the title bar control, not the frame; without any, the zeroed buffer
    // draws as an empty title.
    char text[512] = {};
    WinQueryWindowText(WinWindowFromID(frame, FID_TITLEBAR), sizeof text, text);
    // Bold is set before the text is measured, so the elision fits the font drawn. It stays set on
    // the painter afterwards.
    QFont f = p.font();
    f.setBold(true);
    p.setFont(f);
    p.setPen(active ? kLight : QColor(0x40, 0x40, 0x40));
    p.drawText(r.adjusted(4, 0, -4, 0), Qt::AlignCenter | Qt::TextSingleLine,
               p.fontMetrics().elidedText(QString::fromUtf8(text), Qt::ElideRight, r.width() - 8));
}

void paintMinMax(QPainter& p, HWND frame, const QRect& r) {
    const HWND mm = WinWindowFromID(frame, FID_MINMAX);
    const USHORT pressed = WinMinMaxPressed(mm);
    const bool maximized = WinQueryWindowULong(frame, QWL_STYLE) & WS_MAXIMIZED;
    const QRect left(r.left(), r.top(), r.width() / 2, r.height());
    // The right half takes the odd pixel: a width of 41 splits into 20 and 21.
    const QRect right(r.left() + r.width() / 2, r.top(), r.width() - r.width() / 2, r.height());
    button(p, left, pressed == SC_HIDE || pressed == SC_MINIMIZE);
    button(p, right, pressed == SC_MAXIMIZE || pressed == SC_RESTORE);
    p.setPen(kDark);
    // Hide: a small square; maximise: a large one; restore: two overlapping.
    const int s = left.height() / 5;
    p.fillRect(QRect(left.center() - QPoint(s / 2, s / 2), QSize(s, s)), kDark);
    const QRect big =
        right.adjusted(right.width() / 4, right.height() / 4, -right.width() / 4, -right.height() / 4);
    if (!maximized) {
        p.drawRect(big.adjusted(0, 0, -1, -1));
        // A second line under the top edge thickens it like a title bar.
        p.drawLine(big.left(), big.top() + 1, big.right() - 1, big.top() + 1);
        return;
    }
    // With big 12 by 12, back is the 8 by 8 square at (4, 0) and front the one at (0, 4). Filling
    // front before outlining it hides the part of back beneath.
    const QRect back = big.adjusted(big.width() / 3, 0, 0, -big.height() / 3);
    const QRect front = big.adjusted(0, big.height() / 3, -big.width() / 3, 0);
    p.drawRect(back.adjusted(0, 0, -1, -1));
    p.fillRect(front, kFace);
    p.drawRect(front.adjusted(0, 0, -1, -1));
}

} // namespace

// The area must start at (0, 0), since the control rectangles are not shifted by its origin. The
// border goes first because its fill covers the whole area.
void paintFrame(QPainter& p, HWND frame, const QRect& area) {
    // A flash phase inverts the look: an active frame is drawn inactive during it, and an inactive
    // one active.
    const bool active = (WinQueryActiveWindow(HWND_DESKTOP) == frame) != (WinFlashPhase(frame) != FALSE);
    paintBorder(p, frame, area, WinFrameBorder(WinQueryWindowULong(frame, QWL_STYLE)), active);
    const LONG cy = area.height();
    if (const QRect r = childRect(frame, FID_SYSMENU, cy); !r.isEmpty()) paintSysMenu(p, r);
    if (const QRect r = childRect(frame, FID_TITLEBAR, cy); !r.isEmpty()) paintTitle(p, frame, r, active);
    if (const QRect r = childRect(frame, FID_MINMAX, cy); !r.isEmpty()) paintMinMax(p, frame, r);
}

} // namespace pmqt
