/*
 * Checks GpiQueryTextBox against Qt's own measurements. The fixture builds a parent window with
 * one child, and the tests give these windows fonts as presentation parameters, take a
 * presentation space from the child and compare the returned points with a QFontMetricsF or a
 * QTextDocument in the same font. The fonts stay on the windows between steps of a test, so a loop
 * over fonts has to replace or remove the earlier one. The last test covers refused arguments,
 * released spaces and destroyed windows.
 */
#include "platform/gpi/Gpi.h"
#include "platform/qt/Fonts.h"
#include "platform/qt/TextMetrics.h"
#include "platform/win/Win.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

class TextBox : public testing::Test {
protected:
    void SetUp() override {
        hab_ = WinInitialize(0);
        hmq_ = WinCreateMsgQueue(hab_, 0);
        pmqt::installTextMetrics();
        WinRegisterClass(hab_, "Measured", WinDefWindowProc, 0, 0);
        parent_ = WinCreateWindow(HWND_DESKTOP, "Measured", "", 0, 0, 0, 200, 100, 0, HWND_TOP, 1, nullptr,
                                  nullptr);
        child_ = WinCreateWindow(parent_, "Measured", "", 0, 0, 0, 100, 50, parent_, HWND_TOP, 2, nullptr,
                                 nullptr);
    }
    void TearDown() override {
        // Only the parent is destroyed here, as the child goes with it; the windows go before the
        // queue, and the queue before the anchor block it was made from.
        WinDestroyWindow(parent_);
        WinDestroyMsgQueue(hmq_);
        WinTerminate(hab_);
    }
    static void setFont(HWND hwnd, const char* font) {
        // The length counts the ending zero byte: "10.Helv" is passed as 8 bytes.
        WinSetPresParam(hwnd, PP_FONTNAMESIZE, static_cast<ULONG>(std::strlen(font) + 1), font);
    }

    HAB hab_{};
    HMQ hmq_{};
    HWND parent_{}, child_{};
};

