// What dialogs take from the toolkit: the system font's character size, the base of dialog units.
#include <QFontMetrics>

#include "platform/qt/Fonts.h"
#include "platform/win/DialogKeys.h"

extern "C" void memoleafSystemCharSize(LONG* cx, LONG* cy) {
    const QFontMetrics metrics(pmqt::defaultFont());
    *cx = metrics.averageCharWidth();
    *cy = metrics.height();
}
