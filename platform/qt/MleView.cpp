// The edit control's view. Shown and not being edited, it is light: it paints the model's text
// itself with the toolkit's text layout, as the editor would show it from its first line. The
// user starting to edit (a click, the focus, a key) builds Qt's plain-text editor over it, which
// does the editing, undo, clipboard, selection and input methods; every change it makes goes into
// the model at once (cut at the limit there), and every change of the model is applied back as the
// smallest replacement, keeping undo and scroll. A while after it lost the focus the editor is
// given back; the model never needs it.
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include "platform/qt/ControlViews.h"
#include "platform/text/Utf8.h"

namespace pmqt {

namespace {

using namespace std::chrono_literals;

constexpr int kEditorMargin = 4; // the text document's own margin

// How long an editor outlives the focus: long enough for the user to come back to the note.
constexpr auto kGiveBack = 30s;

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

bool hasScrollBar(HWND hwnd) {
    return styleOf(hwnd) & MLS_VSCROLL;
}

bool hasBorder(HWND hwnd) {
    return styleOf(hwnd) & MLS_BORDER;
}

// Qt's editor, in step with the model.
class MleEditor final : public KeyForwarding<QPlainTextEdit> {
public:
    MleEditor(HWND hwnd, QWidget* parent) : KeyForwarding<QPlainTextEdit>(parent), hwnd_(hwnd) {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(hasScrollBar(hwnd) ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
        setFrameStyle(hasBorder(hwnd) ? QFrame::Box | QFrame::Plain : QFrame::NoFrame);
        setTabChangesFocus(false);
        connect(document(), &QTextDocument::contentsChange, this, [this](int, int, int) { userEdited(); });
        connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] { userSelected(); });
        connect(this, &QPlainTextEdit::selectionChanged, this, [this] { userSelected(); });
        refresh();
        // An editing spell starts from the text as it is: nothing before it can be undone.
        document()->clearUndoRedoStacks();
    }

    void refresh() {
        const MleText* text = win::mleText(hwnd_);
        if (!text) return;
        updating_ = true;
        // Qt moves its cursor along with the text put in; the model's cursor is the one that counts.
        if (loadText(text->text())) anchor_ = cursor_ = -1;
        loadSelection(*text);
        updating_ = false;
        setReadOnly(win::mleReadOnly(hwnd_));
        applyWrap(width());
        applyLook(*this, hwnd_, QPalette::Base);
        viewport()->update();
    }

    // Qt's own handling of an event that reached the light view first, already past the window
    // procedures.
    void nativeMouse(QMouseEvent* e) {
        const QPointF at = e->position() - QPointF(viewport()->pos());
        QMouseEvent moved(e->type(), at, at, e->globalPosition(), e->button(), e->buttons(), e->modifiers());
        switch (e->type()) {
        case QEvent::MouseButtonPress: QPlainTextEdit::mousePressEvent(&moved); break;
        case QEvent::MouseButtonRelease: QPlainTextEdit::mouseReleaseEvent(&moved); break;
        case QEvent::MouseButtonDblClick: QPlainTextEdit::mouseDoubleClickEvent(&moved); break;
        default: QPlainTextEdit::mouseMoveEvent(&moved); break;
        }
    }
    void nativeKey(QKeyEvent* e) {
        if (e->type() == QEvent::KeyPress)
            QPlainTextEdit::keyPressEvent(e);
        else
            QPlainTextEdit::keyReleaseEvent(e);
    }

