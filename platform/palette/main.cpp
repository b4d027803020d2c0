// memoleaf-palette: the font and colour palettes of the platform layer.
// Usage: memoleaf-palette [--fonts] [--colors]   (neither: both palettes)
// A second start on the same display shows and raises the first one's palettes instead.
#include "platform/palette/ColorPalette.h"
#include "platform/palette/FontPalette.h"
#include "platform/palette/SingleInstance.h"

#include <QApplication>
#include <QCommandLineParser>

namespace {

void bringUp(QWidget& palette) {
    palette.show();
    palette.raise();
    palette.activateWindow();
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("memoleaf-palette"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Fonts and colours to drag onto windows."));
    parser.addHelpOption();
    const QCommandLineOption fonts(QStringLiteral("fonts"), QStringLiteral("Show the font palette."));
    const QCommandLineOption colors(QStringLiteral("colors"), QStringLiteral("Show the colour palette."));
    parser.addOptions({fonts, colors});
    parser.process(app);
    const bool both = parser.isSet(fonts) == parser.isSet(colors);
    const palette::Wanted wanted = both                  ? palette::kBoth
                                   : parser.isSet(fonts) ? palette::kFonts
                                                         : palette::kColors;

    palette::FontPalette fontPalette;
    palette::ColorPalette colorPalette;
    palette::SingleInstance instance([&](palette::Wanted w) {
        if (w != palette::kColors) bringUp(fontPalette);
        if (w != palette::kFonts) bringUp(colorPalette);
    });
    if (!instance.first(wanted)) return 0;
    return QApplication::exec();
}
