/*
 * Hands out handles that stand for a copy of a window's font string and measures text against that
 * copy. WinGetPS stores the font in a process-wide table, GpiQueryTextBox looks it up by handle
 * and passes it with the filtered text to the installed measurer, and WinReleasePS drops the
 * entry. A font change on the window therefore does not reach a space obtained earlier.
 */
#include "platform/gpi/Gpi.h"
#include "platform/gpi/TextMeasurer.h"
#include "platform/win/Win.h"

#include <atomic>
#include <mutex>
#include <string>
#include <unordered_map>

namespace {

struct PresentationSpace {
    std::string font; // the window's font presentation parameter when the space was obtained
};

class SpaceTable {
public:
    HPS add(std::string font) {
        std::lock_guard lock(mutex_);
        // Removal does not give a number back, so a released handle stays unknown until the
        // counter wraps.
        const HPS hps = next_++;
        spaces_.emplace(hps, PresentationSpace{std::move(font)});
        return hps;
    }
    bool remove(HPS hps) {
        std::lock_guard lock(mutex_);
        return spaces_.erase(hps) == 1;
    }
    bool fontOf(HPS hps, std::string& font) const {
        std::lock_guard lock(mutex_);
        const auto it = spaces_.find(hps);
        if (it == spaces_.end()) return false;
        // Copied out under the lock: a reference into the map could dangle once another thread
        // removes the entry.
        font = it->second.font;
        return true;
    }

private:
    mutable std::mutex mutex_;
    HPS next_ = 1;
    std::unordered_map<HPS, PresentationSpace> spaces_;
};

SpaceTable& spaces() {
    static SpaceTable table;
    return table;
}

// The atomic covers the pointer, not the object: a measurer must outlive any call that has already
// loaded it.
std::atomic<gpi::TextMeasurer*> installedMeasurer{nullptr};

// Line ends and the zero byte that callers include in the count take no room on screen.
std::string visibleText(PCCH text, LONG count) {
    std::string visible;
    visible.reserve(static_cast<std::size_t>(count));
    for (LONG i = 0; i < count; ++i) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and fail the test below
        // without this cast.
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte != 0x7F)
            visible.push_back(text[i]);
        else if (byte == '\t')
            visible.push_back('\t');
    }
    return visible;
}

void fillTextBox(const gpi::TextExtent& extent, LONG points, POINTL* result) {
    // y grows upward from the baseline: ascent 12 and descent 3 give top 12, bottom -3 and a line
    // height of 15.
    const POINTL box[TXTBOX_COUNT] = {
        {0, extent.ascent},              // TXTBOX_TOPLEFT
        {0, -extent.descent},            // TXTBOX_BOTTOMLEFT
        {extent.width, extent.ascent},   // TXTBOX_TOPRIGHT
        {extent.width, -extent.descent}, // TXTBOX_BOTTOMRIGHT
        {extent.width, 0},               // TXTBOX_CONCAT
    };
    for (LONG i = 0; i < points; ++i)
        result[i] = box[i];
}

} // namespace

namespace gpi {
void setTextMeasurer(TextMeasurer* measurer) {
    installedMeasurer.store(measurer);
}
} // namespace gpi

HPS WinGetPS(HWND hwnd) {
    if (!WinIsWindow(NULLHANDLE, hwnd)) return NULLHANDLE;
    char font[256] = {};
    const ULONG cb = WinQueryPresParam(hwnd, PP_FONTNAMESIZE, 0, nullptr, sizeof font, font, 0);
    return spaces().add(std::string(font, cb));
}

BOOL WinReleasePS(HPS hps) {
    return spaces().remove(hps) ? TRUE : FALSE;
}

BOOL GpiQueryTextBox(HPS hps, LONG count, PCCH text, LONG points, POINTL* result) {
    std::string font;
    gpi::TextMeasurer* measurer = installedMeasurer.load();
    if (!measurer || !spaces().fontOf(hps, font)) return FALSE;
    // The upper bound on points keeps fillTextBox inside its five-element array.
    if (count < 0 || points < 0 || points > TXTBOX_COUNT) return FALSE;
    if ((count > 0 && !text) || (points > 0 && !result)) return FALSE;
    fillTextBox(measurer->measure(font, visibleText(text, count)), points, result);
    return TRUE;
}
