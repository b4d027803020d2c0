// Fuzzes a note's stored text on its way into the editor and out again, as loading and saving
// take it: a note file (CR LF line ends, any length) or the profile's "NoteText" (LF line ends,
// at most 32 767 bytes). Input: byte 0 chooses the store (bit 0 set: the profile); the rest are
// the stored bytes, UTF-8 or code page 850. What comes out must be valid UTF-8 in its store's
// line-end form, within the limit, and read back to itself.
#include "core/NoteRecord.h"
#include "platform/Pm.h"
#include "platform/text/Utf8.h"
#include "store/TextStores.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

HAB hab = NULLHANDLE;

void check(bool condition) {
    if (!condition) std::abort();
}

HWND newEditor(LONG limit) {
    const HWND editor = WinCreateWindow(HWND_OBJECT, WC_MLE, "", 0, 0, 0, 100, 100, NULLHANDLE, HWND_TOP, 1,
                                        nullptr, nullptr);
    if (limit) WinSendMsg(editor, MLM_SETTEXTLIMIT, MPFROMLONG(limit), 0);
    return editor;
}

// Loads text as the store does and saves it again.
std::string roundTrip(const std::string& text, ULONG format, LONG limit, bool& whole) {
    const HWND editor = newEditor(limit);
    whole = ImportEditorText(editor, text, format);
    std::string saved = ExportEditorText(editor, format);
    WinDestroyWindow(editor);
    return saved;
}

// A note file's line ends are CR LF pairs, and nothing else is a CR or an LF.
void checkFileLineEnds(const std::string& saved) {
    for (std::size_t i = 0; i < saved.size(); ++i) {
        if (saved[i] == '\r') check(i + 1 < saved.size() && saved[i + 1] == '\n');
        if (saved[i] == '\n') check(i > 0 && saved[i - 1] == '\r');
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!hab) {
        hab = WinInitialize(0);
        WinCreateMsgQueue(hab, 0);
    }
    if (size < 1) return 0;
    const bool profile = data[0] & 1;
    const ULONG format = profile ? MLFIE_NOTRANS : MLFIE_CFTEXT;
    const LONG limit = profile ? ProfileTextLimit : 0;
    bool recoded = false;
    std::string text =
        DecodeStoredText(std::string(reinterpret_cast<const char*>(data + 1), size - 1), recoded);
    check(utf8::isValid(text));
    if (profile) text.resize(utf8::fitPrefix(text, static_cast<std::size_t>(ProfileTextLimit)));
    bool whole = false;
    const std::string saved = roundTrip(text, format, limit, whole);
    check(utf8::isValid(saved));
    if (profile)
        check(saved.size() <= static_cast<std::size_t>(ProfileTextLimit));
    else
        checkFileLineEnds(saved);
    bool again = false;
    check(roundTrip(saved, format, limit, again) == saved);
    check(again);
    return 0;
}
