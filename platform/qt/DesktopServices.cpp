/*
 * Runs the four installers in turn; the drag and drop one needs qApp as parent and event source.
 */
#include "platform/qt/DesktopServices.h"

#include "platform/qt/DragDrop.h"
#include "platform/qt/SelectionTimes.h"
#include "platform/qt/TextMetrics.h"
#include "platform/qt/Tray.h"

namespace pmqt {

void installDesktopServices() {
    installTextMetrics();
    installDragDrop();
    installSelectionTimeGuard();
    installWindowList();
}

} // namespace pmqt
