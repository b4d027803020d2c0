// The edit control's view: Qt's plain-text editor does the editing, undo, clipboard, selection and
// input methods; every change it makes goes into the model at once (cut at the limit there), and
// every change of the model is applied back as the smallest replacement, keeping undo and scroll.
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

#include "platform/qt/ControlViews.h"
#include "platform/text/Utf8.h"

namespace pmqt {

namespace {

QString shownText(const QTextDocument& doc) {
    QString text = doc.toRawText();
    text.replace(QChar::ParagraphSeparator, '\n');
    return text;
}

// Length of the common prefix of a and b, not ending inside a character.
size_t commonPrefix(const std::string& a, const std::string& b) {
    size_t n = 0, limit = std::min(a.size(), b.size());
    while (n < limit && a[n] == b[n])
        ++n;
    while (n > 0 && n < a.size() && utf8::isContinuation(static_cast<unsigned char>(a[n])))
        --n;
    return n;
}

size_t commonSuffix(const std::string& a, const std::string& b, size_t prefix) {
    size_t n = 0, limit = std::min(a.size(), b.size()) - prefix;
    while (n < limit && a[a.size() - 1 - n] == b[b.size() - 1 - n])
        ++n;
    while (n > 0 && utf8::isContinuation(static_cast<unsigned char>(a[a.size() - n])))
        --n;
    return n;
}

class MleView final : public KeyForwarding<QPlainTextEdit>, public View {
public:
    MleView(HWND hwnd, QWidget* parent) : KeyForwarding<QPlainTextEdit>(parent), View(hwnd) {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(styleOf(hwnd) & MLS_VSCROLL ? Qt::ScrollBarAlwaysOn
                                                               : Qt::ScrollBarAlwaysOff);
        setFrameStyle(styleOf(hwnd) & MLS_BORDER ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
        setTabChangesFocus(false);
        connect(document(), &QTextDocument::contentsChange, this, [this](int, int, int) { userEdited(); });
        connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] { userSelected(); });
        connect(this, &QPlainTextEdit::selectionChanged, this, [this] { userSelected(); });
        refresh();
    }
    QWidget* widget() override { return this; }

    void refresh() override {
        const MleText* text = win::mleText(hwnd());
        if (!text) return;
        updating_ = true;
        // Qt moves its cursor along with the text put in; the model's cursor is the one that counts.
        if (loadText(text->text())) anchor_ = cursor_ = -1;
        loadSelection(*text);
        updating_ = false;
        setReadOnly(win::mleReadOnly(hwnd()));
        setLineWrapMode(win::mleWraps(hwnd()) ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        applyLook(*this, hwnd(), QPalette::Base);
        viewport()->update();
    }

protected:
    HWND keyWindow() const override { return hwnd(); }
    void mousePressEvent(QMouseEvent* e) override {
        forwardMouse(hwnd(), this, e, [&] { QPlainTextEdit::mousePressEvent(e); });
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        forwardMouse(hwnd(), this, e, [&] { QPlainTextEdit::mouseReleaseEvent(e); });
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        forwardMouse(hwnd(), this, e, [&] { QPlainTextEdit::mouseDoubleClickEvent(e); });
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        forwardMouse(hwnd(), this, e, [&] { QPlainTextEdit::mouseMoveEvent(e); });
    }
    // The context menu is the program's: button 2 arrives as PM messages, Qt's own menu stays shut.
    void contextMenuEvent(QContextMenuEvent*) override {}

private:
    bool loadText(const std::string& model) {
        if (model == shown_) return false;
        size_t prefix = commonPrefix(shown_, model), suffix = commonSuffix(shown_, model, prefix);
        suffix = std::min(suffix, model.size() - prefix);
        QTextCursor c(document());
        c.setPosition(utf16Position(shown_, static_cast<LONG>(prefix)));
        c.setPosition(utf16Position(shown_, static_cast<LONG>(shown_.size() - suffix)),
                      QTextCursor::KeepAnchor);
        c.insertText(
            QString::fromUtf8(model.data() + prefix, static_cast<qsizetype>(model.size() - prefix - suffix)));
        shown_ = model;
        return true;
    }

    void loadSelection(const MleText& text) {
        if (text.anchor() == anchor_ && text.cursor() == cursor_) return;
        anchor_ = text.anchor(), cursor_ = text.cursor();
        QTextCursor c(document());
        c.setPosition(utf16Position(shown_, anchor_));
        c.setPosition(utf16Position(shown_, cursor_), QTextCursor::KeepAnchor);
        setTextCursor(c);
        ensureCursorVisible();
    }

    void userEdited() {
        if (updating_) return;
        std::string now = shownText(*document()).toUtf8().toStdString();
        size_t prefix = commonPrefix(shown_, now), suffix = commonSuffix(shown_, now, prefix);
        suffix = std::min(suffix, now.size() - prefix);
        const auto start = static_cast<IPT>(prefix), end = static_cast<IPT>(shown_.size() - suffix);
        std::string inserted = now.substr(prefix, now.size() - prefix - suffix);
        shown_ = std::move(now);
        win::mleUserEdit(hwnd(), start, end, inserted);
    }

    void userSelected() {
        if (updating_) return;
        const QTextCursor c = textCursor();
        const QString text = shownText(*document());
        anchor_ = utf8Position(text, c.anchor()), cursor_ = utf8Position(text, c.position());
        win::mleUserSelect(hwnd(), anchor_, cursor_);
    }

    std::string shown_; // the text the editor shows, as the model last knew it
    IPT anchor_ = 0, cursor_ = 0;
    bool updating_ = false;
};

} // namespace

std::unique_ptr<View> createMleView(HWND hwnd, QWidget* parent) {
    return std::make_unique<MleView>(hwnd, parent);
}

} // namespace pmqt
