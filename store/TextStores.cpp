/*
 * Carries note texts between the editor window and the two stores. A save first lets
 * saveWithoutText settle the cases with nothing to write: an editor that is gone, or an empty one,
 * whose stored data is trashed and then erased unless it was never loaded. Otherwise a changed
 * text is exported, the old stored text and the new one go to KeepReplacedText, and textStored is
 * called only after the write has succeeded. Loading runs the other way: raw bytes are read,
 * decoded and imported at the start of the editor.
 */
#include "store/TextStores.h"

#include "core/Framework.h"
#include "core/Globals.h"
#include "core/NoteRecord.h"
#include "platform/dos/Dos.h"
#include "platform/prf/Prf.h"
#include "platform/text/Utf8.h"
#include "platform/win/Controls.h"
#include "store/NoteNames.h"
#include "store/Trash.h"
#include "store/Versions.h"

#include <algorithm>
#include <memory>
#include <optional>

namespace {

constexpr ULONG TransferBlock = 32768;

std::string appOf(const NoteRecord& note) {
    return NoteAppName(note.NoteNumber);
}

std::string ownFile(const NoteRecord& note) {
    return ProgramDirectory + NoteFileName(note.NoteNumber);
}

} // namespace

// When the file cannot be opened, text keeps what it held; when a read fails midway, text holds
// the part read so far, so callers must go by the result and not by the content.
bool ReadWholeFile(const std::string& path, std::string& text) {
    HFILE file = NULLHANDLE;
    ULONG action = 0;
    if (DosOpen(path.c_str(), &file, &action, 0, FILE_NORMAL,
                OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
                OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, nullptr) != NO_ERROR)
        return false;
    // Not zero-filled: a thousand notes are read at start-up.
    const auto block = std::make_unique_for_overwrite<char[]>(TransferBlock);
    text.clear();
    bool read = true;
    for (;;) {
        ULONG got = 0;
        if (DosRead(file, block.get(), TransferBlock, &got) != NO_ERROR) {
            read = false;
            break;
        }
        text.append(block.get(), got);
        // A short block marks the end: 70000 bytes come as 32768, 32768 and 4464. A file of
        // exactly 32768 bytes takes a second read that gets 0.
        if (got < TransferBlock) break;
    }
    DosClose(file);
    return read;
}

namespace {

// An empty editor whose stored text was never loaded is not an empty note: its text is still on
// disk, and saving it as empty would erase it.
bool keepsUnloadedText(const NoteRecord& note) {
    return note.TextNotLoaded();
}

// The order matters: TrashStoredNote reads the file and the profile keys that the next two calls
// erase. The null key removes the note's whole profile application, not just its "NoteText".
void removeStoredData(const NoteRecord& note) {
    TrashStoredNote(note.NoteNumber);
    DosDelete(ownFile(note).c_str());
    PrfWriteProfileData(Profile, appOf(note).c_str(), nullptr, nullptr, 0);
}

} // namespace

// One malformed sequence makes the whole text count as code page 850. There "é" is the single byte
// 0x82, a stray continuation byte in UTF-8, so it is recoded to C3 A9. Plain ASCII is valid UTF-8
// and passes unchanged.
std::string DecodeStoredText(std::string bytes, bool& recoded) {
    recoded = !utf8::isValid(bytes);
    return recoded ? utf8::fromCp850(bytes) : bytes;
}

bool QueryEditorLength(HWND editor, LONG& length) {
    // Fetching the last error also resets it, so the check at the end sees only what this query
    // caused. Without that check a failed message, answering 0, would look like an empty note, and
    // saving would remove the stored text.
    WinGetLastError(AnchorBlock);
    if (!editor || !WinIsWindow(AnchorBlock, editor)) return false;
    length = LONGFROMMR(WinSendMsg(editor, MLM_QUERYTEXTLENGTH, MPVOID, MPVOID));
    return WinGetLastError(AnchorBlock) == PMERR_OK;
}

