/*
 * Fills a list with the existing notes, reads the selection back on Ok and writes those notes one
 * after the other to the named target. The target is checked before it is opened, because opening
 * it for output already discards an existing file's contents. Output goes through one object that
 * remembers the first failure, so the writing code need not test each step and the result is read
 * once, at closing. The notes' text comes from their edit windows, not from stored files.
 */
#include "aux/PrintDialog.h"

#include "core/Globals.h"
#include "core/NoteTable.h"
#include "core/Strings.h"
#include "note/NoteAppearance.h"
#include "note/NoteIds.h"
#include "note/NoteWindow.h"
#include "platform/Pm.h"
#include "platform/text/Utf8.h"
#include "store/NoteNames.h"
#include "store/NoteStore.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr ULONG ExportBufferSize = 8192;
constexpr std::string_view LineEnd = "\r\n";

bool sameWord(std::string_view a, std::string_view b) {
    // The casts to unsigned char are needed: toupper is undefined for negative values, which bytes
    // above 127 give where char is signed.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

// The names the file layer hands to the spooler, in any case, with or without a colon.
bool isPrinterDevice(std::string_view name) {
    if (name.ends_with(':')) name.remove_suffix(1);
    return std::ranges::any_of(std::array<std::string_view, 4>{"PRN", "LPT1", "LPT2", "LPT3"},
                               [name](std::string_view device) { return sameWord(name, device); });
}

bool startsWithWord(std::string_view name, std::string_view word) {
    return name.size() >= word.size() && sameWord(name.substr(0, word.size()), word);
}

// The profile and its copies, the language library, the note files and the programs.
bool isProgramFileName(const std::string& name) {
    if (startsWithWord(name, "MEMOLEAF") || startsWithWord(name, "LEAFCTL")) return true;
    // The extension does not count, and the prefix is put back in capitals so that case does not
    // either: "note12.txt" is looked up as "NOTE12". The length test in startsWithWord is what
    // makes substr(4) valid.
    const std::string base = name.substr(0, name.find('.'));
    return startsWithWord(base, "NOTE") && NoteNumberOfFileName("NOTE" + base.substr(4)) != 0;
}

// ----------------------------------------------------------------------------------------------
// The dialog's list and target field.

void fillList(HWND dialog) {
    // Numbers without a note are skipped, so a list index is not a note number; noteOfEntry reads
    // the number back from the entry's text instead.
    for (LONG n = 1; n <= MaxNoteNumber; ++n)
        if (const NoteRecord* note = GetNote(n))
            WinSendDlgItemMsg(dialog, PRINT_NOTES, LM_INSERTITEM, MPFROMSHORT(static_cast<USHORT>(LIT_END)),
                              MPFROMP(NoteHeadline(*note).c_str()));
}

void selectAll(HWND dialog, bool select) {
    const LONG count = LONGFROMMR(WinSendDlgItemMsg(dialog, PRINT_NOTES, LM_QUERYITEMCOUNT, 0, 0));
    for (LONG i = 0; i < count; ++i)
        WinSendDlgItemMsg(dialog, PRINT_NOTES, LM_SELECTITEM, MPFROMSHORT(static_cast<USHORT>(i)),
                          MPFROMLONG(select));
}

void initDialog(HWND dialog) {
    fillList(dialog);
    WinSendDlgItemMsg(dialog, PRINT_TARGET, EM_SETTEXTLIMIT, MPFROMSHORT(PrintTargetLimit), 0);
    WinSetDlgItemText(dialog, PRINT_TARGET, "PRN");
}

// The number after the entry's first blank: "Note 12 - ..." gives 12; 0 when there is none.
LONG noteOfEntry(HWND dialog, LONG index) {
    char text[250] = {};
    WinSendDlgItemMsg(dialog, PRINT_NOTES, LM_QUERYITEMTEXT,
                      MPFROM2SHORT(static_cast<USHORT>(index), sizeof text), MPFROMP(text));
    const std::string_view entry(text);
    const std::size_t blank = entry.find(' ');
    if (blank == std::string_view::npos) return 0;
    LONG n = 0;
    // Parsing stops at the first character that is not a digit, so the rest of the headline is
    // ignored; without digits n stays 0.
    std::from_chars(entry.data() + blank + 1, entry.data() + entry.size(), n);
    return n;
}

// Each query passes the index found last and gets the next selected one, starting from LIT_FIRST;
// a negative answer ends the search. With nothing selected the result is empty.
std::vector<LONG> selectedNotes(HWND dialog) {
    std::vector<LONG> notes;
    LONG index = LIT_FIRST;
    for (;;) {
        index = LONGFROMMR(WinSendDlgItemMsg(dialog, PRINT_NOTES, LM_QUERYSELECTION,
                                             MPFROMSHORT(static_cast<USHORT>(index)), 0));
        if (index < 0) return notes;
        notes.push_back(noteOfEntry(dialog, index));
    }
}

std::string targetName(HWND dialog) {
    char name[250] = {};
    WinQueryDlgItemText(dialog, PRINT_TARGET, sizeof name, name);
    return name;
}

// ----------------------------------------------------------------------------------------------
// The output.

std::string headerLine(const NoteRecord& note) {
    std::string header = NoteName(note);
    // A note without a creation date gets its name alone as header.
    if (const std::string date = ReadCreationDate(note); !date.empty())
        header += " - " + LoadResString(IDS_CREATED) + date;
    return header;
}

// One "=" for every character of the header, not for every byte.
std::string underline(const std::string& header) {
    // In UTF-8 each character has exactly one byte that is not a continuation byte: "Müller" takes
    // 7 bytes but gets 6 signs.
    const auto characters = std::ranges::count_if(
        header, [](char c) { return !utf8::isContinuation(static_cast<unsigned char>(c)); });
    return std::string(static_cast<std::size_t>(characters), '=');
}

// Owns the output handle from construction to close. ok_ tells whether everything so far
// succeeded, open_ whether a handle is left to close; they are separate because a failed write
// clears ok_ while the handle must still be closed.
class Target {
public:
    explicit Target(const std::string& name) {
        ULONG action = 0;
        ok_ = DosOpen(name.c_str(), &file_, &action, 0, FILE_NORMAL,
                      OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS,
                      OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYWRITE, nullptr) == NO_ERROR;
        open_ = ok_;
    }
    ~Target() { close(); }
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;

    // A failed write ends the output: nothing more is written.
    void write(std::string_view bytes) {
        if (!ok_ || bytes.empty()) return;
        ULONG written = 0;
        // A short count is a failure too, even when DosWrite itself reports NO_ERROR.
        ok_ = DosWrite(file_, bytes.data(), static_cast<ULONG>(bytes.size()), &written) == NO_ERROR &&
              written == bytes.size();
    }
    // Closing reports what only shows at the end (a spooler that refused the job).
    bool close() {
        // Clearing open_ makes a second call harmless: the destructor runs after the explicit
        // close in printNotes and finds nothing to do.
        if (open_ && DosClose(file_) != NO_ERROR) ok_ = false;
        open_ = false;
        return ok_;
    }
    bool ok() const { return ok_; }

private:
    HFILE file_ = 0;
    bool open_ = false;
    bool ok_ = false;
};

// Copies the editor's text to the target in pieces of at most ExportBufferSize bytes. Each export
// moves position forward and lowers left by what it delivered, so 20000 bytes take at least three
// rounds.
void writeText(const NoteRecord& note, Target& target) {
    std::array<char, ExportBufferSize> buffer{};
    WinSendMsg(note.EditWindow, MLM_SETIMPORTEXPORT, MPFROMP(buffer.data()), MPFROMLONG(buffer.size()));
    WinSendMsg(note.EditWindow, MLM_FORMAT, MPFROMLONG(MLFIE_CFTEXT), 0);
    IPT position = 0;
    IPT left = LONGFROMMR(WinSendMsg(note.EditWindow, MLM_QUERYTEXTLENGTH, 0, 0));
    while (left > 0 && target.ok()) {
        const ULONG got =
            LONGFROMMR(WinSendMsg(note.EditWindow, MLM_EXPORT, MPFROMP(&position), MPFROMP(&left)));
        // An export that delivers nothing would leave left above zero and the loop without an end.
        if (got == 0) break;
        target.write(std::string_view(buffer.data(), got));
    }
    // The buffer is a local array, so the editor must let go of it before this function returns.
    WinSendMsg(note.EditWindow, MLM_SETIMPORTEXPORT, 0, 0);
}

void printNote(const NoteRecord& note, Target& target) {
    const std::string header = headerLine(note);
    target.write(header);
    target.write(LineEnd);
    target.write(underline(header));
    target.write(LineEnd);
    writeText(note, target);
    // The first line end closes the note's last line, the second separates it from the next
    // header.
    target.write(LineEnd);
    target.write(LineEnd);
}

bool printNotes(const std::string& name, const std::vector<LONG>& notes) {
    Target target(name);
    for (LONG n : notes) {
        if (!target.ok()) break;
        // Looked up again by number, since the list holds only text; a number that no longer has a
        // note is skipped without an error.
        if (const NoteRecord* note = GetNote(n)) printNote(*note, target);
    }
    // Closed explicitly because the destructor could not report a failure that shows only at
    // closing.
    return target.close();
}

// ----------------------------------------------------------------------------------------------
// Ok.

void printingError() {
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, LoadResString(IDS_PRINT_ERROR).c_str(),
                  LoadResString(IDS_PRINT_ERROR_TITLE).c_str(), 0, MB_OK | MB_ERROR | MB_MOVEABLE);
}