TEST_F(TextBox, MeasuresInTheFontTheWindowIsShownIn) {
    struct Case {
        const char* name;
        const char* childFont;  // nullptr: none of its own
        const char* parentFont; // nullptr: none
        std::string text;       // as the caller passes it: line end and zero byte counted
        const char* shownFont;  // what the window is drawn in ("" the default)
        const char* visible;    // the text that takes room on screen
    };
    // The byte counts include the line end and the zero byte, 5 + 2 = 7 for "Hello", while the
    // expected width covers only the visible text. In the UTF-8 case the literal is split before
    // the "e", which would otherwise be read as one more hex digit of \x9F.
    const Case cases[] = {
        {"own font", "12.Courier", "10.Tms Rmn", std::string("Hello\n\0", 7), "12.Courier", "Hello"},
        {"inherited font", nullptr, "14.Tms Rmn", std::string("Hello\n\0", 7), "14.Tms Rmn", "Hello"},
        {"default font", nullptr, nullptr, std::string("Hello world\n\0", 13), "", "Hello world"},
        {"UTF-8 text", "10.Helv", nullptr,
         std::string("Gr\xC3\xBC\xC3\x9F"
                     "e\0",
                     8),
         "10.Helv", "Gr\u00FC\u00DFe"},
        {"an empty line", "10.Helv", nullptr, std::string("\n\0", 2), "10.Helv", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share both windows, so both fonts are cleared first. Otherwise the 12.Courier
        // left on the child by the first case would hide the 14.Tms Rmn that the second expects to
        // inherit.
        WinRemovePresParam(child_, PP_FONTNAMESIZE);
        WinRemovePresParam(parent_, PP_FONTNAMESIZE);
        if (c.childFont) setFont(child_, c.childFont);
        if (c.parentFont) setFont(parent_, c.parentFont);
        const HPS hps = WinGetPS(child_);
        ASSERT_NE(hps, NULLHANDLE);
        POINTL box[TXTBOX_COUNT] = {};
        ASSERT_TRUE(GpiQueryTextBox(hps, static_cast<LONG>(c.text.size()), c.text.data(), TXTBOX_COUNT, box));
        EXPECT_TRUE(WinReleasePS(hps));

        const QFontMetricsF metrics(pmqt::fontFromPresParam(c.shownFont));
        // Fractions are rounded up: an advance of 30.2 must be reported as 31, for 30 would be too
        // narrow for the text.
        const int width =
            static_cast<int>(std::ceil(metrics.horizontalAdvance(QString::fromUtf8(c.visible))));
        EXPECT_EQ(box[TXTBOX_CONCAT].x, width);
        EXPECT_EQ(box[TXTBOX_CONCAT].y, 0);
        // The origin is on the baseline. With the next check this puts the bottom at minus the
        // rounded descent; ascent and descent are rounded up separately, so 9.2 and 2.3 give 10 +
        // 3 = 13, not 12. The empty line has width 0 but still this full height.
        EXPECT_EQ(box[TXTBOX_TOPLEFT].y - box[TXTBOX_BOTTOMLEFT].y,
                  std::ceil(metrics.ascent()) + std::ceil(metrics.descent()));
        EXPECT_EQ(box[TXTBOX_TOPLEFT].y, std::ceil(metrics.ascent()));
        EXPECT_EQ(box[TXTBOX_TOPRIGHT].x, width);
        EXPECT_EQ(box[TXTBOX_BOTTOMRIGHT].y, box[TXTBOX_BOTTOMLEFT].y);
    }
}

// A line laid out by the editor in the width measured for it stays one line, in every font and
// size: measured a fraction of a pel short, its last word wrapped (a serif font's "brush").
TEST_F(TextBox, ALineFitsTheWidthMeasuredForIt) {
    const std::string line = "The quick brown fox jumps over the lazy dog with a brush";
    for (const char* face : {"Tms Rmn", "Helv", "Courier", "Times New Roman Italic"}) {
        for (int points = 6; points <= 24; ++points) {
            const std::string font = std::to_string(points) + "." + face;
            SCOPED_TRACE(font);
            setFont(child_, font.c_str());
            const HPS hps = WinGetPS(child_);
            POINTL box[TXTBOX_COUNT] = {};
            ASSERT_TRUE(GpiQueryTextBox(hps, static_cast<LONG>(line.size()), line.data(), TXTBOX_COUNT, box));
            WinReleasePS(hps);
            QTextDocument document;
            document.setDefaultFont(pmqt::fontFromPresParam(font));
            // A margin would be taken out of the text width and could wrap a line that was
            // measured correctly.
            document.setDocumentMargin(0);
            document.setPlainText(QString::fromStdString(line));
            document.setTextWidth(box[TXTBOX_CONCAT].x);
            // Asking for the size makes the layout run to its end; the line count below is read
            // from that result.
            document.documentLayout()->documentSize();
            EXPECT_EQ(document.firstBlock().layout()->lineCount(), 1)
                << "at " << box[TXTBOX_CONCAT].x << " pels";
        }
    }
}

TEST_F(TextBox, RejectsWhatItCannotMeasure) {
    const HPS hps = WinGetPS(child_);
    // One point more than the function can fill, so the call that asks for too many still has room
    // for them. The -99 marks show which points a call has left alone.
    POINTL box[TXTBOX_COUNT + 1];
    for (POINTL& p : box)
        p = {-99, -99};
    EXPECT_TRUE(GpiQueryTextBox(hps, 2, "ab", 2, box)) << "the first points only";
    EXPECT_EQ(box[2].x, -99);
    EXPECT_FALSE(GpiQueryTextBox(hps, 2, "ab", TXTBOX_COUNT + 1, box));
    EXPECT_FALSE(GpiQueryTextBox(hps, -1, "ab", TXTBOX_COUNT, box));
    EXPECT_FALSE(GpiQueryTextBox(hps, 2, nullptr, TXTBOX_COUNT, box));
    EXPECT_TRUE(WinReleasePS(hps));
    // The first release ended the handle, so a second one has to fail, and so does measuring with
    // it.
    EXPECT_FALSE(WinReleasePS(hps));
    EXPECT_FALSE(GpiQueryTextBox(hps, 2, "ab", TXTBOX_COUNT, box)) << "released";

    const HWND gone = child_;
    WinDestroyWindow(child_);
    EXPECT_EQ(WinGetPS(gone), NULLHANDLE);
}

} // namespace
