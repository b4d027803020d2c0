// Starting a palette drag from a widget: the press point, the threshold, the drag itself.
#pragma once

#include <QByteArray>
#include <QMouseEvent>
#include <QPixmap>
#include <QPoint>
#include <QWidget>

namespace palette {

class DragStarter {
public:
    void press(const QMouseEvent* event);
    // True when the button-1 motion has gone far enough to start a drag.
    bool shouldStart(const QMouseEvent* event) const;
    // Runs the drag (modal, as the toolkit's drags are) offering the value under mimeType.
    static void run(QWidget* source, const char* mimeType, const QByteArray& value, const QPixmap& image);

private:
    QPoint pressedAt_;
    bool pressed_ = false;
};

} // namespace palette
