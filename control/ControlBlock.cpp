/*
 * Derives the block's name from the program directory and fills its length-prefixed texts. leafctl
 * works the name out for itself, so it finds the block only where memoleaf followed the same rule.
 */
#include "control/ControlBlock.h"

#include "platform/text/Utf8.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::size_t NameLimit = 255; // the name and its NUL are built in 255 bytes
std::uint64_t fnv(std::string_view text, std::uint64_t basis, std::uint64_t prime) {
    std::uint64_t value = basis;
    for (unsigned char c : text)
        value = (value ^ c) * prime;
    return value;
}

// Two passes with different starting values and multipliers give 16 hex digits each, which with
// the NUL fill the 33 bytes.
std::string directoryHash(std::string_view directory) {
    char key[33];
    std::snprintf(
        key, sizeof key, "%016llx%016llx",
        static_cast<unsigned long long>(fnv(directory, 0xcbf29ce484222325ull, 0x100000001b3ull)),
        static_cast<unsigned long long>(fnv(directory, 0x84222325cbf29ce4ull, 0x9e3779b97f4a7c15ull)));
    return key;
}

} // namespace

std::string_view CutAtCharacter(std::string_view text, std::size_t limit) {
    return text.substr(0, utf8::fitPrefix(text, limit));
}

void ControlText::assign(std::string_view text) {
    const std::string_view kept = CutAtCharacter(text, sizeof chars);
    // The 255-byte limit keeps the length within a UCHAR; no NUL is added.
    length = static_cast<UCHAR>(kept.size());
    std::memcpy(chars, kept.data(), length);
}

std::string ProgramDirectoryOf(std::string_view executablePath) {
    const auto slash = executablePath.rfind('/');
    if (slash == std::string_view::npos) return {};
    return std::string(executablePath.substr(0, slash + 1));
}

std::string ControlBlockName(std::string_view programDirectory) {
    std::string name = "\\SHAREMEM\\";
    name += programDirectory;
    name += "MEMOLEAF";
    // The fixed parts take 18 bytes, so a directory of 237 bytes can keep the plain name and one
    // of 238 gets the hash.
    if (name.size() <= NameLimit && programDirectory.find(':') == std::string_view::npos) return name;
    return "\\SHAREMEM\\#" + directoryHash(programDirectory) + "\\MEMOLEAF";
}