    std::function<void(bool)> focusMoved;

protected:
    HWND keyWindow() const override { return hwnd_; }
    void mousePressEvent(QMouseEvent* e) override {
        forwardMouse(hwnd_, this, e, [&] { QPlainTextEdit::mousePressEvent(e); });
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        forwardMouse(hwnd_, this, e, [&] { QPlainTextEdit::mouseReleaseEvent(e); });
    }
    void mouseDoubleClickEvent(QMouseEvent* e) override {
        forwardMouse(hwnd_, this, e, [&] { QPlainTextEdit::mouseDoubleClickEvent(e); });
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        forwardMouse(hwnd_, this, e, [&] { QPlainTextEdit::mouseMoveEvent(e); });
    }
    // The context menu is the program's: button 2 arrives as PM messages, Qt's own menu stays shut.
    void contextMenuEvent(QContextMenuEvent*) override {}
    void resizeEvent(QResizeEvent* e) override {
        applyWrap(e->size().width());
        QPlainTextEdit::resizeEvent(e);
    }
    void focusInEvent(QFocusEvent* e) override {
        QPlainTextEdit::focusInEvent(e);
        if (focusMoved) focusMoved(true);
    }
    void focusOutEvent(QFocusEvent* e) override {
        QPlainTextEdit::focusOutEvent(e);
        if (focusMoved) focusMoved(false);
    }

private:
    // Qt's layout of a wrapped text in a width below its margins does not end: a sliver of an
    // editor does not wrap.
    void applyWrap(int width) {
        const bool wrap = win::mleWraps(hwnd_) && width > 2 * kEditorMargin + 16;
        const auto mode = wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap;
        if (lineWrapMode() != mode) setLineWrapMode(mode);
    }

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
        win::mleUserEdit(hwnd_, start, end, inserted);
    }

    void userSelected() {
        if (updating_) return;
        const QTextCursor c = textCursor();
        const QString text = shownText(*document());
        anchor_ = utf8Position(text, c.anchor()), cursor_ = utf8Position(text, c.position());
        win::mleUserSelect(hwnd_, anchor_, cursor_);
    }

    HWND hwnd_;
    std::string shown_; // the text the editor shows, as the model last knew it
    IPT anchor_ = 0, cursor_ = 0;
    bool updating_ = false;
};

constexpr qreal kMargin = kEditorMargin;

QTextOption textOption(bool wrap) {
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    return option;
}

// Lays out one paragraph as Qt's plain-text layout does, lines from y 0, at most up to `room`
// pels; returns its height.
qreal layOut(QTextLayout& layout, qreal width, qreal room) {
    layout.beginLayout();
    qreal height = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLeadingIncluded(true);
        line.setLineWidth(width);
        line.setPosition(QPointF(kMargin, height));
        height += line.height();
        if (height >= room) break;
    }
    layout.endLayout();
    return height;
}

qreal lineWidth(const QRect& area, bool wrap) {
    return wrap ? area.width() - 2 * kMargin : qreal(INT_MAX);
}

// What the editor would paint of the model's text from its first line: the same margins, wrap
// and line positions as Qt's plain-text layout, the lines that fit.
void paintText(QPainter& p, const QRect& area, const QString& text, const QFont& font, bool wrap) {
    const QTextOption option = textOption(wrap);
    qreal top = kMargin;
    for (const QString& paragraph : text.split('\n')) {
        if (top >= area.height()) break;
        QTextLayout layout(paragraph, font, p.device());
        layout.setTextOption(option);
        const qreal height = layOut(layout, lineWidth(area, wrap), area.height() - top);
        layout.draw(&p, QPointF(area.left(), area.top() + top));
        top += height;
    }
}

// Lines of the whole text, for the scroll bar's range.
int lineCount(const QString& text, const QFont& font, QPaintDevice* device, const QRect& area, bool wrap) {
    const QTextOption option = textOption(wrap);
    int lines = 0;
    for (const QString& paragraph : text.split('\n')) {
        QTextLayout layout(paragraph, font, device);
        layout.setTextOption(option);
        layOut(layout, lineWidth(area, wrap), qreal(INT_MAX));
        lines += layout.lineCount();
    }
    return lines;
}

