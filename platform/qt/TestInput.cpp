// Test hooks of the adapter: typing and pasting into a window's view as the user would, through
// Qt's own key events, so that the whole input path (window procedures, the toolkit's editing,
// the model) runs.
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>

#include "platform/qt/ControlViews.h"

namespace {

QWidget* viewWidget(HWND hwnd) {
    View* v = viewOf(hwnd);
    return v ? v->widget() : nullptr;
}

void press(QWidget* w, int key, Qt::KeyboardModifiers mods, const QString& text) {
    QKeyEvent down(QEvent::KeyPress, key, mods, text);
    QKeyEvent up(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &down);
    QApplication::sendEvent(w, &up);
}

} // namespace

extern "C" BOOL memoleafTestTypeText(HWND hwnd, const char* utf8) {
    QWidget* w = viewWidget(hwnd);
    if (!w) return FALSE;
    for (QChar c : QString::fromUtf8(utf8)) {
        if (c == '\n')
            press(w, Qt::Key_Return, Qt::NoModifier, "\r");
        else
            press(w, c.isLetter() ? c.toUpper().unicode() : c.unicode(), Qt::NoModifier, QString(c));
    }
    return TRUE;
}

extern "C" BOOL memoleafTestPasteText(HWND hwnd, const char* utf8) {
    QWidget* w = viewWidget(hwnd);
    if (!w) return FALSE;
    QApplication::clipboard()->setText(QString::fromUtf8(utf8));
    press(w, Qt::Key_V, Qt::ControlModifier, QString(QChar(0x16)));
    return TRUE;
}
