/*
 * Fits text into a fixed-size field and derives a shared memory name from the directory of an
 * executable, falling back to a hash of that directory when the plain name will not do.
 */
#include "protocol/ControlBlock.h"

#include "platform/dos/NameHash.h"
#include "platform/text/Utf8.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::size_t NameLimit = 255; // the name and its NUL are built in 255 bytes

} // namespace

std::string_view CutAtCharacter(std::string_view text, std::size_t limit) {
    return text.substr(0, utf8::fitPrefix(text, limit));
}

void ControlText::assign(std::string_view text) {
    const std::string_view kept = CutAtCharacter(text, sizeof chars);
    // The field can be filled to its last byte with no NUL, so readers must go by length.
    length = static_cast<UCHAR>(kept.size());
    std::memcpy(chars, kept.data(), length);
}

std::string ProgramDirectoryOf(std::string_view executablePath) {
    const auto slash = executablePath.rfind('/');
    // "/opt/app/memo" gives "/opt/app/", slash included; a path without a slash gives an empty
    // string.
    if (slash == std::string_view::npos) return {};
    return std::string(executablePath.substr(0, slash + 1));
}

std::string ControlBlockName(std::string_view programDirectory) {
    std::string name = "\\SHAREMEM\\";
    name += programDirectory;
    name += "MEMOLEAF";
    if (name.size() <= NameLimit && programDirectory.find(':') == std::string_view::npos) return name;
    return "\\SHAREMEM\\#" + dos::nameHash(programDirectory) + "\\MEMOLEAF";
}
