// What dialogs take from the toolkit: the system font's character size, the base of dialog units.
#include <QFontMetricsF>

#include <cmath>

#include "platform/qt/ControlViews.h"
#include "platform/qt/Fonts.h"

namespace pmqt {

// The width is the mean advance of the 52 letters, as running text is made of them: the font's
// own average character width is narrower than text in most fonts, and controls laid out in it
// cut their texts off.
PelSize systemCharSize() {
    const QFontMetricsF metrics(defaultFont());
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return {static_cast<LONG>(std::ceil(metrics.horizontalAdvance(letters) / letters.size())),
            static_cast<LONG>(std::ceil(metrics.height()))};
}

} // namespace pmqt
