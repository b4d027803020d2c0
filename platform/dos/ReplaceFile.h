// Replacing a file whole: shared by the files of the application and the profile service.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <string>

namespace dos {

// The file a path finally names once every symbolic link on it is followed, also when the last
// link dangles; the path itself when it is no link. Empty after too many links.
std::string finalTarget(const std::string& path);

// Writes the bytes to a hidden temporary file beside the target (".<name>.tmp-XXXXXX"), flushes
// it, renames it over the target and flushes the directory, so that the target holds either the
// old or the new content whatever happens meanwhile. A symbolic link is written through. The
// target keeps its permissions; a new file gets newMode. Returns 0 or the errno of the failing
// step; the old file is then untouched and the temporary file gone.
int replaceFileContents(const std::string& path, const void* bytes, std::size_t size, mode_t newMode);

// Whether a name is one of the temporary files above.
bool isReplacementLeftover(const std::string& fileName);

} // namespace dos
