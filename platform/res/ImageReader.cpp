// Reads a resource image into a ResourceSet. The input may come from any file on disk, so every
// read is bounds-checked through Cursor and every structure must use exactly its entry's bytes.
#include <cstring>
#include <limits>

#include "platform/res/ImageFormat.h"
#include "platform/res/ResourceSet.h"
#include "platform/text/Utf8.h"

namespace {

using namespace resimage;

// A read position inside one entry's bytes. The first failed read marks the cursor bad, and
// every later read returns zeros, so parsers check ok() once per structure.
class Cursor {
public:
    explicit Cursor(std::span<const BYTE> bytes) : bytes_(bytes) {}

    bool ok() const { return ok_; }
    // False for a failed cursor too, so a single call at the end of a parser catches both short
    // input and leftover bytes.
    bool atEnd() const { return ok_ && pos_ == bytes_.size(); }
    std::size_t remaining() const { return ok_ ? bytes_.size() - pos_ : 0; }

    std::span<const BYTE> take(std::size_t n) {
        // pos_ never passes the end, so the subtraction cannot wrap; a test on pos_ + n could
        // overflow for a huge n.
        if (!ok_ || n > bytes_.size() - pos_) {
            ok_ = false;
            return {};
        }
        auto part = bytes_.subspan(pos_, n);
        pos_ += n;
        return part;
    }
    USHORT u16() {
        auto b = take(2);
        // Low byte first: the bytes 0x34, 0x12 give 0x1234. A failed take returns an empty span,
        // which must be ruled out before indexing.
        return b.empty() ? 0 : static_cast<USHORT>(b[0] | b[1] << 8);
    }
    ULONG u32() {
        auto b = take(4);
        // The top byte is widened before its shift, since from 0x80 up the shifted value no longer
        // fits an int.
        return b.empty() ? 0
                         : static_cast<ULONG>(b[0] | b[1] << 8 | b[2] << 16) | static_cast<ULONG>(b[3]) << 24;
    }
    SHORT i16() { return static_cast<SHORT>(u16()); }
    std::string text() {
        USHORT n = u16();
        auto b = take(n);
        std::string s(reinterpret_cast<const char*>(b.data()), b.size());
        // Bad UTF-8 fails the cursor just as a short read does, so callers need no check of their
        // own.
        if (!utf8::isValid(s)) ok_ = false;
        return s;
    }
    void fail() { ok_ = false; }

private:
    std::span<const BYTE> bytes_;
    std::size_t pos_ = 0;
    bool ok_ = true;
};

std::vector<PresParamTemplate> readPresParams(Cursor& in) {
    std::vector<PresParamTemplate> params;
    // The count comes from the input, so nothing is reserved for it and the loop stops after the
    // first failed read. A parameter half read by then is still pushed; readDialog's closing
    // atEnd() rejects the whole dialog.
    for (USHORT n = in.u16(); n > 0 && in.ok(); --n) {
        PresParamTemplate p;
        p.id = in.u32();
        auto value = in.take(in.u16());
        p.value.assign(value.begin(), value.end());
        params.push_back(std::move(p));
    }
    return params;
}

std::vector<MenuItemTemplate> readMenuItems(Cursor& in, int depth) {
    std::vector<MenuItemTemplate> items;
    USHORT n = in.u16();
    // An empty list may sit one level past the limit: an item at level 8 still carries a submenu
    // count of 0, read here at depth 9. Only a list with items fails there, and the loop below
    // then never starts.
    if (n > 0 && depth > MaxMenuDepth) in.fail();
    for (; n > 0 && in.ok(); --n) {
        MenuItemTemplate item;
        item.id = in.u16();
        item.style = in.u16();
        item.attribute = in.u16();
        item.text = in.text();
        item.submenu = readMenuItems(in, depth + 1);
        items.push_back(std::move(item));
    }
    return items;
}

bool readString(Cursor& in, std::string& out) {
    // Taking whatever remains uses up the entry exactly, which is why there is no atEnd() check
    // here.
    auto b = in.take(in.remaining());
    out.assign(reinterpret_cast<const char*>(b.data()), b.size());
    return utf8::isValid(out);
}

bool readMenu(Cursor& in, MenuTemplate& menu) {
    menu.style = in.u32();
    menu.items = readMenuItems(in, 1);
    return in.atEnd();
}

void readRect(Cursor& in, SHORT& x, SHORT& y, SHORT& cx, SHORT& cy) {
    x = in.i16();
    y = in.i16();
    cx = in.i16();
    cy = in.i16();
}

bool readDialog(Cursor& in, DialogTemplate& dialog) {
    dialog.title = in.text();
    dialog.style = in.u32();
    dialog.frameFlags = in.u32();
    readRect(in, dialog.x, dialog.y, dialog.cx, dialog.cy);
    dialog.presParams = readPresParams(in);
    for (USHORT n = in.u16(); n > 0 && in.ok(); --n) {
        DialogItemTemplate item;
        item.className = in.text();
        item.text = in.text();
        item.style = in.u32();
        item.id = in.u16();
        readRect(in, item.x, item.y, item.cx, item.cy);
        item.presParams = readPresParams(in);
        dialog.items.push_back(std::move(item));
    }
    return in.atEnd();
}

bool readAccelTable(Cursor& in, AcceleratorTableTemplate& table) {
    for (USHORT n = in.u16(); n > 0 && in.ok(); --n) {
        AcceleratorEntry e;
        e.flags = in.u16();
        e.key = in.u16();
        e.command = in.u16();
        table.entries.push_back(e);
    }
    return in.atEnd();
}

bool readIconImage(Cursor& in, IconImage& image) {
    image.width = in.u16();
    image.height = in.u16();
    image.hotX = in.u16();
    image.hotY = in.u16();
    // Checked before any size is computed from these fields, so one image never asks for more than
    // 256 x 256 pels.
    if (!in.ok() || image.width < 1 || image.width > MaxIconSide || image.height < 1 ||
        image.height > MaxIconSide || image.hotX >= image.width || image.hotY >= image.height)
        return false;
    auto palette = in.take(PaletteSize * 3);
    // Both rows round up to whole bytes: a width of 5 gives 3 bytes of pels and 1 byte of mask.
    std::size_t pelRow = (image.width + 1u) / 2, maskRow = (image.width + 7u) / 8;
    auto pels = in.take(pelRow * image.height);
    auto mask = in.take(maskRow * image.height);
    if (!in.ok()) return false;
    // Allocated only once the pel and mask bytes are known to be present.
    image.argb.resize(std::size_t{image.width} * image.height);
    for (std::size_t y = 0; y < image.height; ++y) {
        for (std::size_t x = 0; x < image.width; ++x) {
            // For x = 3 this tests bit 0x10 of the row's first mask byte, and the pel is the low
            // nibble of the row's second byte.
            bool transparent = mask[y * maskRow + x / 8] & (0x80 >> (x % 8));
            BYTE pair = pels[y * pelRow + x / 2];
            std::size_t index = (x % 2 == 0) ? pair >> 4 : pair & 0x0F;
            // A nibble is at most 15, so the last byte read is 47 of the palette's 48 and no index
            // needs checking.
            const BYTE* rgb = &palette[index * 3];
            image.argb[y * image.width + x] =
                transparent ? 0u : 0xFF000000u | ULONG{rgb[0]} << 16 | ULONG{rgb[1]} << 8 | rgb[2];
        }
    }
    return true;
}

bool readIcon(Cursor& in, IconTemplate& icon) {
    USHORT n = in.u16();
    // A count that could not be read is also 0 and ends here.
    if (n == 0) return false;
    for (; n > 0 && in.ok(); --n) {
        IconImage image;
        if (!readIconImage(in, image)) return false;
        icon.images.push_back(std::move(image));
    }
    return in.atEnd();
}

bool readEntry(Type type, USHORT id, Cursor& in, ResourceSet& set) {
    // Creates the map entry and lets the parser fill it in place. A failed parse leaves it half
    // filled, which does no harm because ResReadImage then drops the whole set.
    auto fresh = [&](auto& map) -> auto& {
        auto& item = map[id];
        item.id = id;
        return item;
    };
    switch (type) {
    case Type::String: return readString(in, set.strings[id]);
    case Type::DialogInclude: return readString(in, set.dialogIncludes[id]);
    case Type::Menu: return readMenu(in, fresh(set.menus));
    case Type::Dialog: return readDialog(in, fresh(set.dialogs));
    case Type::AccelTable: return readAccelTable(in, fresh(set.accelTables));
    case Type::Icon: return readIcon(in, fresh(set.icons));
    }
    // Reached for type numbers outside the enum, since the directory's value is cast without a
    // check; one unknown type rejects the image.
    return false;
}

} // namespace

