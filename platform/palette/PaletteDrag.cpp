/*
 * Tells a click from a drag and carries the drag out. A widget forwards its press, asks
 * shouldStart on each move, and calls run once that returns true.
 */
#include "platform/palette/PaletteDrag.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>

namespace palette {

void DragStarter::press(const QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    pressedAt_ = event->position().toPoint();
}

bool DragStarter::shouldStart(const QMouseEvent* event) const {
    // The live button state is checked too, since pressed_ is not reset on release.
    if (!pressed_ || !(event->buttons() & Qt::LeftButton)) return false;
    // With a threshold of 10, moving 4 across and 7 down counts as 11 and starts the drag.
    return (event->position().toPoint() - pressedAt_).manhattanLength() >= QApplication::startDragDistance();
}

void DragStarter::run(QWidget* source, const char* mimeType, const QByteArray& value, const QPixmap& image) {
    auto* drag = new QDrag(source); // owned and deleted by Qt's drag machinery
    auto* data = new QMimeData;     // owned by the drag
    data->setData(QString::fromLatin1(mimeType), value);
    drag->setMimeData(data);
    drag->setPixmap(image);
    drag->setHotSpot(QPoint(image.width() / 2, image.height() / 2));
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

} // namespace palette
