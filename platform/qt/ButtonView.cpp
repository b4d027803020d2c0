// The buttons' views: Qt's push button, check box and radio button show the model's text, check
// and default state; a click is reported to the model, which decides the check and notifies.
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

#include "platform/qt/ControlViews.h"

namespace pmqt {

namespace {

template <class Base>
class ButtonView final : public KeyForwarding<Base>, public View {
public:
    ButtonView(HWND hwnd, QWidget* parent) : KeyForwarding<Base>(parent), View(hwnd) {
        this->setAutoExclusive(false); // radio groups are the model's: WS_GROUP, not Qt parents
        QObject::connect(this, &QAbstractButton::clicked, this, [hwnd] { win::buttonUserClick(hwnd); });
        refresh();
    }
    QWidget* widget() override { return this; }

    void refresh() override {
        applyLook(*this, hwnd(), QPalette::Button);
        this->setText(qtMnemonicText(windowText(hwnd())));
        this->setShortcut(QKeySequence()); // mnemonics go through the dialog, not Qt's shortcuts
        if (this->isCheckable()) this->setChecked(win::buttonCheck(hwnd()) != 0);
        if constexpr (std::is_same_v<Base, QPushButton>) this->setDefault(styleOf(hwnd()) & BS_DEFAULT);
    }

protected:
    HWND keyWindow() const override { return hwnd(); }
    void mousePressEvent(QMouseEvent* e) override {
        forwardMouse(hwnd(), this, e, [&] { Base::mousePressEvent(e); });
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        forwardMouse(hwnd(), this, e, [&] {
            Base::mouseReleaseEvent(e);
            refresh(); // Qt toggled its own check; the model's is the one shown
        });
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        forwardMouse(hwnd(), this, e, [&] { Base::mouseMoveEvent(e); });
    }
};

} // namespace

std::unique_ptr<View> createButtonView(HWND hwnd, QWidget* parent) {
    switch (styleOf(hwnd) & 0x000F) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX: return std::make_unique<ButtonView<QCheckBox>>(hwnd, parent);
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON: return std::make_unique<ButtonView<QRadioButton>>(hwnd, parent);
    default: return std::make_unique<ButtonView<QPushButton>>(hwnd, parent);
    }
}

} // namespace pmqt
