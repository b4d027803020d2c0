// The profile's file on disk: read whole, replaced whole, or moved aside when it is damaged.
#pragma once

#include "platform/prf/ProfileImage.h"

#include <filesystem>
#include <optional>
#include <span>

#include <sys/types.h>

namespace prf {

enum class ReadStatus { Read, Missing, Failed };

ReadStatus readWholeFile(const std::filesystem::path& path, Bytes& bytes);

// Writes the bytes to a temporary file in the same directory, flushes it to disk and renames it
// over path, so that path holds either the old or the new content, whatever happens meanwhile.
// A symbolic link is written through. The file keeps its permissions; a new one gets newMode.
// On failure the old file is untouched.
bool replaceFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                 mode_t newMode = 0600);

// Renames a damaged file to "<path>.corrupt-YYYYMMDD-HHMMSS" (with "-2", "-3" ... when that is
// taken) and returns the new name; never replaces an existing file.
std::optional<std::filesystem::path> moveAside(const std::filesystem::path& path);

} // namespace prf
