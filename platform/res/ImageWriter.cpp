// Writes a ResourceSet as a resource image (layout in ImageFormat.h). The resource compiler is
// its user; it rejects what the reader would refuse, so an image it writes always reads back.
#include <algorithm>
#include <array>
#include <stdexcept>

#include "platform/res/ImageFormat.h"
#include "platform/res/ResourceSet.h"
#include "platform/text/Utf8.h"

namespace {

using namespace resimage;

class Writer {
public:
    std::vector<BYTE> bytes;

    // Takes a size_t so that container sizes can be passed directly; one too large for its field
    // throws instead of being cut to 16 bits.
    void u16(std::size_t v) {
        if (v > 0xFFFF) throw std::invalid_argument("more than 65535 entries or bytes");
        bytes.push_back(static_cast<BYTE>(v));
        bytes.push_back(static_cast<BYTE>(v >> 8));
    }
    void u32(ULONG v) {
        u16(v & 0xFFFF);
        u16(v >> 16);
    }
    // The cast to USHORT comes first: -1 becomes 0xFFFF, whereas a direct conversion to size_t
    // would give a huge value that u16 refuses.
    void i16(SHORT v) { u16(static_cast<USHORT>(v)); }
    void raw(const void* data, std::size_t n) {
        const auto* p = static_cast<const BYTE*>(data);
        bytes.insert(bytes.end(), p, p + n);
    }
    void utf8(const std::string& s) {
        // Lookup of a name before :: skips functions, so this means the namespace and not the
        // method of the same name.
        if (!utf8::isValid(s)) throw std::invalid_argument("text is not UTF-8: " + s);
        raw(s.data(), s.size());
    }
    // Adds the length that strings inside a larger payload need; a string that is its whole
    // payload goes through utf8() alone, as the directory holds its length.
    void text(const std::string& s) {
        u16(s.size());
        utf8(s);
    }
};

void writePresParams(Writer& out, const std::vector<PresParamTemplate>& params) {
    out.u16(params.size());
    for (const auto& p : params) {
        out.u32(p.id);
        out.u16(p.value.size());
        out.raw(p.value.data(), p.value.size());
    }
}

void writeMenuItems(Writer& out, const std::vector<MenuItemTemplate>& items, int depth) {
    // Matches the reader's limit: the empty submenu of an item at level 8 arrives here at depth 9
    // and must still write its count of 0.
    if (!items.empty() && depth > MaxMenuDepth) throw std::invalid_argument("submenus nested too deeply");
    out.u16(items.size());
    for (const auto& item : items) {
        out.u16(item.id);
        out.u16(item.style);
        out.u16(item.attribute);
        out.text(item.text);
        writeMenuItems(out, item.submenu, depth + 1);
    }
}

void writeDialog(Writer& out, const DialogTemplate& d) {
    out.text(d.title);
    out.u32(d.style);
    out.u32(d.frameFlags);
    // The order x, y, cx, cy is the one readRect expects.
    for (SHORT v : {d.x, d.y, d.cx, d.cy})
        out.i16(v);
    writePresParams(out, d.presParams);
    out.u16(d.items.size());
    for (const auto& item : d.items) {
        out.text(item.className);
        out.text(item.text);
        out.u32(item.style);
        out.u16(item.id);
        for (SHORT v : {item.x, item.y, item.cx, item.cy})
            out.i16(v);
        writePresParams(out, item.presParams);
    }
}

void writeAccelTable(Writer& out, const AcceleratorTableTemplate& t) {
    out.u16(t.entries.size());
    for (const auto& e : t.entries) {
        out.u16(e.flags);
        out.u16(e.key);
        out.u16(e.command);
    }
}

// Opaque colours become palette entries; a pel is either opaque or fully transparent.
std::vector<std::uint32_t> paletteOf(const IconImage& image) {
    std::vector<std::uint32_t> palette;
    for (std::uint32_t pel : image.argb) {
        // A pel with zero alpha takes no palette slot, whatever its colour bits hold; it reads
        // back as plain 0.
        if (pel >> 24 == 0) continue;
        if (pel >> 24 != 0xFF) throw std::invalid_argument("icon pels are either opaque or transparent");
        if (std::find(palette.begin(), palette.end(), pel) == palette.end()) palette.push_back(pel);
    }
    if (palette.size() > static_cast<std::size_t>(PaletteSize))
        throw std::invalid_argument("an icon image has more than 16 colours");
    // The layout has a fixed 16 entries, so unused ones are filled with opaque black. An image of
    // red and blue pels, red first, gets red at 0, blue at 1 and black from 2 to 15.
    palette.resize(PaletteSize, 0xFF000000u);
    return palette;
}

void writeIconImage(Writer& out, const IconImage& image) {
    // The same limits as readIconImage, plus a pel count that fits the dimensions, which the
    // indexing below relies on.
    if (image.width < 1 || image.width > MaxIconSide || image.height < 1 || image.height > MaxIconSide ||
        image.argb.size() != std::size_t{image.width} * image.height || image.hotX >= image.width ||
        image.hotY >= image.height)
        throw std::invalid_argument("icon image of a bad size or hot spot");
    auto palette = paletteOf(image);
    for (USHORT v : {image.width, image.height, image.hotX, image.hotY})
        out.u16(v);
    for (std::uint32_t c : palette)
        out.raw(std::array<BYTE, 3>{BYTE(c >> 16), BYTE(c >> 8), BYTE(c)}.data(), 3);
    std::size_t pelRow = (image.width + 1u) / 2, maskRow = (image.width + 7u) / 8;
    // Both start zeroed, so the loop only has to OR bits in, and padding bits stay 0.
    std::vector<BYTE> pels(pelRow * image.height), mask(maskRow * image.height);
    for (std::size_t y = 0; y < image.height; ++y) {
        for (std::size_t x = 0; x < image.width; ++x) {
            std::uint32_t pel = image.argb[y * image.width + x];
            if (pel >> 24 == 0) {
                // The mask bit alone marks the pel transparent; its nibble stays 0 and the reader
                // ignores it.
                mask[y * maskRow + x / 8] |= BYTE(0x80 >> (x % 8));
                continue;
            }
            // The search always succeeds, because paletteOf has seen every opaque pel, and the
            // index stays below 16. Black used by the image is found at its own entry, ahead of
            // any filler.
            auto index = static_cast<BYTE>(std::find(palette.begin(), palette.end(), pel) - palette.begin());
            pels[y * pelRow + x / 2] |= (x % 2 == 0) ? BYTE(index << 4) : index;
        }
    }
    out.raw(pels.data(), pels.size());
    out.raw(mask.data(), mask.size());
}

void writeIcon(Writer& out, const IconTemplate& icon) {
    // The reader refuses an icon with a count of 0.
    if (icon.images.empty()) throw std::invalid_argument("an icon without images");
    out.u16(icon.images.size());
    for (const auto& image : icon.images)
        writeIconImage(out, image);
}

// One finished resource, held until all lengths are known, because the directory precedes the
// payloads and needs their offsets.
struct Payload {
    Type type;
    USHORT id;
    std::vector<BYTE> bytes;
};

// Gives each resource a Writer of its own, so its byte count becomes the directory length. The map
// must iterate in rising id order, since nothing sorts the payloads afterwards.
template <typename Map, typename Fn>
void collect(std::vector<Payload>& payloads, Type type, const Map& map, Fn write) {
    for (const auto& [id, value] : map) {
        Writer w;
        write(w, value);
        payloads.push_back({type, id, std::move(w.bytes)});
    }
}

} // namespace

