// What the palette program offers over drag and drop, and what every window of the layer accepts:
// one MIME type per presentation parameter kind, carrying the value bytes exactly as they are set.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace palette {

// A font value "points.face" followed by its NUL, as WinSetPresParam takes it.
inline constexpr const char* kFontMimeType = "application/x-memoleaf-font";
// A colour: three bytes blue, green, red. Dropped it sets the background; with Ctrl held at the
// drop, the foreground.
inline constexpr const char* kColorMimeType = "application/x-memoleaf-color";

inline std::string fontValue(int points, const std::string& face) {
    std::string value = std::to_string(points) + "." + face;
    value.push_back('\0');
    return value;
}

inline std::array<std::uint8_t, 3> colorValue(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return {blue, green, red};
}

} // namespace palette