std::string ExportEditorText(HWND editor, ULONG format) {
    const auto buffer = std::make_unique_for_overwrite<char[]>(TransferBlock); // the editor fills it
    WinSendMsg(editor, MLM_FORMAT, MPFROMLONG(format), MPVOID);
    WinSendMsg(editor, MLM_SETIMPORTEXPORT, MPFROMP(buffer.get()), MPFROMLONG(TransferBlock));
    IPT position = 0;
    IPT count = LONGFROMMR(WinSendMsg(editor, MLM_QUERYTEXTLENGTH, MPVOID, MPVOID));
    std::string text;
    while (count > 0) {
        const ULONG got = LONGFROMMR(WinSendMsg(editor, MLM_EXPORT, MPFROMP(&position), MPFROMP(&count)));
        // An export that yields nothing ends the loop even if count is still above zero; otherwise
        // it would never end.
        if (got == 0) break;
        text.append(buffer.get(), got);
    }
    // The editor must let go of the buffer before it is freed on return.
    WinSendMsg(editor, MLM_SETIMPORTEXPORT, MPVOID, MPFROMLONG(0));
    return text;
}

// The editor moves position on past each block, so later blocks follow the first and any text
// already there ends up behind them. Blocks taken before the limit was met stay in the editor when
// the result is false.
bool ImportEditorText(HWND editor, std::string_view text, ULONG format) {
    const auto buffer = std::make_unique_for_overwrite<char[]>(TransferBlock); // filled block by block
    WinSendMsg(editor, MLM_FORMAT, MPFROMLONG(format), MPVOID);
    WinSendMsg(editor, MLM_SETIMPORTEXPORT, MPFROMP(buffer.get()), MPFROMLONG(TransferBlock));
    IPT position = 0;
    bool whole = true;
    while (!text.empty()) {
        const ULONG block = std::min<ULONG>(TransferBlock, static_cast<ULONG>(text.size()));
        std::copy_n(text.data(), block, buffer.get());
        const ULONG taken = LONGFROMMR(WinSendMsg(editor, MLM_IMPORT, MPFROMP(&position), MPFROMLONG(block)));
        if (taken < block) {
            whole = false;
            break;
        }
        text.remove_prefix(block);
    }
    WinSendMsg(editor, MLM_SETIMPORTEXPORT, MPVOID, MPFROMLONG(0));
    return whole;
}

// The attributes must equal FILE_NORMAL exactly, so any other attribute makes this false, where
// TextFileStored turns down only directories.
bool RegularFileExists(const std::string& path) {
    FILESTATUS3 info{};
    return DosQueryPathInfo(path.c_str(), FIL_STANDARD, &info, sizeof info) == NO_ERROR &&
           info.attrFile == FILE_NORMAL;
}

bool TextFileStored(const std::string& path) {
    FILESTATUS3 info{};
    return DosQueryPathInfo(path.c_str(), FIL_STANDARD, &info, sizeof info) == NO_ERROR &&
           info.attrFile != FILE_DIRECTORY;
}

namespace {

std::string storedProfileText(const NoteRecord& note) {
    ULONG size = 0;
    PrfQueryProfileSize(Profile, appOf(note).c_str(), "NoteText", &size);
    std::string bytes(size, '\0');
    PrfQueryProfileData(Profile, appOf(note).c_str(), "NoteText", bytes.data(), &size);
    // The query sets size to the bytes it delivered; a missing key leaves an empty string, which
    // stands for no earlier text.
    bytes.resize(size);
    return bytes;
}

// What a save comes to before any text is written, in either store: nothing stands in the way
// of writing (nullopt), the editor is gone, or it is empty and the stored note goes.
std::optional<TextSaveResult> saveWithoutText(NoteRecord& note) {
    LONG length = 0;
    if (!QueryEditorLength(note.EditWindow, length)) return TextSaveResult::EditorGone;
    if (length > 0) return std::nullopt;
    if (keepsUnloadedText(note)) return TextSaveResult::Kept;
    removeStoredData(note);
    return TextSaveResult::Removed;
}

} // namespace

