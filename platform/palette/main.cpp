// memoleaf-palette: the font and colour palettes of the platform layer.
// Usage: memoleaf-palette [--fonts] [--colors]   (neither: both palettes)
#include "platform/palette/ColorPalette.h"
#include "platform/palette/FontPalette.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("memoleaf-palette"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Fonts and colours to drag onto windows."));
    parser.addHelpOption();
    const QCommandLineOption fonts(QStringLiteral("fonts"), QStringLiteral("Show the font palette."));
    const QCommandLineOption colors(QStringLiteral("colors"), QStringLiteral("Show the colour palette."));
    parser.addOptions({fonts, colors});
    // Prints the help or an error and exits the process itself on --help or an unknown option.
    parser.process(app);
    const bool both = !parser.isSet(fonts) && !parser.isSet(colors);

    // Both palettes are built whatever the options say, and after the QApplication, which widgets
    // require; being declared later, they are also destroyed before it.
    palette::FontPalette fontPalette;
    palette::ColorPalette colorPalette;
    if (both || parser.isSet(fonts)) fontPalette.show();
    if (both || parser.isSet(colors)) colorPalette.show();
    // By default the loop ends when the last visible window closes, so a palette that was not
    // shown does not keep the program running.
    return QApplication::exec();
}
