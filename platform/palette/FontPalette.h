// The font palette: the system's families and sizes; the sample at the bottom (or any family in
// the list) is dragged onto a window to give it that font.
#pragma once

#include "platform/palette/PaletteDrag.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QWidget>

namespace palette {

class FontPalette : public QWidget {
public:
    FontPalette();
    // The value a drop sets: "points.Family" with its NUL.
    QByteArray currentValue() const;

private:
    class Sample;
    void updateSample();
    void startDrag();

    QListWidget* families_;
    QComboBox* sizes_;
    Sample* sample_;
};

} // namespace palette
