#include "control/ControlBlock.h"

#include <algorithm>
#include <cstring>

void ControlText::assign(std::string_view text) {
    length = static_cast<UCHAR>(std::min(text.size(), sizeof chars));
    std::memcpy(chars, text.data(), length);
}

std::string ProgramDirectoryOf(std::string_view executablePath) {
    const auto slash = executablePath.rfind('/');
    if (slash == std::string_view::npos) return {};
    return std::string(executablePath.substr(0, slash + 1));
}

std::string ControlBlockName(std::string_view programDirectory) {
    // The name and its NUL are built in 255 bytes; a name that fills them loses the NUL only.
    constexpr std::size_t limit = 255;
    std::string name = "\\SHAREMEM\\";
    name += programDirectory;
    name += "MEMOLEAF";
    if (name.size() > limit) name.resize(limit);
    std::replace(name.begin(), name.end(), ':', '_');
    return name;
}
