#include "platform/qt/TextMetrics.h"

#include "platform/gpi/TextMeasurer.h"
#include "platform/qt/Fonts.h"

#include <QFontMetrics>
#include <QString>

namespace pmqt {
namespace {

class QtTextMeasurer final : public gpi::TextMeasurer {
public:
    gpi::TextExtent measure(std::string_view font, std::string_view text) override {
        const QFontMetrics metrics(fontFromPresParam(font));
        const QString line = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
        const int width = metrics.size(Qt::TextSingleLine | Qt::TextExpandTabs, line).width();
        return {width, metrics.ascent(), metrics.descent()};
    }
};

} // namespace

void installTextMetrics() {
    static QtTextMeasurer measurer;
    gpi::setTextMeasurer(&measurer);
}

} // namespace pmqt
