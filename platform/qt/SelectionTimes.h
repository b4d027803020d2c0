// Keeps the toolkit's idea of the X server's time sane. The toolkit takes the time of every
// selection request as the server's, and some programs (file managers taking a drop among them)
// ask with a time of their own clock, far ahead of the server's. From then on every selection
// the toolkit tried to own carried a time the server refused as being in the future: copying to
// the clipboard failed until the program restarted.
#pragma once

namespace pmqt {

// Window thread, once the application exists; does nothing off X11.
void installSelectionTimeGuard();

// While a drag out runs, its target's requests are matched by the very time it claimed, so the
// toolkit's clock is set right only once the drag is over.
void holdClockRepair(bool hold);

} // namespace pmqt