TextSaveResult SaveNoteTextToProfile(NoteRecord& note) {
    if (const std::optional<TextSaveResult> done = saveWithoutText(note)) return *done;
    // Checked only after saveWithoutText, so an emptied note is removed even when TextChanged is
    // not set.
    if (!note.TextChanged()) return TextSaveResult::Written;
    std::string text = ExportEditorText(note.EditWindow, MLFIE_NOTRANS);
    text.resize(utf8::fitPrefix(text, static_cast<std::size_t>(ProfileTextLimit)));
    // Has to come before the write, since the old text is read back from the very key that is
    // about to be replaced.
    KeepReplacedText(note.NoteNumber, storedProfileText(note), text);
    if (!PrfWriteProfileData(Profile, appOf(note).c_str(), "NoteText", text.data(),
                             static_cast<ULONG>(text.size())))
        return TextSaveResult::Failed;
    note.textStored();
    return TextSaveResult::Written;
}

TextSaveResult SaveNoteTextToFile(NoteRecord& note, const std::string& fileName) {
    if (const std::optional<TextSaveResult> done = saveWithoutText(note)) return *done;
    const bool ownName = fileName == NoteFileName(note.NoteNumber);
    // The shortcut holds for the note's own file only; an export under another name is written
    // even when nothing has changed.
    if (!note.TextChanged() && ownName) return TextSaveResult::Written;
    // A note built under the number of a stored text it could not read never writes over that text.
    if (ownName && note.TextNotLoaded() && DosQueryStoredFile(ownFile(note).c_str()) != ERROR_FILE_NOT_FOUND)
        return TextSaveResult::Failed;
    const std::string text = ExportEditorText(note.EditWindow, MLFIE_CFTEXT);
    const std::string path = ProgramDirectory + fileName;
    if (ownName) {
        std::string stored;
        // A read that broke off leaves a partial text in stored; it is cleared so that a fragment
        // is not handed on as the earlier version.
        if (!RegularFileExists(path) || !ReadWholeFile(path, stored)) stored.clear();
        KeepReplacedText(note.NoteNumber, stored, text);
    }
    if (DosReplaceFile(path.c_str(), text.data(), static_cast<ULONG>(text.size())) != NO_ERROR)
        return TextSaveResult::Failed;
    // An export under another name leaves the note's own file to be written at its next save.
    if (ownName) {
        note.textStored();
    }
    return TextSaveResult::Written;
}

bool LoadNoteTextFromProfile(NoteRecord& note) {
    const std::string app = appOf(note);
    ULONG size = 0;
    PrfQueryProfileSize(Profile, app.c_str(), "NoteText", &size);
    if (size == 0) return false;
    std::string bytes(size, '\0');
    PrfQueryProfileData(Profile, app.c_str(), "NoteText", bytes.data(), &size);
    bytes.resize(size);
    bool recoded = false;
    std::string text = DecodeStoredText(std::move(bytes), recoded);
    // Recoding can lengthen a text past the limit: 20000 bytes of 0x82 become 40000 bytes of UTF-8
    // and are cut to 32766, since byte 32767 would split a character.
    text.resize(utf8::fitPrefix(text, static_cast<std::size_t>(ProfileTextLimit)));
    ImportEditorText(note.EditWindow, text, MLFIE_NOTRANS);
    return recoded;
}

ImportResult ImportTextFile(NoteRecord& note, const std::string& path, bool* recoded) {
    std::string bytes;
    if (!RegularFileExists(path) || !ReadWholeFile(path, bytes)) return ImportResult::Failed;
    bool wasCp850 = false;
    const std::string text = DecodeStoredText(std::move(bytes), wasCp850);
    // Set before the import, so it is valid for a truncated text too; after Failed the caller's
    // flag is untouched.
    if (recoded) *recoded = wasCp850;
    return ImportEditorText(note.EditWindow, text, MLFIE_CFTEXT) ? ImportResult::Imported
                                                                 : ImportResult::Truncated;
}