std::optional<ResourceSet> ResReadImage(std::span<const BYTE> image) {
    Cursor header(image);
    auto magic = header.take(sizeof Magic);
    USHORT version = header.u16();
    USHORT count = header.u16();
    ULONG size = header.u32();
    // ok() has to come first: on a short input magic is empty and must not reach memcmp. The size
    // must match exactly, so a truncated or extended image fails.
    if (!header.ok() || std::memcmp(magic.data(), Magic, sizeof Magic) != 0 || version != Version ||
        size != image.size())
        return std::nullopt;
    std::size_t payloadStart = HeaderSize + std::size_t{count} * EntrySize;
    if (payloadStart > image.size()) return std::nullopt;

    ResourceSet set;
    ULONG previousKey = 0;
    for (USHORT i = 0; i < count; ++i) {
        auto type = static_cast<Type>(header.u16());
        USHORT id = header.u16();
        ULONG offset = header.u32();
        ULONG length = header.u32();
        // Type in the high half and id in the low half, so comparing keys compares type, then id:
        // type 2 with id 5 gives 0x00020005. Requiring strictly rising keys also rules out
        // duplicates.
        ULONG key = ULONG{static_cast<USHORT>(type)} << 16 | id;
        // The offset is compared with the image size before it is subtracted from it, so the
        // length test cannot wrap.
        if (!header.ok() || (i > 0 && key <= previousKey) || offset < payloadStart || offset > image.size() ||
            length > image.size() - offset)
            return std::nullopt;
        previousKey = key;
        Cursor entry(image.subspan(offset, length));
        if (!readEntry(type, id, entry, set)) return std::nullopt;
    }
    return set;
}
