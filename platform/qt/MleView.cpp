// The edit control's view. Shown and not being edited, it is light: it paints the model's text
// itself with the toolkit's text layout, as the editor would show it from its first line. The
// user starting to edit (a click, the focus, a key) builds Qt's plain-text editor over it, which
// does the editing, undo, clipboard, selection and input methods; every change it makes goes into
// the model at once (cut at the limit there), and every change of the model is applied back as the
// smallest replacement, keeping undo and scroll. A while after it lost the focus the editor is
// given back; the model never needs it.
//
// Qt lays out and shapes a paragraph whole at every change of it, which for a line of megabytes
// takes seconds a keystroke. Both views therefore show a line longer than kLongLine bytes in
// pieces of kPiece bytes, each on a line of its own; the breaks between pieces are the views'
// alone and never reach the model.
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

#include "platform/qt/ControlViews.h"
#include "platform/text/Utf8.h"

namespace pmqt {

namespace {

using namespace std::chrono_literals;

constexpr int kEditorMargin = 4; // the text document's own margin

constexpr size_t kPiece = 4096;    // bytes of a piece of a long line, at most
constexpr size_t kLongLine = 8192; // a line (or a piece grown by typing) longer than this is cut

// How long an editor outlives the focus: long enough for the user to come back to the note.
constexpr auto kGiveBack = 30s;

// A scroll bar that is never shown, only asked for its look.
class ScrollBarPicture : public QScrollBar {
public:
    ScrollBarPicture() : QScrollBar(Qt::Vertical) {}
    using QScrollBar::initStyleOption;
};

QString shownText(const QTextDocument& doc) {
    QString text = doc.toRawText();
    text.replace(QChar::ParagraphSeparator, '\n');
    return text;
}

// Length of the common prefix of a and b, not ending inside a character.
size_t commonPrefix(std::string_view a, std::string_view b) {
    size_t n = 0, limit = std::min(a.size(), b.size());
    while (n < limit && a[n] == b[n])
        ++n;
    while (n > 0 && n < a.size() && utf8::isContinuation(static_cast<unsigned char>(a[n])))
        --n;
    return n;
}

size_t commonSuffix(std::string_view a, std::string_view b, size_t prefix) {
    size_t n = 0, limit = std::min(a.size(), b.size()) - prefix;
    while (n < limit && a[a.size() - 1 - n] == b[b.size() - 1 - n])
        ++n;
    while (n > 0 && utf8::isContinuation(static_cast<unsigned char>(a[a.size() - n])))
        --n;
    return n;
}

// Where the first piece of a line ends: the whole line when it is not long, else kPiece bytes
// in, moved back to the start of the character there.
size_t pieceEnd(std::string_view line) {
    if (line.size() <= kLongLine) return line.size();
    size_t end = kPiece;
    while (end > 0 && utf8::isContinuation(static_cast<unsigned char>(line[end])))
        --end;
    return end;
}

// UTF-16 units of the first `bytes` bytes of UTF-8 text, and back; no allocation.
int utf16Units(std::string_view text, size_t bytes) {
    int units = 0;
    for (size_t i = 0; i < std::min(bytes, text.size()); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        units += utf8::isContinuation(c) ? 0 : (c >= 0xF0 ? 2 : 1);
    }
    return units;
}

size_t utf8Bytes(std::string_view text, int units) {
    size_t i = 0;
    for (int seen = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (utf8::isContinuation(c)) continue;
        seen += c >= 0xF0 ? 2 : 1;
        if (seen > units) break;
    }
    return i;
}

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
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
        connect(document(), &QTextDocument::contentsChange, this,
                [this](int position, int removed, int added) { userEdited(position, removed, added); });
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
            editKey(e);
        else
            QPlainTextEdit::keyReleaseEvent(e);
    }

    std::function<void(bool)> focusMoved;

protected:
    HWND keyWindow() const override { return hwnd_; }
    void keyPressEvent(QKeyEvent* e) override {
        forwardKey(hwnd_, e, [&] { editKey(e); });
    }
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
    // What is copied or dragged is the text's, without the breaks between pieces.
    QMimeData* createMimeDataFromSelection() const override {
        const QTextCursor c = textCursor();
        const size_t from = modelOffset(docBytes(c.selectionStart()));
        const size_t to = modelOffset(docBytes(c.selectionEnd()));
        auto data = std::make_unique<QMimeData>();
        data->setText(fromUtf8(std::string_view(model_).substr(from, to - from)));
        return data.release(); // the toolkit owns it
    }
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

