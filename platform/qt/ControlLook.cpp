// What the views of the controls share: presentation parameters as Qt's font and palette, texts
// and position conversions.
#include <QPalette>
#include <QStyle>

#include "platform/qt/ControlViews.h"
#include "platform/qt/Fonts.h"

namespace pmqt {

namespace {

// A style builds its standard palette anew at every call, and every control of every note asks.
const QPalette& standardPalette(const QStyle* style) {
    static const QStyle* cachedFor = nullptr;
    static QPalette cached;
    if (style != cachedFor) {
        cached = style ? style->standardPalette() : QPalette();
        cachedFor = style;
    }
    return cached;
}

} // namespace

void applyLook(QWidget& widget, HWND hwnd, QPalette::ColorRole base) {
    widget.setFont(pmqt::fontOfWindow(hwnd));
    QPalette palette = standardPalette(widget.style());
    palette.setColor(base, presParamColor(hwnd, PP_BACKGROUNDCOLOR, palette.color(base)));
    const QColor text = presParamColor(hwnd, PP_FOREGROUNDCOLOR, palette.color(QPalette::Text));
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        palette.setColor(role, text);
    widget.setPalette(palette);
    // Without a colour of its own (or its owners') a control shows what lies behind it.
    BYTE bgr[3];
    widget.setAutoFillBackground(
        WinQueryPresParam(hwnd, PP_BACKGROUNDCOLOR, 0, nullptr, sizeof bgr, bgr, 0) != 0);
}

ULONG styleOf(HWND hwnd) {
    return WinQueryWindowULong(hwnd, QWL_STYLE);
}

std::string windowText(HWND hwnd) {
    std::string text(static_cast<size_t>(WinQueryWindowTextLength(hwnd)) + 1, '\0');
    text.resize(static_cast<size_t>(WinQueryWindowText(hwnd, static_cast<LONG>(text.size()), text.data())));
    return text;
}

QString qtMnemonicText(const std::string& pmText) {
    QString out;
    const QString text = QString::fromUtf8(pmText);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '&')
            out += "&&";
        else if (text[i] != '~')
            out += text[i];
        else if (i + 1 < text.size() && text[i + 1] == '~')
            out += text[++i]; // "~~" is a tilde
        else if (i + 1 < text.size())
            out += '&';
    }
    return out;
}

int utf16Position(const std::string& utf8, LONG bytes) {
    bytes = std::clamp<LONG>(bytes, 0, static_cast<LONG>(utf8.size()));
    return static_cast<int>(QString::fromUtf8(utf8.data(), bytes).size());
}

LONG utf8Position(const QString& text, int position) {
    return static_cast<LONG>(text.left(position).toUtf8().size());
}

} // namespace pmqt
