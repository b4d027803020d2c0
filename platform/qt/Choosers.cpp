/*
 * Runs the toolkit's colour or font dialog for a window and carries its choice as text: hex digits
 * for a colour, a presentation parameter for a font. openChooser fills the dialog from the initial
 * value and returns while it is still up; its finished signal later passes the choice to done, or
 * no value after a cancel. The one dialog held here is what both openChooser and closeChooser go
 * by.
 */
#include "platform/qt/Choosers.h"

#include <QColorDialog>
#include <QFontDialog>
#include <QGuiApplication>
#include <memory>

#include "platform/qt/Fonts.h"
#include "platform/qt/View.h"

namespace pmqt {
namespace {

// One chooser at a time: the call that opens it waits for it.
std::unique_ptr<QDialog> open;

// Climbs from the owner to the nearest window with a view; null leaves the dialog without a
// parent.
QWidget* parentOf(HWND owner) {
    for (HWND w = owner; w && w != HWND_DESKTOP; w = WinQueryWindow(w, QW_PARENT))
        if (View* view = viewOf(w)) return view->widget()->window();
    return nullptr;
}

// Takes the digits without "#": "FF0000" is red, and text that is no colour gives white.
QColor colorOf(const std::string& hex) {
    const QColor color(QString::fromStdString("#" + hex));
    return color.isValid() ? color : QColor(Qt::white);
}

std::string hexOf(const QColor& color) {
    return color.name(QColor::HexRgb).mid(1).toUpper().toStdString();
}

// As fontFromPresParam reads it back: the size, the family, then the attributes.
std::string presParamOf(const QFont& font) {
    // A font sized in pixels reports -1 points, so 10 stands in. Bold 12-point Courier becomes
    // "12.Courier.Bold".
    std::string value =
        std::to_string(font.pointSize() > 0 ? font.pointSize() : 10) + "." + font.family().toStdString();
    if (font.bold()) value += ".Bold";
    if (font.italic()) value += ".Italic";
    if (font.underline()) value += ".Underscore";
    if (font.strikeOut()) value += ".Strikeout";
    return value;
}

std::unique_ptr<QDialog> makeDialog(Backend::Chooser kind, const std::string& initial, QWidget* parent) {
    if (kind == Backend::Chooser::Colour) return std::make_unique<QColorDialog>(colorOf(initial), parent);
    return std::make_unique<QFontDialog>(fontFromPresParam(initial), parent);
}

std::string valueOf(Backend::Chooser kind, const QDialog& dialog) {
    if (kind == Backend::Chooser::Colour)
        return hexOf(static_cast<const QColorDialog&>(dialog).currentColor());
    return presParamOf(static_cast<const QFontDialog&>(dialog).currentFont());
}

} // namespace

bool openChooser(HWND owner, Backend::Chooser kind, const std::string& title, const std::string& initial,
                 Backend::ChooserDone done) {
    if (open) return false;
    open = makeDialog(kind, initial, parentOf(owner));
    if (!title.empty()) open->setWindowTitle(QString::fromStdString(title));
    open->setWindowModality(Qt::ApplicationModal);
    QObject::connect(open.get(), &QDialog::finished, open.get(), [kind, done](int result) {
        std::optional<std::string> value;
        // Read before the release below empties the pointer; done then runs with none open and may
        // open the next chooser.
        if (result == QDialog::Accepted) value = valueOf(kind, *open);
        // Deleted once its own signal has returned.
        open.release()->deleteLater();
        done(std::move(value));
    });
    open->open();
    return true;
}

void closeChooser() {
    if (!open) return;
    // Cut first, so a dialog closed this way never calls done.
    open->disconnect();
    open.reset();
}

bool keyHeld(USHORT vk) {
    // Asks for the keys' state now, not as of the last event handled.
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    switch (vk) {
    case VK_SHIFT: return held & Qt::ShiftModifier;
    case VK_CTRL: return held & Qt::ControlModifier;
    case VK_ALT: return held & Qt::AltModifier;
    default: return false;
    }
}

} // namespace pmqt
