/*
 * Packs named byte strings into one record and unpacks them again, and supplies the folders,
 * texts, headlines and times that go with such records. EncodeKept and DecodeKept must agree on
 * the format: a value is bounded by its stated length, so it may itself hold newlines.
 * KeepingClock is the one piece of changeable state.
 */
#include "store/Keeping.h"

#include "core/Globals.h"
#include "platform/dos/Dos.h"
#include "platform/text/Utf8.h"

#include <sys/stat.h>

#include <charconv>
#include <chrono>

namespace {

// The clock the trash names its entries by: std::time may lag it by a tick.
std::time_t systemClock() {
    return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
}

bool makeFolder(const std::string& path) {
    struct stat info {};
    // lstat does not follow links, so a symbolic link under this name counts as failure even when
    // it leads to a folder.
    if (::lstat(path.c_str(), &info) == 0) return S_ISDIR(info.st_mode);
    return ::mkdir(path.c_str(), 0700) == 0;
}

constexpr std::size_t HeadlineLimit = 60;

} // namespace

std::time_t (*KeepingClock)() = systemClock;

std::string KeepingFolder(const char* sub, bool forWriting) {
    const std::string base = ProgramDirectory + ".memoleaf/";
    const std::string folder = base + sub + "/";
    // mkdir makes one level at a time, so the base must come first.
    if (forWriting && (!makeFolder(base) || !makeFolder(folder))) return {};
    return folder;
}

void SweepKeepingLeftovers() {
    // Asked for without forWriting, so a sweep creates no folders.
    for (const char* sub : {"trash", "versions"})
        DosRemoveReplacementLeftovers(KeepingFolder(sub).c_str());
}

std::string EncodeKept(std::string_view kind, const std::vector<KeptField>& fields) {
    std::string out(kind);
    out += '\n';
    for (const KeptField& field : fields) {
        // The bytes "ab" under the name "date" become "date 2\nab\n". A name must hold no space or
        // newline, since DecodeKept ends it at the first space.
        out += field.name + ' ' + std::to_string(field.bytes.size()) + '\n';
        out += field.bytes;
        out += '\n';
    }
    return out;
}

std::optional<std::vector<KeptField>> DecodeKept(std::string_view kind, std::string_view bytes) {
    // The newline check keeps the kind "note" from matching a record that begins "notes".
    if (bytes.substr(0, kind.size()) != kind || bytes.size() <= kind.size() || bytes[kind.size()] != '\n')
        return std::nullopt;
    bytes.remove_prefix(kind.size() + 1);
    std::vector<KeptField> fields;
    while (!bytes.empty()) {
        const std::size_t space = bytes.find(' ');
        const std::size_t end = bytes.find('\n');
        if (space == std::string_view::npos || end == std::string_view::npos || space > end)
            return std::nullopt;
        std::size_t length = 0;
        const char* digits = bytes.data() + space + 1;
        if (std::from_chars(digits, bytes.data() + end, length).ptr != bytes.data() + end)
            return std::nullopt;
        const std::string_view rest = bytes.substr(end + 1);
        if (rest.size() < length + 1 || rest[length] != '\n') return std::nullopt;
        fields.push_back({std::string(bytes.substr(0, space)), std::string(rest.substr(0, length))});
        bytes = rest.substr(length + 1);
    }
    return fields;
}

// The pointer leads into the given vector and is good only while that lives unchanged.
const std::string* FindKept(const std::vector<KeptField>& fields, std::string_view name) {
    for (const KeptField& field : fields)
        if (field.name == name) return &field.bytes;
    return nullptr;
}

std::string KeptTextOf(std::string text) {
    std::string out;
    out.reserve(text.size());
    // A CR goes only when an LF follows directly; a lone one stays.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
    return out;
}

std::string Headline(std::string_view text) {
    std::string_view line = text.substr(0, text.find_first_of("\r\n"));
    std::string head(line.substr(0, utf8::fitPrefix(line, HeadlineLimit)));
    // The dots come on top of the limit and mark a shortened first line, not further lines left
    // out.
    if (head.size() < line.size()) head += "...";
    return head;
}

std::string LocalDateTime(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}
