#include "control/ControlBlock.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

constexpr std::size_t NameLimit = 255; // the name and its NUL are built in 255 bytes
constexpr std::size_t LongestCharacter = 4;

bool isContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

std::uint64_t fnv(std::string_view text, std::uint64_t basis, std::uint64_t prime) {
    std::uint64_t value = basis;
    for (unsigned char c : text)
        value = (value ^ c) * prime;
    return value;
}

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
    if (text.size() <= limit) return text;
    std::size_t end = limit;
    // Back to the start of the character the limit falls into; a run of stray continuation bytes
    // longer than any character is no character and is cut where the limit is.
    while (end > 0 && limit - end < LongestCharacter - 1 && isContinuation(text[end]))
        --end;
    if (isContinuation(text[end])) end = limit;
    return text.substr(0, end);
}

void ControlText::assign(std::string_view text) {
    const std::string_view kept = CutAtCharacter(text, sizeof chars);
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
    if (name.size() <= NameLimit && programDirectory.find(':') == std::string_view::npos) return name;
    return "\\SHAREMEM\\#" + directoryHash(programDirectory) + "\\MEMOLEAF";
}
