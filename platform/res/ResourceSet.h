// A module's whole resource set in memory, and the compact binary image it is stored in: the
// program's own resources are linked in as such an image, a resource-only library is such a file.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/Types.h"
#include "platform/res/Templates.h"

struct ResourceSet {
    std::map<USHORT, std::string> strings; // string table, UTF-8
    std::map<USHORT, MenuTemplate> menus;
    std::map<USHORT, DialogTemplate> dialogs;
    std::map<USHORT, AcceleratorTableTemplate> accelTables;
    std::map<USHORT, IconTemplate> icons;
    std::map<USHORT, std::string> dialogIncludes; // header names of dialog identifiers; no run-time use

    bool operator==(const ResourceSet&) const = default;
};

// Parses an image. Every offset, length, count and text is checked; anything out of place makes
// the whole image invalid (nullopt), so a damaged library never yields half a resource set.
std::optional<ResourceSet> ResReadImage(std::span<const BYTE> image);

// Serialises a set. Throws std::invalid_argument for what the image cannot hold: a text longer
// than 65535 bytes or not UTF-8, an icon with more than 16 opaque colours, partial transparency
// or a size outside 1 to 256 pels, or a table with more than 65535 entries.
std::vector<BYTE> ResWriteImage(const ResourceSet& set);
