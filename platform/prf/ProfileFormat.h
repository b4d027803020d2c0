// The OS/2 binary profile file: a 20-byte header, then chains of application and key records
// that point by absolute offsets at their names and values. All integers are little-endian.
#pragma once

#include "platform/prf/ProfileImage.h"

#include <span>
#include <string>

namespace prf {

struct ParseResult {
    ProfileImage image;
    std::string error; // why the bytes are not a profile; empty when they are one
    bool ok() const { return error.empty(); }
};

// Reads a whole file. Every offset and length is checked against the file before it is used, so
// arbitrary bytes give either an image or an error. An empty file is an empty profile.
ParseResult parseProfile(std::span<const std::uint8_t> file);

// Lays the image out contiguously: header; then per application its record and name, and per key
// its record, name and value. This is the layout of every file the system was seen to write.
Bytes serializeProfile(const ProfileImage& image);

} // namespace prf