bool replaceConfirmed(const std::string& name) {
    const std::string question = LoadResString(IDS_REPLACE_FILE) + "\n" + name;
    return WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, question.c_str(),
                         LoadResString(IDS_REPLACE_FILE_TITLE).c_str(), 0,
                         MB_YESNO | MB_ICONQUESTION | MB_MOVEABLE) == MBID_YES;
}

// Opened for writing without being truncated: whether replacing it can work, before asking.
bool writable(const std::string& name) {
    HFILE file = 0;
    ULONG action = 0;
    if (DosOpen(name.c_str(), &file, &action, 0, FILE_NORMAL,
                OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
                OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYNONE, nullptr) != NO_ERROR)
        return false;
    DosClose(file);
    return true;
}

// Usable is written at once, Refused leads to the error message, and AskFirst is written only
// after the user agrees.
enum class TargetCheck { Usable, Refused, AskFirst };

// A device needs no check; a file must not be the program's own, nor a directory, and an
// existing one is replaced only when the user says so.
TargetCheck checkTarget(const std::string& name) {
    if (name.empty()) return TargetCheck::Refused;
    // Device names come first, so that they are not looked up as files.
    if (isPrinterDevice(name)) return TargetCheck::Usable;
    if (IsProgramFile(name)) return TargetCheck::Refused;
    std::error_code error;
    // The overload with an error code does not throw. A status that cannot be determined counts as
    // not existing, and opening the target then decides.
    const fs::file_status status = fs::status(name, error);
    if (fs::is_directory(status)) return TargetCheck::Refused;
    if (!fs::exists(status)) return TargetCheck::Usable;
    return writable(name) ? TargetCheck::AskFirst : TargetCheck::Refused;
}