std::vector<BYTE> ResWriteImage(const ResourceSet& set) {
    std::vector<Payload> payloads;
    // These calls must follow the numeric order of Type, from String to DialogInclude; the reader
    // rejects a directory whose keys do not rise.
    collect(payloads, Type::String, set.strings, [](Writer& w, const std::string& s) { w.utf8(s); });
    collect(payloads, Type::Menu, set.menus, [](Writer& w, const MenuTemplate& m) {
        w.u32(m.style);
        writeMenuItems(w, m.items, 1);
    });
    collect(payloads, Type::Dialog, set.dialogs, writeDialog);
    collect(payloads, Type::AccelTable, set.accelTables, writeAccelTable);
    collect(payloads, Type::Icon, set.icons, writeIcon);
    collect(payloads, Type::DialogInclude, set.dialogIncludes,
            [](Writer& w, const std::string& s) { w.utf8(s); });

    Writer out;
    std::size_t size = HeaderSize + payloads.size() * EntrySize;
    for (const auto& p : payloads)
        size += p.bytes.size();
    // Tested on the full sum before the casts below narrow sizes and offsets to ULONG.
    if (size > 0xFFFFFFFFu) throw std::invalid_argument("resource image larger than 4 GiB");
    out.raw(Magic, sizeof Magic);
    out.u16(Version);
    out.u16(payloads.size());
    out.u32(static_cast<ULONG>(size));
    // The first payload starts right after the directory. With two payloads of 5 and 7 bytes that
    // is 12 + 24 = 36, the second starts at 41 and the image is 48 bytes long.
    ULONG offset = static_cast<ULONG>(HeaderSize + payloads.size() * EntrySize);
    for (const auto& p : payloads) {
        out.u16(static_cast<USHORT>(p.type));
        out.u16(p.id);
        out.u32(offset);
        out.u32(static_cast<ULONG>(p.bytes.size()));
        offset += static_cast<ULONG>(p.bytes.size());
    }
    // Must run in the same order as the directory loop, whose offsets assume the payloads lie back
    // to back.
    for (const auto& p : payloads)
        out.raw(p.bytes.data(), p.bytes.size());
    // A member of a local object is not moved implicitly on return, so without std::move the whole
    // image would be copied.
    return std::move(out.bytes);
}
