// The colour palette: a grid of colours and one custom colour the user picks. A colour dragged
// onto a window becomes its background colour, or with Ctrl held at the drop its text colour.
#pragma once

#include <QColor>
#include <QWidget>

namespace palette {

class ColorGrid;

class ColorPalette : public QWidget {
public:
    ColorPalette();

private:
    void editCustomColor();

    ColorGrid* grid_;
};

} // namespace palette