    // The model's text in the document's form: every long line in pieces, the soft breaks (byte
    // offsets in that form) noted.
    static std::string inPieces(std::string_view text, std::vector<size_t>& soft) {
        std::string out;
        out.reserve(text.size() + text.size() / kPiece);
        while (true) {
            const size_t nl = std::min(text.find('\n'), text.size());
            std::string_view line = text.substr(0, nl);
            for (size_t cut = pieceEnd(line); cut < line.size(); cut = pieceEnd(line)) {
                out.append(line.substr(0, cut));
                soft.push_back(out.size());
                out += '\n';
                line.remove_prefix(cut);
            }
            out.append(line);
            if (nl == text.size()) break;
            out += '\n';
            text.remove_prefix(nl + 1);
        }
        return out;
    }

    // Model offset of a document offset, and back; a model offset at a soft break maps to the
    // start of the piece after it.
    size_t modelOffset(size_t doc) const {
        return doc - static_cast<size_t>(std::lower_bound(soft_.begin(), soft_.end(), doc) - soft_.begin());
    }
    size_t docOffset(size_t model) const {
        size_t doc = model;
        for (size_t s : soft_) {
            if (s > doc) break;
            ++doc;
        }
        return doc;
    }
    // Document offsets in UTF-16 units and in bytes of doc_, found from the block they fall in.
    bool inStep() const { return static_cast<int>(blocks_.size()) == document()->blockCount(); }
    int docUnits(size_t doc) const {
        if (!inStep()) return utf16Units(doc_, doc);
        const size_t n =
            static_cast<size_t>(std::upper_bound(blocks_.begin(), blocks_.end(), doc) - blocks_.begin()) - 1;
        const QTextBlock block = document()->findBlockByNumber(static_cast<int>(n));
        return block.position() + utf16Units(std::string_view(doc_).substr(blocks_[n]), doc - blocks_[n]);
    }
    size_t docBytes(int units) const {
        if (!inStep()) return utf8Bytes(doc_, units);
        const QTextBlock block = document()->findBlock(units);
        const size_t start = blocks_[static_cast<size_t>(block.blockNumber())];
        return start + utf8Bytes(std::string_view(doc_).substr(start), units - block.position());
    }

    // doc_, its soft breaks and its blocks once its bytes [start, end) became `text`, which holds
    // the soft breaks `soft` (offsets into it); the document is changed already.
    void replaced(size_t start, size_t end, std::string_view text, const std::vector<size_t>& soft) {
        doc_.replace(start, end - start, text);
        shiftSoft(start, end, text.size(), soft);
        std::vector<size_t> next;
        next.reserve(blocks_.size() + soft.size());
        for (size_t b : blocks_)
            if (b <= start) next.push_back(b);
        for (size_t i = text.find('\n'); i != std::string_view::npos; i = text.find('\n', i + 1))
            next.push_back(start + i + 1);
        for (size_t b : blocks_)
            if (b > end) next.push_back(b - end + start + text.size());
        blocks_ = std::move(next);
        units_ = document()->characterCount() - 1;
    }

    // Replaces the document's bytes [start, end) by `text`, soft breaks already in place
    // (`soft`, offsets into `text`), keeping the soft breaks outside the range.
    void replaceDoc(size_t start, size_t end, const std::string& text, const std::vector<size_t>& soft) {
        QTextCursor c(document());
        c.setPosition(docUnits(start));
        c.setPosition(docUnits(end), QTextCursor::KeepAnchor);
        c.insertText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        replaced(start, end, text, soft);
    }

    // The soft breaks once [start, end) of the document became `length` bytes holding `added`.
    void shiftSoft(size_t start, size_t end, size_t length, const std::vector<size_t>& added) {
        std::vector<size_t> next;
        next.reserve(soft_.size() + added.size());
        for (size_t s : soft_)
            if (s < start) next.push_back(s);
        for (size_t s : added)
            next.push_back(start + s);
        for (size_t s : soft_)
            if (s >= end) next.push_back(s - end + start + length);
        soft_ = std::move(next);
    }

    // The model's text changed from model_: the lines or pieces it touched are put in again.
    bool loadText(const std::string& model) {
        if (model == model_) return false;
        const size_t prefix = commonPrefix(model_, model);
        const size_t suffix = std::min(commonSuffix(model_, model, prefix), model.size() - prefix);
        const size_t first = docOffset(prefix);
        const size_t start = first == 0 ? 0 : doc_.rfind('\n', first - 1) + 1;
        const size_t end = std::min(doc_.find('\n', docOffset(model_.size() - suffix)), doc_.size());
        const size_t from = modelOffset(start), to = model.size() - (model_.size() - modelOffset(end));
        std::vector<size_t> soft;
        const std::string text = inPieces(std::string_view(model).substr(from, to - from), soft);
        replaceDoc(start, end, text, soft);
        model_ = model;
        keepUndo();
        return true;
    }

