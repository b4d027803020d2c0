// WinLoadString: a string-table entry into a caller's buffer, cut to fit without splitting a
// UTF-8 character.
#include <cstring>

#include "platform/dos/CritSec.h"
#include "platform/res/Module.h"
#include "platform/res/Res.h"
#include "platform/text/Utf8.h"

LONG WinLoadString(HAB, HMODULE module, ULONG id, LONG cb, PSZ buffer) {
    DosCritSecGate();
    if (!buffer || cb <= 0) return 0;
    const std::string* text = ResFindString(module, id);
    std::size_t n = text ? utf8::fitPrefix(*text, static_cast<std::size_t>(cb) - 1) : 0;
    if (n > 0) std::memcpy(buffer, text->data(), n);
    buffer[n] = '\0';
    return static_cast<LONG>(n);
}
