/*
 * Shows a grid of fixed colours plus one editable colour, and turns a press and pull on a cell
 * into a drag carrying that colour's three bytes. The grid keeps its cells in one vector with the
 * editable colour last, and painting and hit testing both take their geometry from cellRect, so
 * they agree. A press remembers the cell, and motion starts the drag once DragStarter reports the
 * threshold passed. The dialog's result comes back through setCustomColor, which repaints the
 * grid.
 */
#include "platform/palette/ColorPalette.h"

#include "platform/palette/DropProtocol.h"
#include "platform/palette/PaletteDrag.h"
#include "platform/palette/Texts.h"

#include <QColorDialog>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <vector>

namespace palette {

namespace {

constexpr int kColumns = 8;
constexpr int kCell = 32;
constexpr int kGap = 4;

// The first row holds the note colours; the rest runs through the hues in three shades.
const std::vector<QRgb> kColors = {
    0xFFFF8C, 0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0x000000, 0xFFE4B5, 0xE0FFFF,
    0xFF0000, 0xFF8000, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x0000FF, 0xFF00FF, 0x8000FF,
    0x800000, 0x804000, 0x808000, 0x008000, 0x008080, 0x000080, 0x800080, 0x400080,
    0xFFC0C0, 0xFFE0C0, 0xFFFFC0, 0xC0FFC0, 0xC0FFFF, 0xC0C0FF, 0xFFC0FF, 0xE0C0FF,
};

} // namespace

class ColorGrid : public QWidget {
public:
    ColorGrid() {
        colors_.reserve(kColors.size() + 1);
        // The table entries carry no alpha byte; QColor ignores alpha when built from a QRgb, so
        // the cells are opaque.
        for (QRgb rgb : kColors)
            colors_.emplace_back(rgb);
        colors_.emplace_back(Qt::white); // the custom colour, last
        // Rounds up so that a partly filled row still counts: 32 fixed colours and the custom one
        // give (33 + 7) / 8 = 5 rows, a widget of 292 by 184 pixels.
        const int rows = static_cast<int>((colors_.size() + kColumns - 1) / kColumns);
        setFixedSize(kColumns * (kCell + kGap) + kGap, rows * (kCell + kGap) + kGap);
        setCursor(Qt::OpenHandCursor);
        setToolTip(palette::text(IDS_DRAG_COLOR_TIP,
                                 "Drag a colour onto a window: background; with Ctrl held: text"));
    }
    void setCustomColor(const QColor& color) {
        colors_.back() = color;
        update();
    }
    QColor customColor() const { return colors_.back(); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        for (std::size_t i = 0; i < colors_.size(); ++i) {
            const QRect cell = cellRect(static_cast<int>(i));
            painter.fillRect(cell, colors_[i]);
            painter.setPen(i + 1 == colors_.size() ? QPen(Qt::black, 1, Qt::DashLine) : QPen(Qt::gray));
            // With a one-pixel pen drawRect covers one pixel more than the rectangle's size, so
            // the shrunk rectangle keeps the frame inside the cell.
            painter.drawRect(cell.adjusted(0, 0, -1, -1));
        }
    }
    void mousePressEvent(QMouseEvent* event) override {
        starter_.press(event);
        pressedCell_ = cellAt(event->position().toPoint());
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (pressedCell_ < 0 || !starter_.shouldStart(event)) return;
        const QColor color = colors_[static_cast<std::size_t>(pressedCell_)];
        // Cleared before the modal drag, so later motion from the same press cannot start another.
        pressedCell_ = -1;
        // Blue comes first: 0xFF8000 travels as 00 80 FF. Zero bytes are data here, hence the
        // explicit length below.
        const auto value =
            colorValue(static_cast<std::uint8_t>(color.red()), static_cast<std::uint8_t>(color.green()),
                       static_cast<std::uint8_t>(color.blue()));
        QPixmap image(kCell, kCell);
        image.fill(color);
        DragStarter::run(
            this, kColorMimeType,
            QByteArray(reinterpret_cast<const char*>(value.data()), static_cast<qsizetype>(value.size())),
            image);
    }

private:
    // Index 9 is column 1 of row 1, so its corner is at 4 + 36 = 40 both ways.
    QRect cellRect(int index) const {
        return QRect(kGap + (index % kColumns) * (kCell + kGap), kGap + (index / kColumns) * (kCell + kGap),
                     kCell, kCell);
    }
    int cellAt(const QPoint& point) const {
        for (int i = 0; i < static_cast<int>(colors_.size()); ++i) {
            if (cellRect(i).contains(point)) return i;
        }
        return -1;
    }

    std::vector<QColor> colors_;
    DragStarter starter_;
    int pressedCell_ = -1;
};

ColorPalette::ColorPalette() {
    setWindowTitle(palette::text(IDS_COLOR_PALETTE, "Color Palette"));
    grid_ = new ColorGrid; // children: owned by this widget through the layout
    auto* custom = new QPushButton(palette::text(IDS_CUSTOM_COLOR_BUTTON, "Custom Color..."));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 0, Qt::AlignHCenter);
    layout->addWidget(new QLabel(palette::text(
        IDS_DRAG_COLOR, "Drag a colour onto a window.\nHold Ctrl at the drop to colour the text.")));
    layout->addWidget(custom);
    connect(custom, &QPushButton::clicked, this, [this] { editCustomColor(); });
}

void ColorPalette::editCustomColor() {
    const QColor color =
        QColorDialog::getColor(grid_->customColor(), this, palette::text(IDS_CUSTOM_COLOR, "Custom Color"));
    // A cancelled dialog returns an invalid colour, which leaves the old one in place.
    if (color.isValid()) grid_->setCustomColor(color);
}

} // namespace palette
