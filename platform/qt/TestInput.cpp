// Test hooks of the adapter, built only into the tests (platform_qt_test_input): typing and pasting
// into a window's view as the user would, through Qt's own key events, so that the whole input
// path (window procedures, the toolkit's editing, the model) runs.
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>

#include "platform/qt/ControlViews.h"

namespace pmqt {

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

bool typeText(HWND hwnd, std::string_view utf8) {
    QWidget* w = viewWidget(hwnd);
    if (!w) return false;
    for (QChar c : QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()))) {
        if (c == '\n')
            press(w, Qt::Key_Return, Qt::NoModifier, "\r");
        else
            press(w, c.isLetter() ? c.toUpper().unicode() : c.unicode(), Qt::NoModifier, QString(c));
    }
    return true;
}

bool pasteText(HWND hwnd, std::string_view utf8) {
    QWidget* w = viewWidget(hwnd);
    if (!w) return false;
    QApplication::clipboard()->setText(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    press(w, Qt::Key_V, Qt::ControlModifier, QString(QChar(0x16)));
    return true;
}

[[maybe_unused]] const bool installed = (installTestInput({typeText, pasteText}), true);

} // namespace

} // namespace pmqt
