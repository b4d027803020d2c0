/*
 * Checks a path in two steps, first for a link that must not be followed, then for the kind of
 * file, and returns the first objection found.
 */
#include "store/ProfileCheck.h"

#include "platform/dos/Dos.h"

std::string ProfileFileProblem(const std::string& path) {
    // A planted link would have every save written wherever it points.
    if (DosQueryStoredFile(path.c_str()) == ERROR_NOT_OWNER)
        return path +
               " is a link that memoleaf does not follow: another user made it, or its target lies where "
               "another user could change it; memoleaf writes nothing there.";
    FILESTATUS3 info{};
    // A path that cannot be queried, such as a missing file, raises no objection.
    if (DosQueryPathInfo(path.c_str(), FIL_STANDARD, &info, sizeof info) != NO_ERROR) return {};
    if (info.attrFile == FILE_DIRECTORY)
        return path + " is a directory, not a profile; memoleaf leaves it alone.";
    if (info.attrFile == FILE_SPECIAL)
        return path + " is a FIFO, socket or device, not a profile; memoleaf leaves it alone.";
    return {};
}