class MleView final : public KeyForwarding<QWidget>, public View {
public:
    MleView(HWND hwnd, QWidget* parent) : KeyForwarding<QWidget>(parent), View(hwnd) {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::IBeamCursor);
        applyLook(*this, hwnd, QPalette::Base);
        setBackgroundRole(QPalette::Base);
    }
    ~MleView() override { setFocusProxy(nullptr); }
    QWidget* widget() override { return this; }

    void refresh() override {
        if (editor_) return editor_->refresh();
        applyLook(*this, hwnd(), QPalette::Base);
        update();
    }

    QPlainTextEdit* editor() { return editor_.get(); }

    MleEditor& startEditing() {
        if (!editor_) {
            editor_ = std::make_unique<MleEditor>(hwnd(), this);
            editor_->setGeometry(rect());
            editor_->focusMoved = [this](bool in) { editorFocus(in); };
            setFocusProxy(editor_.get());
            editor_->show();
        }
        return *editor_;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (editor_) return;
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Base));
        QRect area = hasBorder(hwnd()) ? rect().adjusted(1, 1, -1, -1) : rect();
        if (hasBorder(hwnd())) {
            p.setPen(palette().color(QPalette::WindowText));
            p.drawRect(rect().adjusted(0, 0, -1, -1));
        }
        const MleText* model = win::mleText(hwnd());
        const QString text = model ? QString::fromUtf8(model->text()) : QString();
        const bool wrap = win::mleWraps(hwnd());
        if (hasScrollBar(hwnd())) area.setRight(paintScrollBar(p, area, text, wrap));
        p.setClipRect(area);
        p.setPen(palette().color(QPalette::Text));
        paintText(p, area, text, font(), wrap);
    }
    void resizeEvent(QResizeEvent*) override {
        if (editor_) editor_->setGeometry(rect());
    }
    void focusInEvent(QFocusEvent*) override { startEditing().setFocus(); }
    void mousePressEvent(QMouseEvent* e) override { mouse(e); }
    void mouseReleaseEvent(QMouseEvent* e) override { mouse(e); }
    void mouseDoubleClickEvent(QMouseEvent* e) override { mouse(e); }
    void mouseMoveEvent(QMouseEvent* e) override { mouse(e); }
    void keyPressEvent(QKeyEvent* e) override {
        forwardKey(hwnd(), e, [&] { startEditing().nativeKey(e); });
    }
    void keyReleaseEvent(QKeyEvent* e) override {
        forwardKey(hwnd(), e, [&] { startEditing().nativeKey(e); });
    }
    void contextMenuEvent(QContextMenuEvent*) override {}
    HWND keyWindow() const override { return hwnd(); }

private:
    // A press here builds the editor under the pointer; what follows while the button is held
    // still arrives here (Qt's grab) and goes on to it.
    void mouse(QMouseEvent* e) {
        const bool starts = e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonDblClick;
        if (!editor_ && !starts) {
            forwardMouse(hwnd(), this, e, nullptr);
            return;
        }
        forwardMouse(hwnd(), this, e, [&] { startEditing().nativeMouse(e); });
    }

    // The vertical scroll bar as the editor's would be, at the top; returns the text's right edge.
    int paintScrollBar(QPainter& p, const QRect& area, const QString& text, bool wrap) {
        QScrollBar bar(Qt::Vertical);
        bar.setPalette(palette());
        const int w = bar.sizeHint().width();
        const QRect textArea = area.adjusted(0, 0, -w, 0);
        const int page = std::max(1, textArea.height() / QFontMetrics(font()).lineSpacing());
        bar.setRange(0, std::max(0, lineCount(text, font(), this, textArea, wrap) - page));
        bar.setPageStep(page);
        bar.resize(w, area.height());
        bar.render(&p, QPoint(area.right() - w + 1, area.top()), QRegion(), QWidget::DrawChildren);
        return textArea.right();
    }

    void editorFocus(bool in) {
        if (in) {
            if (giveBack_) giveBack_->stop();
            return;
        }
        if (!giveBack_) {
            giveBack_ = std::make_unique<QTimer>();
            giveBack_->setSingleShot(true);
            QObject::connect(giveBack_.get(), &QTimer::timeout, this, [this] { giveBack(); });
        }
        giveBack_->start(kGiveBack);
    }

public:
    void giveBack() {
        if (!editor_ || editor_->hasFocus() || QWidget::mouseGrabber() == editor_.get()) return;
        setFocusProxy(nullptr);
        editor_.reset();
        applyLook(*this, hwnd(), QPalette::Base);
        update();
    }

private:
    std::unique_ptr<MleEditor> editor_;
    std::unique_ptr<QTimer> giveBack_;
};

} // namespace

std::unique_ptr<View> createMleView(HWND hwnd, QWidget* parent) {
    return std::make_unique<MleView>(hwnd, parent);
}

QPlainTextEdit* mleEditor(HWND hwnd, bool start) {
    auto* view = dynamic_cast<MleView*>(viewOf(hwnd));
    if (view && start) view->startEditing();
    return view ? view->editor() : nullptr;
}

void giveBackMleEditor(HWND hwnd) {
    if (auto* view = dynamic_cast<MleView*>(viewOf(hwnd))) view->giveBack();
}

} // namespace pmqt
