// Reads the text pixel maps of icons.
#include "platform/tools/rc/IconFile.h"

#include <charconv>
#include <map>
#include <set>
#include <sstream>

#include "platform/tools/rc/RcError.h"

namespace {

// Parses icon artwork in one forward pass over the text. The main loop takes a line at a time and
// dispatches on its first word; an image header then pulls its own rows from the same stream, so
// the loop resumes after the last row. Pels turn into colours as each row is read, so a character
// needs its color line before the image that uses it. The first fault ends the parse with an
// exception.
class IconReader {
public:
    IconReader(std::string_view text, const std::filesystem::path& file)
        : in_(std::string(text)), file_(file) {}

    IconTemplate run() {
        IconTemplate icon;
        std::string line;
        while (nextLine(line)) {
            std::istringstream words(line);
            std::string word;
            words >> word;
            if (word == "color")
                color(words);
            else if (word == "image")
                icon.images.push_back(image(words));
            else
                fail("expected 'color' or 'image', found '" + word + "'");
        }
        if (icon.images.empty()) fail("the icon has no image");
        return icon;
    }

private:
    [[noreturn]] void fail(const std::string& what) const { throw RcError(file_, line_, what); }

    // The next line that is neither blank nor a comment.
    bool nextLine(std::string& line) {
        // Skipped lines are counted too, which keeps line_ right for fail. Image rows also come
        // through here, so blank lines between rows do not count towards the height.
        while (std::getline(in_, line)) {
            ++line_;
            // getline splits at LF only; without this, rows of a CRLF file would be one character
            // too wide for the check in image.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.find_first_not_of(" \t") != std::string::npos && line[0] != '#') return true;
        }
        return false;
    }

    void color(std::istringstream& words) {
        std::string key, value;
        if (!(words >> key >> value) || key.size() != 1) fail("expected 'color CHARACTER RRGGBB'");
        if (value == "none") {
            // Zero means transparent. Opaque colours get FF in the top byte, so black, 000000, is
            // stored as FF000000 and stays distinct.
            colors_[key[0]] = 0;
            return;
        }
        std::uint32_t rgb = 0;
        auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), rgb, 16);
        // from_chars stops at the first non-hex character without an error, hence the end check:
        // "12G456" parses as 0x12 and stops at G.
        if (value.size() != 6 || ec != std::errc() || end != value.data() + value.size())
            fail("colour '" + value + "' is not RRGGBB");
        colors_[key[0]] = 0xFF000000u | rgb;
    }

    IconImage image(std::istringstream& words) {
        IconImage image;
        std::string hotspot;
        int w = 0, h = 0, x = 0, y = 0;
        if (!(words >> w >> h >> hotspot >> x >> y) || hotspot != "hotspot")
            fail("expected 'image WIDTH HEIGHT hotspot X Y'");
        // These bounds also make the casts to USHORT lossless.
        if (w < 1 || w > 256 || h < 1 || h > 256 || x < 0 || x >= w || y < 0 || y >= h)
            fail("image size or hot spot out of range");
        image.width = static_cast<USHORT>(w);
        image.height = static_cast<USHORT>(h);
        image.hotX = static_cast<USHORT>(x);
        image.hotY = static_cast<USHORT>(y);
        std::string row;
        for (int r = 0; r < h; ++r) {
            if (!nextLine(row))
                fail("the image has " + std::to_string(r) + " rows, not " + std::to_string(h));
            if (row.size() != static_cast<std::size_t>(w))
                fail("row of " + std::to_string(row.size()) + " pels, not " + std::to_string(w));
            for (char c : row) {
                auto it = colors_.find(c);
                if (it == colors_.end()) fail(std::string("no colour for '") + c + "'");
                image.argb.push_back(it->second);
            }
        }
        std::set<std::uint32_t> opaque(image.argb.begin(), image.argb.end());
        // Transparency is not counted: 16 colours plus transparent pels pass, a 17th colour fails.
        opaque.erase(0);
        if (opaque.size() > 16)
            fail("the image has " + std::to_string(opaque.size()) + " colours; an icon has at most 16");
        return image;
    }

    std::istringstream in_;
    const std::filesystem::path& file_;
    int line_ = 0;
    std::map<char, std::uint32_t> colors_;
};

} // namespace

IconTemplate ReadIconFile(std::string_view text, const std::filesystem::path& file) {
    return IconReader(text, file).run();
}
