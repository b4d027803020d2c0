// The desktop integration of the toolkit adapter in one call: text extents, drag and drop, the
// palettes' drops and the Window List.
#pragma once

namespace pmqt {

// Window thread, once, after the application object exists.
void installDesktopServices();

} // namespace pmqt
