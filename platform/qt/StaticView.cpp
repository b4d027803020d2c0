// The static controls' views: text aligned by its DT_ bits, group boxes and the message boxes'
// icons, each in its own font and colours.
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QStyle>

#include <algorithm>

#include "platform/qt/ControlViews.h"

namespace pmqt {

namespace {

Qt::Alignment textAlignment(ULONG style) {
    Qt::Alignment a = style & DT_RIGHT    ? Qt::AlignRight
                      : style & DT_CENTER ? Qt::AlignHCenter
                                          : Qt::AlignLeft;
    return a | (style & DT_BOTTOM ? Qt::AlignBottom : style & DT_VCENTER ? Qt::AlignVCenter : Qt::AlignTop);
}

// A label has no mnemonic of its own in Qt: it shows the text without the "~" marks, "&" as it is.
QString withoutMnemonic(const std::string& text) {
    QString out;
    const QString pm = QString::fromUtf8(text);
    for (qsizetype i = 0; i < pm.size(); ++i) {
        if (pm[i] == '~' && i + 1 < pm.size() && pm[i + 1] == '~')
            out += pm[++i]; // "~~" is a tilde
        else if (pm[i] != '~')
            out += pm[i];
    }
    return out;
}

QStyle::StandardPixmap iconFor(const std::string& name) {
    if (name == "#question") return QStyle::SP_MessageBoxQuestion;
    if (name == "#warning") return QStyle::SP_MessageBoxWarning;
    if (name == "#error") return QStyle::SP_MessageBoxCritical;
    return QStyle::SP_MessageBoxInformation;
}

class LabelView final : public QLabel, public View {
public:
    LabelView(HWND hwnd, QWidget* parent) : QLabel(parent), View(hwnd) { refresh(); }
    QWidget* widget() override { return this; }
    void refresh() override {
        const ULONG style = styleOf(hwnd());
        applyLook(*this, hwnd(), QPalette::Window);
        if ((style & 0x00FF) == SS_ICON) {
            setPixmap(QApplication::style()->standardIcon(iconFor(windowText(hwnd()))).pixmap(32, 32));
            return;
        }
        setTextFormat(Qt::PlainText); // a text that looks like markup is still just text
        setText(withoutMnemonic(windowText(hwnd())));
        setAlignment(textAlignment(style));
        setWordWrap(style & DT_WORDBREAK);
    }

protected:
    void mousePressEvent(QMouseEvent* e) override { forwardMouse(hwnd(), this, e, nullptr); }
    void mouseReleaseEvent(QMouseEvent* e) override { forwardMouse(hwnd(), this, e, nullptr); }
};

// The frame runs through the middle of the title, which stands inside the control's rectangle:
// the layouts place the controls inside just below the title's line.
class GroupBoxView final : public QGroupBox, public View {
public:
    GroupBoxView(HWND hwnd, QWidget* parent) : QGroupBox(parent), View(hwnd) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        refresh();
    }
    QWidget* widget() override { return this; }
    void refresh() override {
        applyLook(*this, hwnd(), QPalette::Window);
        // The controls inside lie under the box in the stacking order: show them through it.
        setAutoFillBackground(false);
        setTitle(qtMnemonicText(windowText(hwnd())));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QFontMetrics metrics = fontMetrics();
        const QRect frame = rect().adjusted(0, metrics.height() / 2, -2, -2);
        p.setPen(palette().color(QPalette::Light));
        p.drawRect(frame.translated(1, 1));
        p.setPen(palette().color(QPalette::Mid));
        p.drawRect(frame);
        if (title().isEmpty()) return;
        const QRect text(6, 0, std::min(metrics.horizontalAdvance(title()) + 6, width() - 8),
                         metrics.height());
        p.fillRect(text, palette().color(QPalette::Window));
        style()->drawItemText(&p, text.adjusted(3, 0, 0, 0),
                              Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic, palette(), isEnabled(),
                              title(), QPalette::WindowText);
    }
    void mousePressEvent(QMouseEvent* e) override { forwardMouse(hwnd(), this, e, nullptr); }
    void mouseReleaseEvent(QMouseEvent* e) override { forwardMouse(hwnd(), this, e, nullptr); }
};

} // namespace

std::unique_ptr<View> createStaticView(HWND hwnd, QWidget* parent) {
    if ((styleOf(hwnd) & 0x00FF) == SS_GROUPBOX) return std::make_unique<GroupBoxView>(hwnd, parent);
    return std::make_unique<LabelView>(hwnd, parent);
}

} // namespace pmqt
