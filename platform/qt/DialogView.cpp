// What dialogs take from the toolkit: the system font's character size, the base of dialog units.
#include <QFontMetrics>

#include "platform/qt/ControlViews.h"
#include "platform/qt/Fonts.h"

namespace pmqt {

PelSize systemCharSize() {
    const QFontMetrics metrics(defaultFont());
    return {metrics.averageCharWidth(), metrics.height()};
}

} // namespace pmqt
