// Icon artwork as a text pixel map, so that it can be drawn and reviewed in an editor:
//   # comment
//   color C RRGGBB        the character C stands for that colour ("none": transparent)
//   image WIDTH HEIGHT hotspot X Y
//   HEIGHT rows of WIDTH characters, top row first
// Several images (the same picture in several sizes) may follow each other.
#pragma once

#include <filesystem>
#include <string_view>

#include "platform/res/Templates.h"

// Throws RcError with the line of the first fault.
IconTemplate ReadIconFile(std::string_view text, const std::filesystem::path& file);
