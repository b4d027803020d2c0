// Private to the views of the controls: their factories (listed in Views.cpp), what they share,
// and what the backend asks of them.
#pragma once

#include <QKeyEvent>
#include <QWidget>
#include <memory>
#include <string>
#include <string_view>

#include "platform/qt/View.h"
#include "platform/win/Backend.h"
#include "platform/win/ControlAccess.h"
#include "platform/win/Controls.h"
#include "platform/win/Menus.h"

class QPlainTextEdit;

namespace pmqt {

// ---- MleView.cpp, ListBoxView.cpp, ButtonView.cpp, StaticView.cpp, EntryFieldView.cpp
std::unique_ptr<View> createMleView(HWND hwnd, QWidget* parent);
std::unique_ptr<View> createListBoxView(HWND hwnd, QWidget* parent);
std::unique_ptr<View> createButtonView(HWND hwnd, QWidget* parent);
std::unique_ptr<View> createStaticView(HWND hwnd, QWidget* parent);
std::unique_ptr<View> createEntryFieldView(HWND hwnd, QWidget* parent);
// The editor an edit control's view has built while it is being edited, else nullptr; with
// start, the view builds it as when the user starts to edit.
QPlainTextEdit* mleEditor(HWND hwnd, bool start = false);
// Gives the editor back now, as the view does a while after the editor lost the focus.
void giveBackMleEditor(HWND hwnd);
// Pels per line of the list box, in its font.
LONG listItemHeight(HWND box);

// ---- MenuView.cpp: the menu windows' pop-up menus (see Backend).
bool showPopupMenu(HWND menu, POINTL desktop, LONG idItem, ULONG options);
bool chooseInPopupMenu(HWND menu, USHORT id);
void destroyPopupMenu(HWND menu);

// ---- DialogView.cpp
// The system font's average character size: the base of dialog units.
PelSize systemCharSize();

// ---- Backend.cpp: typing and pasting into a window's view as the user would, for the test hooks
// (see Backend). They come from the tests' own library (TestInput.cpp, platform_qt_test_input),
// which installs them before main; a program without it types nothing.
struct TestInput {
    bool (*type)(HWND hwnd, std::string_view text);
    bool (*paste)(HWND hwnd, std::string_view text);
};
void installTestInput(TestInput input);

// ---- ControlLook.cpp
// Font and colours of the window's presentation parameters (own or inherited) on the widget;
// `base` names the role the background colour paints (Base for edits and lists, Window else).
void applyLook(QWidget& widget, HWND hwnd, QPalette::ColorRole base);
ULONG styleOf(HWND hwnd);
std::string windowText(HWND hwnd);
// PM item text ("~" mnemonic, literal "&", "\t" key text) as Qt's (mnemonic "&", "&&").
QString qtMnemonicText(const std::string& pmText);
// Position (UTF-16 units) of a byte offset into UTF-8 text, and back.
int utf16Position(const std::string& utf8, LONG bytes);
LONG utf8Position(const QString& text, int position);

// Routes every key, Tab included, through the window procedures before Qt's own handling.
template <class Base>
class KeyForwarding : public Base {
public:
    using Base::Base;

protected:
    virtual HWND keyWindow() const = 0;
    bool event(QEvent* e) override {
        // Qt moves the focus on Tab before keyPressEvent; in PM the control and the dialog decide.
        if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
                keyPressEvent(k);
                return true;
            }
        }
        return Base::event(e);
    }
    void keyPressEvent(QKeyEvent* e) override {
        forwardKey(keyWindow(), e, [&] { Base::keyPressEvent(e); });
    }
    void keyReleaseEvent(QKeyEvent* e) override {
        forwardKey(keyWindow(), e, [&] { Base::keyReleaseEvent(e); });
    }
};

} // namespace pmqt
