/*
 * Reads one string-table entry through a fixed buffer; a length of 0 or less gives an empty
 * string.
 */
#include "core/Strings.h"

#include "core/Framework.h"
#include "core/Globals.h"
#include "platform/res/Res.h"

std::string LoadResString(ULONG id) {
    char buffer[255] = {};
    const LONG length = WinLoadString(AnchorBlock, LanguageModule, id, sizeof buffer, buffer);
    return std::string(buffer, length > 0 ? static_cast<std::size_t>(length) : 0);
}