// The dialog stays open when the user would rather not replace the file.
void ok(HWND dialog) {
    const std::vector<LONG> notes = selectedNotes(dialog);
    if (!notes.empty()) {
        const std::string name = targetName(dialog);
        const TargetCheck check = checkTarget(name);
        if (check == TargetCheck::AskFirst && !replaceConfirmed(name)) return;
        // The order matters: a refused target must never reach printNotes, which would replace it.
        // After an error the dialog closes all the same, as it does when no note is selected.
        if (check == TargetCheck::Refused || !printNotes(name, notes)) printingError();
    }
    WinDismissDlg(dialog, DID_OK);
}

} // namespace

// Compares in two steps: first by directory and name, which also catches a program file that does
// not exist yet, then by file identity against each program file in the directory.
// weakly_canonical resolves links and ".." as far as the path exists, so different spellings of
// the directory compare equal.
bool IsProgramFile(const std::string& target) {
    std::error_code error;
    const fs::path path = fs::weakly_canonical(fs::absolute(target, error), error);
    const fs::path directory = fs::weakly_canonical(ProgramDirectory.empty() ? "." : ProgramDirectory, error);
    if (path.parent_path() == directory && isProgramFileName(path.filename().string())) return true;
    // The second step needs an existing target: a name that reaches no file cannot be a link to
    // one.
    if (!fs::exists(path, error)) return false;
    // A link of another name, or a name through another directory, reaching one of them.
    for (const auto& entry : fs::directory_iterator(directory, error))
        if (isProgramFileName(entry.path().filename().string()) && fs::equivalent(entry.path(), path, error))
            return true;
    return false;
}

void RunPrintDialog(NoteRecord& note) {
    WinDlgBox(HWND_DESKTOP, note.ClientWindow, PrintDialogProc, LanguageModule, PRINT_DIALOG, &note);
}

MRESULT PrintDialogProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    // FALSE leaves the initial focus to the system.
    case WM_INITDLG: initDialog(dialog); return MRFROMLONG(FALSE);
    case WM_COMMAND:
        switch (SHORT1FROMMP(mp1)) {
        case PRINT_ALL: selectAll(dialog, true); return 0;
        case PRINT_NONE: selectAll(dialog, false); return 0;
        // These commands return here because WinDefDlgProc dismisses the dialog on WM_COMMAND: All
        // and None would close it, and so would Ok after the user declined to replace a file.
        // Cancel is left to that default.
        case DID_OK: ok(dialog); return 0;
        default: break;
        }
        break;
    default: break;
    }
    return WinDefDlgProc(dialog, msg, mp1, mp2);
}