    void loadSelection(const MleText& text) {
        if (text.anchor() == anchor_ && text.cursor() == cursor_) return;
        anchor_ = text.anchor(), cursor_ = text.cursor();
        QTextCursor c(document());
        c.setPosition(docUnits(docOffset(static_cast<size_t>(anchor_))));
        c.setPosition(docUnits(docOffset(static_cast<size_t>(cursor_))), QTextCursor::KeepAnchor);
        setTextCursor(c);
        ensureCursorVisible();
    }

    // What the user changed, found against the document as it was: Qt names the range, which
    // may be wider than the change; every line break typed or pasted is the model's, a soft
    // break removed was never in it.
    void userEdited(int position, int removed, int added) {
        if (updating_) return;
        size_t start = 0, end = doc_.size();
        std::string now;
        const int length = document()->characterCount() - 1; // without the end of the last block
        if (units_ - removed + added == length && position + added <= length &&
            position + removed <= units_ && inStep(position)) {
            start = docBytes(position);
            end = start + utf8Bytes(std::string_view(doc_).substr(start), removed);
            QTextCursor c(document());
            c.setPosition(position);
            c.setPosition(position + added, QTextCursor::KeepAnchor);
            QString text = c.selectedText();
            text.replace(QChar::ParagraphSeparator, '\n');
            now = text.toUtf8().toStdString();
        } else {
            now = shownText(*document()).toUtf8().toStdString();
        }
        const std::string_view was = std::string_view(doc_).substr(start, end - start);
        const size_t prefix = commonPrefix(was, now);
        const size_t suffix = std::min(commonSuffix(was, now, prefix), now.size() - prefix);
        now = now.substr(prefix, now.size() - prefix - suffix);
        start += prefix;
        end -= suffix;
        const auto modelStart = static_cast<IPT>(modelOffset(start));
        const auto modelEnd = static_cast<IPT>(modelOffset(end));
        replaced(start, end, now, {});
        if (!inStep()) recountBlocks();
        model_.replace(static_cast<size_t>(modelStart), static_cast<size_t>(modelEnd - modelStart), now);
        win::mleUserEdit(hwnd_, modelStart, modelEnd, now);
        cutLongPieces(start, start + now.size());
        keepUndo();
    }

    // Blocks before `position` are the same in the document as in doc_.
    bool inStep(int position) const {
        const int n = document()->findBlock(position).blockNumber();
        return n >= 0 && static_cast<size_t>(n) < blocks_.size();
    }
    void recountBlocks() {
        blocks_.assign(1, 0);
        for (size_t i = doc_.find('\n'); i != std::string::npos; i = doc_.find('\n', i + 1))
            blocks_.push_back(i + 1);
    }

    // Lines or pieces made long by typing or pasting are put in again in pieces; the cursor
    // keeps its place in the text.
    void cutLongPieces(size_t from, size_t to) {
        const size_t start = from == 0 ? 0 : doc_.rfind('\n', from - 1) + 1;
        const size_t end = std::min(doc_.find('\n', to), doc_.size());
        bool longPiece = false;
        for (size_t at = start; at < end && !longPiece;) {
            const size_t next = std::min(doc_.find('\n', at), end);
            longPiece = next - at > kLongLine;
            at = next + 1;
        }
        if (!longPiece) return;
        const QTextCursor before = textCursor();
        const size_t anchor = modelOffset(docBytes(before.anchor()));
        const size_t cursor = modelOffset(docBytes(before.position()));
        const size_t first = modelOffset(start);
        std::vector<size_t> soft;
        const std::string text =
            inPieces(std::string_view(model_).substr(first, modelOffset(end) - first), soft);
        updating_ = true;
        replaceDoc(start, end, text, soft);
        QTextCursor c(document());
        c.setPosition(docUnits(docOffset(anchor)));
        c.setPosition(docUnits(docOffset(cursor)), QTextCursor::KeepAnchor);
        setTextCursor(c);
        updating_ = false;
    }

    // Backspace and Delete next to a soft break take the character beyond it, as there is no
    // line break there in the text.
    void editKey(QKeyEvent* e) {
        const bool back = e->key() == Qt::Key_Backspace, forward = e->key() == Qt::Key_Delete;
        QTextCursor c = textCursor();
        if ((back || forward) && !c.hasSelection() && !soft_.empty()) {
            const size_t at = docBytes(c.position());
            const size_t next = back ? at - 1 : at;
            if ((back ? at > 0 : at < doc_.size()) && std::binary_search(soft_.begin(), soft_.end(), next)) {
                updating_ = true;
                c.movePosition(back ? QTextCursor::PreviousCharacter : QTextCursor::NextCharacter);
                setTextCursor(c);
                updating_ = false;
            }
        }
        QPlainTextEdit::keyPressEvent(e);
    }

