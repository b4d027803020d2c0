// Drag and drop between the windows of the layer and the desktop: DrgDrag as a toolkit drag that
// offers its DRM_OS2FILE items as files, drops from other programs as DM_* conversations, and the
// palette program's fonts and colours as presentation parameters of the window under the pointer.
#pragma once

#include "platform/Types.h"

#include <QPoint>

class QWidget;

namespace pmqt {

// Installs the drag backend and the drop handling of every window. Window thread, once the
// application exists.
void installDragDrop();

// The innermost visible window of the layer under a global screen point inside the top-level
// widget `window`; NULLHANDLE when that widget shows no window of the layer.
HWND windowUnderPoint(const QWidget* window, QPoint global);

} // namespace pmqt
