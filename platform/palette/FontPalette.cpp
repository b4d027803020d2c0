/*
 * Builds one font value from the selected family and size, and uses it for the preview as well as
 * for the drag. A change of either selection runs updateSample, which restyles the label. The
 * label and the family list each watch the mouse with their own DragStarter, and both end in
 * startDrag, which offers the current value with a picture of the label.
 */
#include "platform/palette/FontPalette.h"

#include "platform/palette/DropProtocol.h"
#include "platform/palette/Texts.h"
#include "platform/qt/Fonts.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <functional>

namespace palette {

namespace {
constexpr int kSizes[] = {6, 7, 8, 9, 10, 11, 12, 14, 16, 18, 20, 24, 28, 32, 36, 48, 72};
// Has to be one of kSizes: findData gives -1 for a number not in the list, which would leave the
// combo box without a selection.
constexpr int kDefaultSize = 10;
} // namespace

class FontPalette::Sample : public QLabel {
public:
    explicit Sample(FontPalette* palette) : palette_(palette) {
        setFrameStyle(QFrame::Panel | QFrame::Sunken);
        setAlignment(Qt::AlignCenter);
        setMinimumHeight(64);
        setCursor(Qt::OpenHandCursor);
        setToolTip(palette::text(IDS_DRAG_FONT, "Drag this font onto a window"));
    }

protected:
    void mousePressEvent(QMouseEvent* event) override { starter_.press(event); }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (starter_.shouldStart(event)) palette_->startDrag();
    }

private:
    FontPalette* palette_;
    DragStarter starter_;
};

// A family list whose items drag the family at the chosen size.
class FamilyList : public QListWidget {
public:
    explicit FamilyList(std::function<void()> drag) : drag_(std::move(drag)) {}

protected:
    void mousePressEvent(QMouseEvent* event) override {
        starter_.press(event);
        // The base class selects the row under the pointer, and startDrag reads that selection, so
        // the pressed family is the one dragged.
        QListWidget::mousePressEvent(event);
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (starter_.shouldStart(event)) drag_();
    }

private:
    std::function<void()> drag_;
    DragStarter starter_;
};

FontPalette::FontPalette() {
    setWindowTitle(palette::text(IDS_FONT_PALETTE, "Font Palette"));
    families_ = new FamilyList([this] { startDrag(); }); // children: owned by the layouts' widget
    sizes_ = new QComboBox;
    sample_ = new Sample(this);

    for (const QString& face : pmqt::pmFaceNames() + pmqt::systemFontFamilies()) {
        auto* item = new QListWidgetItem(face, families_); // owned by the list
        item->setFont(pmqt::fontFromPresParam(fontValue(kDefaultSize, face.toStdString())));
    }
    for (int size : kSizes)
        sizes_->addItem(QString::number(size), size);
    sizes_->setCurrentIndex(sizes_->findData(kDefaultSize));
    families_->setCurrentRow(0);

    auto* sizeRow = new QHBoxLayout;
    sizeRow->addWidget(new QLabel(palette::text(IDS_SIZE, "Size:")));
    sizeRow->addWidget(sizes_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(families_, 1);
    layout->addLayout(sizeRow);
    layout->addWidget(sample_);

    // Connected after the lists are filled, so filling them does not restyle the sample; the
    // single call below sets it up.
    connect(families_, &QListWidget::currentRowChanged, this, [this] { updateSample(); });
    connect(sizes_, &QComboBox::currentIndexChanged, this, [this] { updateSample(); });
    updateSample();
    resize(260, 420);
}

QByteArray FontPalette::currentValue() const {
    const QListWidgetItem* item = families_->currentItem();
    const std::string face = item ? item->text().toStdString() : pmqt::defaultFont().family().toStdString();
    const std::string value = fontValue(sizes_->currentData().toInt(), face);
    // The explicit size keeps the NUL: 12 points of Helv gives "12.Helv" and a zero, 8 bytes.
    return QByteArray(value.data(), static_cast<qsizetype>(value.size()));
}

void FontPalette::updateSample() {
    const QByteArray value = currentValue();
    sample_->setFont(pmqt::fontFromPresParam(std::string_view(value.constData(), value.size())));
    // Read as a C string, so the label's text ends before the NUL.
    sample_->setText(QString::fromUtf8(value.constData()));
}

void FontPalette::startDrag() {
    QPixmap image(sample_->size());
    // A new pixmap's pixels are undefined until filled.
    image.fill(Qt::transparent);
    sample_->render(&image);
    // Caps the picture at 160 pixels wide in proportion; a narrower sample keeps its size.
    DragStarter::run(this, kFontMimeType, currentValue(), image.scaledToWidth(std::min(image.width(), 160)));
}

} // namespace palette