    // Undo would bring a removed soft break back as a line break the model never had.
    void keepUndo() {
        if (document()->isUndoRedoEnabled() == soft_.empty()) return;
        document()->setUndoRedoEnabled(soft_.empty());
    }

    void userSelected() {
        if (updating_) return;
        const QTextCursor c = textCursor();
        anchor_ = static_cast<IPT>(modelOffset(docBytes(c.anchor())));
        cursor_ = static_cast<IPT>(modelOffset(docBytes(c.position())));
        win::mleUserSelect(hwnd_, anchor_, cursor_);
    }

    HWND hwnd_;
    std::string model_;             // the model's text as the editor last knew it
    std::string doc_;               // the document's text: model_ with its long lines in pieces
    std::vector<size_t> soft_;      // offsets in doc_ of the breaks between pieces, ascending
    std::vector<size_t> blocks_{0}; // offsets in doc_ where the document's blocks start
    int units_ = 0;                 // UTF-16 units of the document when it was last in step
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

// Calls `take` with each line of the text as the editor shows it (long lines in pieces), in
// order, until it returns false.
template <typename Take>
void forEachShownLine(std::string_view text, Take take) {
    while (true) {
        const size_t nl = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, nl);
        for (size_t cut = pieceEnd(line);; cut = pieceEnd(line)) {
            if (!take(line.substr(0, cut))) return;
            if (cut == line.size()) break;
            line.remove_prefix(cut);
        }
        if (nl == text.size()) return;
        text.remove_prefix(nl + 1);
    }
}

// What the editor would paint of the model's text from its first line: the same margins, wrap,
// pieces and line positions as Qt's plain-text layout, the lines that fit.
void paintText(QPainter& p, const QRect& area, std::string_view text, const QFont& font, bool wrap) {
    const QTextOption option = textOption(wrap);
    qreal top = kMargin;
    forEachShownLine(text, [&](std::string_view line) {
        if (top >= area.height()) return false;
        QTextLayout layout(fromUtf8(line), font, p.device());
        layout.setTextOption(option);
        const qreal height = layOut(layout, lineWidth(area, wrap), area.height() - top);
        layout.draw(&p, QPointF(area.left(), area.top() + top));
        top += height;
        return true;
    });
}

// Bytes of wrapped text laid out to count its lines; the lines of the rest are estimated from
// them, as laying out megabytes takes seconds a paint.
constexpr size_t kCountedBytes = 256 * 1024;

// Lines of the whole text, for the scroll bar's range; unwrapped, each shown line is one.
int lineCount(std::string_view text, const QFont& font, QPaintDevice* device, const QRect& area, bool wrap) {
    const QTextOption option = textOption(wrap);
    long long lines = 0;
    size_t counted = 0;
    forEachShownLine(text, [&](std::string_view line) {
        ++lines;
        if (!wrap) return true;
        QTextLayout layout(fromUtf8(line), font, device);
        layout.setTextOption(option);
        layOut(layout, lineWidth(area, wrap), qreal(INT_MAX));
        lines += std::max(layout.lineCount(), 1) - 1;
        counted = static_cast<size_t>(line.data() + line.size() - text.data());
        return counted < kCountedBytes;
    });
    if (wrap && counted < text.size() && counted > 0)
        lines += lines * static_cast<long long>(text.size() - counted) / static_cast<long long>(counted);
    return static_cast<int>(std::min<long long>(lines, INT_MAX));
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
        const std::string_view text = model ? std::string_view(model->text()) : std::string_view();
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
    // It is drawn by the style onto this painter, in this view's coordinates: rendering the bar
    // widget onto a painter that works in the window's backing store put it off by this view's
    // place in the window.
    int paintScrollBar(QPainter& p, const QRect& area, std::string_view text, bool wrap) {
        ScrollBarPicture bar;
        bar.setPalette(palette());
        const int w = bar.sizeHint().width();
        const QRect textArea = area.adjusted(0, 0, -w, 0);
        const int page = std::max(1, textArea.height() / QFontMetrics(font()).lineSpacing());
        bar.setRange(0, std::max(0, lineCount(text, font(), this, textArea, wrap) - page));
        bar.setPageStep(page);
        bar.resize(w, area.height());
        QStyleOptionSlider option;
        bar.initStyleOption(&option);
        option.subControls = QStyle::SC_All;
        // The style places the arrows and the slider from the bar's own origin.
        p.save();
        p.translate(area.right() - w + 1, area.top());
        bar.style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &p, &bar);
        p.restore();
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
