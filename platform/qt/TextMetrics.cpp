/*
 * Supplies the core with text extents from Qt font metrics: a font string becomes a QFont, and the
 * answer is the tab-expanded width with that font's ascent and descent.
 */
#include "platform/qt/TextMetrics.h"

#include "platform/gpi/TextMeasurer.h"
#include "platform/qt/Fonts.h"

#include <QFontMetrics>
#include <QString>
#include <QStringList>

namespace pmqt {
namespace {

// Tabs advance to the next stop of eight average character widths, as the editor lays them out.
int advance(const QFontMetrics& metrics, const QString& line) {
    const int stop = 8 * metrics.averageCharWidth();
    const QStringList segments = line.split(u'\t');
    int x = 0;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        x += metrics.horizontalAdvance(segments[i]);
        // A tab moves on even from exactly on a stop: with stop 64, x 50 becomes 64 and x 64
        // becomes 128. The last segment has no tab after it, and the zero check avoids a division
        // by zero.
        if (i + 1 < segments.size() && stop > 0) x = (x / stop + 1) * stop;
    }
    return x;
}

class QtTextMeasurer final : public gpi::TextMeasurer {
public:
    gpi::TextExtent measure(std::string_view font, std::string_view text) override {
        const QFontMetrics metrics(fontFromPresParam(font));
        const QString line = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        return {advance(metrics, line), metrics.ascent(), metrics.descent()};
    }
};

} // namespace

void installTextMetrics() {
    static QtTextMeasurer measurer;
    gpi::setTextMeasurer(&measurer);
}

} // namespace pmqt
