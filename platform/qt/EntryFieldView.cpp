// The entry field's view: Qt's line edit; every edit goes to the window text, cut at the limit.
#include <QLineEdit>

#include "platform/qt/ControlViews.h"

namespace pmqt {

namespace {

class EntryFieldView final : public KeyForwarding<QLineEdit>, public View {
public:
    EntryFieldView(HWND hwnd, QWidget* parent) : KeyForwarding<QLineEdit>(parent), View(hwnd) {
        // ES_MARGIN is read only here, so a later style change leaves the border as it is;
        // ES_READONLY is read again at each refresh.
        setFrame(styleOf(hwnd) & ES_MARGIN);
        // textEdited fires for the user's typing but not for setText, so refresh cannot send the
        // model's text back to it as an edit.
        connect(this, &QLineEdit::textEdited, this,
                [hwnd](const QString& text) { win::entryFieldUserEdit(hwnd, text.toStdString()); });
        refresh();
    }
    QWidget* widget() override { return this; }
    void refresh() override {
        applyLook(*this, hwnd(), QPalette::Base);
        setReadOnly(styleOf(hwnd()) & ES_READONLY);
        const QString model = QString::fromStdString(windowText(hwnd()));
        // setText moves the cursor to the end and drops the selection and undo history, so it runs
        // only when the texts differ.
        if (text() != model) setText(model);
    }

protected:
    HWND keyWindow() const override { return hwnd(); }
    void mousePressEvent(QMouseEvent* e) override {
        forwardMouse(hwnd(), this, e, [&] { QLineEdit::mousePressEvent(e); });
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        forwardMouse(hwnd(), this, e, [&] { QLineEdit::mouseReleaseEvent(e); });
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        forwardMouse(hwnd(), this, e, [&] { QLineEdit::mouseMoveEvent(e); });
    }
    // Left empty so that the line edit's built-in menu does not open.
    void contextMenuEvent(QContextMenuEvent*) override {}
};

} // namespace

std::unique_ptr<View> createEntryFieldView(HWND hwnd, QWidget* parent) {
    return std::make_unique<EntryFieldView>(hwnd, parent);
}

} // namespace pmqt
