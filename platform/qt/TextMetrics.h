// Text extents for the presentation spaces, measured with the toolkit's font metrics.
#pragma once

namespace pmqt {

// Makes GpiQueryTextBox measure with Qt. Call on the window thread once the application exists.
void installTextMetrics();

} // namespace pmqt
