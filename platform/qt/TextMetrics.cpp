#include "platform/qt/TextMetrics.h"

#include "platform/gpi/TextMeasurer.h"
#include "platform/qt/Fonts.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QString>
#include <QStringList>

#include <cmath>

namespace pmqt {
namespace {

// Tabs advance to the next stop of eight average character widths, as the editor lays them out.
// The editor places glyphs at fractions of a pel: the width is rounded up, never down, or a line
// measured a fraction short wraps its last word in a window sized to it.
int advance(const QFont& font, const QString& line) {
    const QFontMetricsF metrics(font);
    const int stop = 8 * QFontMetrics(font).averageCharWidth();
    const QStringList segments = line.split(u'\t');
    qreal x = 0;
    for (qsizetype i = 0; i < segments.size(); ++i) {
        x += metrics.horizontalAdvance(segments[i]);
        if (i + 1 < segments.size() && stop > 0) x = (std::floor(x / stop) + 1) * stop;
    }
    return static_cast<int>(std::ceil(x));
}

class QtTextMeasurer final : public gpi::TextMeasurer {
public:
    gpi::TextExtent measure(std::string_view font, std::string_view text) override {
        const QFont shown = fontFromPresParam(font);
        const QFontMetricsF metrics(shown);
        const QString line = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        return {advance(shown, line), static_cast<int>(std::ceil(metrics.ascent())),
                static_cast<int>(std::ceil(metrics.descent()))};
    }
};

} // namespace

void installTextMetrics() {
    static QtTextMeasurer measurer;
    gpi::setTextMeasurer(&measurer);
}

} // namespace pmqt
