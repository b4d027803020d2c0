// Reader and writer of the binary profile layout.
#include "platform/prf/ProfileFormat.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <unordered_set>

namespace prf {
namespace {

constexpr std::uint32_t kSignature = 0xFFFFFFFFu;

class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> file) : file_(file) {
        visited_.reserve(std::min<std::size_t>(file.size() / ProfileImage::kKeyRecordSize, 1 << 16));
    }

    ParseResult parse();

private:
    std::uint16_t u16(std::uint64_t at) const {
        return static_cast<std::uint16_t>(file_[at] | file_[at + 1] << 8);
    }
    std::uint32_t u32(std::uint64_t at) const {
        return static_cast<std::uint32_t>(u16(at)) | static_cast<std::uint32_t>(u16(at + 2)) << 16;
    }
    bool inside(std::uint64_t offset, std::uint64_t length) const {
        return offset <= file_.size() && length <= file_.size() - offset;
    }
    // A record must lie after the header and inside the file, and be visited only once: a record
    // reached twice means a chain loops back on itself or two chains share a record.
    const char* enterRecord(std::uint32_t offset, std::uint32_t size);
    const char* readName(std::uint64_t field, std::string& name) const;
    const char* readKey(std::uint32_t offset, std::uint32_t& next);
    const char* readApp(std::uint32_t offset, std::uint32_t& next);

    std::span<const std::uint8_t> file_;
    std::unordered_set<std::uint32_t> visited_;
    ProfileImage image_;
};

const char* Reader::enterRecord(std::uint32_t offset, std::uint32_t size) {
    if (offset < ProfileImage::kHeaderSize || !inside(offset, size)) return "record outside the file";
    if (!visited_.insert(offset).second) return "loop in a chain";
    return nullptr;
}

// A length field is two equal u16s followed by the u32 offset. Files the system wrote never hold
// two different copies, so a difference marks a damaged file.
const char* Reader::readName(std::uint64_t field, std::string& name) const {
    std::uint16_t length = u16(field);
    if (length != u16(field + 2)) return "length copies differ";
    std::uint32_t offset = u32(field + 4);
    if (length == 0 || !inside(offset, length)) return "name outside the file";
    if (file_[offset + length - 1] != 0) return "name without its terminating zero";
    name.assign(reinterpret_cast<const char*>(file_.data() + offset), length - 1u);
    return nullptr;
}

const char* Reader::readKey(std::uint32_t offset, std::uint32_t& next) {
    if (const char* error = enterRecord(offset, ProfileImage::kKeyRecordSize)) return error;
    std::string name;
    if (const char* error = readName(offset + 8, name)) return error;
    std::uint16_t length = u16(offset + 16);
    if (length != u16(offset + 18)) return "length copies differ";
    std::uint32_t at = u32(offset + 20);
    if (!inside(at, length)) return "value outside the file";
    image_.appendKey(std::move(name), Bytes(file_.begin() + at, file_.begin() + at + length));
    next = u32(offset);
    return nullptr;
}

const char* Reader::readApp(std::uint32_t offset, std::uint32_t& next) {
    if (const char* error = enterRecord(offset, ProfileImage::kAppRecordSize)) return error;
    std::string name;
    if (const char* error = readName(offset + 12, name)) return error;
    image_.appendApp(std::move(name));
    for (std::uint32_t key = u32(offset + 4); key != 0;)
        if (const char* error = readKey(key, key)) return error;
    next = u32(offset);
    return nullptr;
}

// The header's length field and the reserved fields are not trusted: a reader follows offsets
// only, and bytes no chain reaches are ignored.
ParseResult Reader::parse() {
    if (file_.empty()) return {};
    if (file_.size() < ProfileImage::kHeaderSize) return {{}, "shorter than the header"};
    if (u32(0) != kSignature) return {{}, "bad signature"};
    for (std::uint32_t app = u32(4); app != 0;)
        if (const char* error = readApp(app, app)) return {{}, error};
    if (image_.fileSize() > std::numeric_limits<std::uint32_t>::max()) return {{}, "too large to write back"};
    return {std::move(image_), {}};
}

class Writer {
public:
    explicit Writer(std::uint64_t size) : out_(size) {}

    Bytes finish() { return std::move(out_); }
    std::uint32_t at() const { return static_cast<std::uint32_t>(pos_); }
    void u16(std::uint16_t value) {
        out_[pos_++] = static_cast<std::uint8_t>(value);
        out_[pos_++] = static_cast<std::uint8_t>(value >> 8);
    }
    void u32(std::uint32_t value) {
        u16(static_cast<std::uint16_t>(value));
        u16(static_cast<std::uint16_t>(value >> 16));
    }
    void patch(std::uint32_t field, std::uint32_t value) {
        std::size_t saved = pos_;
        pos_ = field;
        u32(value);
        pos_ = saved;
    }
    void bytes(const void* data, std::size_t size) {
        if (size) std::memcpy(out_.data() + pos_, data, size);
        pos_ += size;
    }
    // Length pair and offset of a name that follows right after a record of recordSize bytes.
    void name(const std::string& name, std::uint32_t recordStart, std::uint32_t recordSize) {
        u16(static_cast<std::uint16_t>(name.size() + 1));
        u16(static_cast<std::uint16_t>(name.size() + 1));
        u32(recordStart + recordSize);
    }
    void zeroTerminated(const std::string& name) {
        bytes(name.data(), name.size());
        out_[pos_++] = 0;
    }

private:
    Bytes out_;
    std::size_t pos_ = 0;
};

// Returns the offset of the key's "next" field, for the following key to fill in.
std::uint32_t writeKey(Writer& out, const ProfileKey& key) {
    std::uint32_t start = out.at();
    out.u32(0);
    out.u32(0);
    out.name(key.name, start, ProfileImage::kKeyRecordSize);
    auto length = static_cast<std::uint16_t>(key.value.size());
    out.u16(length);
    out.u16(length);
    // An empty value points just past its name, as in the system's files, never at 0.
    out.u32(start + ProfileImage::kKeyRecordSize + static_cast<std::uint32_t>(key.name.size()) + 1);
    out.zeroTerminated(key.name);
    out.bytes(key.value.data(), key.value.size());
    return start;
}

void writeApp(Writer& out, const ProfileApp& app) {
    std::uint32_t start = out.at();
    out.u32(0);
    out.u32(0);
    out.u32(0);
    out.name(app.name, start, ProfileImage::kAppRecordSize);
    out.zeroTerminated(app.name);
    std::uint32_t link = start + 4;
    for (const ProfileKey& key : app.keys) {
        out.patch(link, out.at());
        link = writeKey(out, key);
    }
}

} // namespace

ParseResult parseProfile(std::span<const std::uint8_t> file) {
    return Reader(file).parse();
}

// An empty profile is a bare header with no first application. Whether the system writes that or
// an empty file is unknown; both read back as empty.
Bytes serializeProfile(const ProfileImage& image) {
    Writer out(image.fileSize());
    out.u32(kSignature);
    out.u32(image.apps().empty() ? 0 : ProfileImage::kHeaderSize);
    out.u32(static_cast<std::uint32_t>(image.fileSize()));
    out.u32(0);
    out.u32(0);
    std::uint32_t link = 0;
    for (const ProfileApp& app : image.apps()) {
        if (link) out.patch(link, out.at());
        link = out.at();
        writeApp(out, app);
    }
    return out.finish();
}

} // namespace prf
