// The seam through which the toolkit adapter measures text for the presentation spaces.
#pragma once

#include "platform/Types.h"

#include <string_view>

namespace gpi {

struct TextExtent {
    LONG width;   // advance width, pels
    LONG ascent;  // above the baseline, pels
    LONG descent; // below the baseline, pels, positive
};

class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // font: the window's font presentation parameter as set ("8.Helv" with or without its NUL),
    // empty for the default font. text: UTF-8 without control characters except tabs.
    virtual TextExtent measure(std::string_view font, std::string_view text) = 0;
};

// Installed once by the toolkit adapter; without one GpiQueryTextBox fails.
void setTextMeasurer(TextMeasurer* measurer);

} // namespace gpi
