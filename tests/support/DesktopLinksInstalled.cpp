// Linked into the tests whose notes reach the windows beside them: the launcher and the dialogs
// answer the notes' calls from the start, as they do in the program.
#include "aux/DesktopLinks.h"

namespace {

struct Installer {
    Installer() { InstallDesktopLinks(); }
} installer;

} // namespace
