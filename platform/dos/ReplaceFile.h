// Replacing a file whole: shared by the files of the application and the profile service.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace dos {

// Where a write to a path lands. A path that is a symbolic link is written through only when the
// user made the link and nobody else can change where it leads: every further link on the way
// belongs to the user or root, and every directory above the final target belongs to the user or
// root and is writable by nobody else (root's sticky directories, such as /tmp, count as safe:
// nobody can rename or replace another's entries there).
struct WriteTarget {
    std::string path; // the file finally named, also when the last link dangles
    int error = 0;    // 0; ELOOP after too many links; EPERM for a link that is not followed
    std::string why;  // for EPERM: the link or directory that is not safe, and why
};
WriteTarget resolveForWriting(const std::string& path);

// Writes the bytes to a hidden temporary file beside the target (".<name>.tmp-XXXXXX"), flushes
// it, renames it over the target and flushes the directory, so that the target holds either the
// old or the new content whatever happens meanwhile. A symbolic link is written through when
// resolveForWriting allows it (else EPERM, and nothing is written). The
// target keeps its permissions; a new file gets newMode. Returns 0 or the errno of the failing
// step; the old file is then untouched and the temporary file gone.
int replaceFileContents(const std::string& path, const void* bytes, std::size_t size, mode_t newMode);

// Whether a name is one of the temporary files above.
bool isReplacementLeftover(const std::string& fileName);

} // namespace dos
