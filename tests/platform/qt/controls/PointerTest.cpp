// System pointers and the cursors the toolkit shows for pointer handles.
#include <QCursor>

#include "platform/qt/Conversions.h"
#include "tests/controls/ControlFixture.h"

namespace {

using PointerTest = ControlTest; // the toolkit needs its application running

// System pointers are fetched by number and turned into Qt cursors, whose shapes are compared. A
// known number gives one shared handle, and an unknown number gives a null handle.
TEST_F(PointerTest, SystemPointersHaveTheirShapes) {
    const struct {
        LONG id;
        Qt::CursorShape shape;
    } cases[] = {{SPTR_ARROW, Qt::ArrowCursor},
                 {SPTR_TEXT, Qt::IBeamCursor},
                 {SPTR_WAIT, Qt::WaitCursor},
                 {SPTR_MOVE, Qt::SizeAllCursor},
                 {SPTR_FILE, Qt::DragCopyCursor}};
    for (const auto& c : cases) {
        const HPOINTER pointer = WinQuerySysPointer(HWND_DESKTOP, c.id, FALSE);
        ASSERT_NE(pointer, NULLHANDLE) << c.id;
        EXPECT_EQ(WinQuerySysPointer(HWND_DESKTOP, c.id, TRUE), pointer) << "a copy of a shared pointer";
        EXPECT_EQ(pmqt::pointerCursor(pointer).shape(), c.shape) << c.id;
    }
    // Asking for a copy returned the shared handle itself, so destroying it must be refused, or
    // later queries would get a dead pointer.
    EXPECT_FALSE(WinDestroyPointer(WinQuerySysPointer(HWND_DESKTOP, SPTR_FILE, TRUE)));
    EXPECT_NE(WinQuerySysPointer(HWND_DESKTOP, SPTR_FILE, FALSE), NULLHANDLE) << "still there";
}

TEST_F(PointerTest, UnknownNumbersAndHandlesGiveNoPointer) {
    EXPECT_EQ(WinQuerySysPointer(HWND_DESKTOP, 0, FALSE), NULLHANDLE);
    EXPECT_EQ(WinQuerySysPointer(HWND_DESKTOP, 4, FALSE), NULLHANDLE);
    // A handle that belongs to no pointer falls back to the arrow, so callers still get a usable
    // cursor.
    EXPECT_EQ(pmqt::pointerCursor(0x7777).shape(), Qt::ArrowCursor);
}

} // namespace
