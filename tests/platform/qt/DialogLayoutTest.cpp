// Every dialog's controls hold their texts whole, in English and German, at the default font and
// at one a quarter larger: dialog units follow the font, and each control's text is measured in
// the font it is drawn in.
#include "platform/Pm.h"
#include "platform/gpi/Gpi.h"
#include "platform/win/Backend.h"
#include "platform/win/TestHooks.h"
#include "platform/win/WindowClass.h"

#include <QApplication>
#include <QFont>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>

namespace {

constexpr LONG kIndicator = 20; // a check box's or radio button's box and the gap after it
constexpr LONG kButtonMargin = 8;

// The tildes are dropped because they mark mnemonics and are not drawn, so "~Open" is measured as
// "Open".
std::string textOf(HWND hwnd) {
    char text[256] = {};
    WinQueryWindowText(hwnd, sizeof text, text);
    std::string shown;
    for (const char* c = text; *c; ++c)
        if (*c != '~') shown += *c;
    return shown;
}

// A null class name becomes an empty string, since a std::string must not be built from a null
// pointer.
std::string className(HWND hwnd) {
    PCSZ name = WinQueryClassName(hwnd);
    return name ? name : "";
}

// The room the control's text needs across, in its own font; 0 when the text may wrap or
// scroll, or the control shows no text.
LONG neededWidth(HWND control) {
    const std::string cls = className(control);
    const ULONG style = WinQueryWindowULong(control, QWL_STYLE);
    const std::string text = textOf(control);
    if (text.empty()) return 0;
    LONG extra = 0;
    if (cls == WC_STATIC) {
        // The low byte holds the kind of static control as a value, not as separate bits, so it is
        // masked and compared whole.
        if ((style & 0x00FF) == SS_GROUPBOX)
            extra = 12;
        else if ((style & 0x00FF) != SS_TEXT || (style & DT_WORDBREAK))
            return 0;
    } else if (cls == WC_BUTTON) {
        // A text 50 pels wide needs 58 on a push button and 70 beside a check box or radio button.
        extra = (style & 0x000F) == BS_PUSHBUTTON ? kButtonMargin : kIndicator;
    } else {
        return 0;
    }
    const HPS ps = WinGetPS(control);
    POINTL box[TXTBOX_COUNT] = {};
    GpiQueryTextBox(ps, static_cast<LONG>(text.size()), text.data(), TXTBOX_COUNT, box);
    WinReleasePS(ps);
    // The concatenation point is where a following text would start, so its x is the full advance
    // of the string.
    return box[TXTBOX_CONCAT].x + extra;
}

// The lines a word-wrapped text takes in the control's width, and the line height, in its font.
std::pair<LONG, LONG> wrappedLines(HWND control, LONG width) {
    const HPS ps = WinGetPS(control);
    const auto measure = [ps](const std::string& s) {
        POINTL box[TXTBOX_COUNT] = {};
        GpiQueryTextBox(ps, static_cast<LONG>(s.size()), s.data(), TXTBOX_COUNT, box);
        return std::pair{box[TXTBOX_CONCAT].x, box[TXTBOX_TOPLEFT].y - box[TXTBOX_BOTTOMLEFT].y};
    };
    const std::string text = textOf(control);
    LONG lines = 1;
    std::string line;
    // Words are placed greedily: if "aa bb" fits the width but "aa bb cc" does not, "cc" opens a
    // second line and the count is 2.
    for (std::size_t at = 0; at < text.size();) {
        // After the last word find returns npos, which min cuts to the text's length; at then
        // passes the end and the loop stops.
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string word = text.substr(at, end - at);
        const std::string longer = line.empty() ? word : line + " " + word;
        // The first word on a line is taken without measuring, so a word wider than the control
        // counts as one line and is not split.
        if (!line.empty() && measure(longer).first > width) {
            ++lines;
            line = word;
        } else {
            line = longer;
        }
        at = end + 1;
    }
    const LONG height = measure(text).second;
    WinReleasePS(ps);
    return {lines, height};
}

// The name becomes part of the test's name, so it must hold only characters that GoogleTest allows
// there.
struct Language {
    const char* name;
    const char* library; // nullptr: the program's own English resources
};

// The anchor block and message queue are static: one pair serves both languages, and the queue is
// destroyed before the anchor block is given up.
class DialogLayout : public testing::TestWithParam<Language> {
protected:
    static void SetUpTestSuite() {
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 0);
        WinTestResetHooks();
    }
    static void TearDownTestSuite() {
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    }
    static inline HAB hab = NULLHANDLE;
    static inline HMQ hmq = NULLHANDLE;
};

TEST_P(DialogLayout, EveryControlHoldsItsText) {
    const HMODULE module = GetParam().library ? WinLoadLibrary(hab, GetParam().library) : NULLHANDLE;
    ASSERT_TRUE(!GetParam().library || module) << GetParam().library;
    // Both scales start from this saved font, so 1.25 never builds on an earlier change, and it is
    // put back at the end.
    const QFont standard = QGuiApplication::font();
    for (const double scale : {1.0, 1.25}) {
        QFont font = standard;
        font.setPointSizeF(standard.pointSizeF() * scale);
        // The font must be set before the dialog is loaded, because the dialog units are turned
        // into pels with it.
        QGuiApplication::setFont(font);
        for (const ULONG id : {100ul, 200ul, 300ul}) {
            const HWND dialog = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, WinDefDlgProc, module, id, nullptr);
            ASSERT_TRUE(dialog) << "dialog " << id;
            for (HWND c = WinQueryWindow(dialog, QW_TOP); c; c = WinQueryWindow(c, QW_NEXT)) {
                // Identifiers from FID_SYSMENU up belong to the frame's own controls, such as the
                // title bar, not to the dialog template.
                if (WinQueryWindowUShort(c, QWS_ID) >= FID_SYSMENU) continue;
                SWP swp{};
                WinQueryWindowPos(c, &swp);
                const std::string where = "dialog " + std::to_string(id) + ", control " +
                                          std::to_string(WinQueryWindowUShort(c, QWS_ID)) + " \"" +
                                          textOf(c) + "\" at " + std::to_string(scale) + " times the font";
                EXPECT_LE(neededWidth(c), swp.cx) << where;
                const ULONG style = WinQueryWindowULong(c, QWL_STYLE);
                if (className(c) == WC_STATIC && (style & 0x00FF) == SS_TEXT && (style & DT_WORDBREAK)) {
                    const auto [lines, height] = wrappedLines(c, swp.cx);
                    // Three lines of 16 pels need a control at least 48 high.
                    EXPECT_LE(lines * height, swp.cy) << where << ": " << lines << " lines";
                }
            }
            WinDestroyWindow(dialog);
        }
    }
    QGuiApplication::setFont(standard);
    // The library goes only after its dialogs are destroyed; the English run loaded none.
    if (module) WinDeleteLibrary(hab, module);
}

INSTANTIATE_TEST_SUITE_P(Languages, DialogLayout,
                         testing::Values(Language{"English", nullptr},
                                         Language{"German", MEMOLEAF_GERMAN_LIBRARY}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
