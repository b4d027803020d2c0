#include "store/RescueCopies.h"

#include "core/Framework.h"
#include "core/Globals.h"
#include "core/NoteRecord.h"
#include "core/NoteTable.h"
#include "platform/dos/Dos.h"
#include "platform/prf/Prf.h"
#include "platform/text/Utf8.h"
#include "platform/win/Controls.h"
#include "store/NoteNames.h"
#include "store/NoteStore.h"
#include "store/Settings.h"
#include "store/StorageWarning.h"
#include "store/TextStores.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

namespace {

namespace fs = std::filesystem;

// Beside each copy: the fingerprint of what was stored on disk for the note when the copy was
// made, so that the next start can tell whether the note changed since.
constexpr const char* StoredSuffix = ".was";
constexpr const char* NothingStored = "none";

struct BroughtBack {
    NoteRecord* note;
    std::string copy;
    bool asNew;
};

// Copies are brought back once for each profile opened, not again at a rebuild.
HINI broughtBackFor = NULLHANDLE;
std::vector<BroughtBack> broughtBack;

std::uint64_t fnv1a(std::string_view bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (unsigned char c : bytes) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    return hash;
}

std::string hex(std::uint64_t value) {
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}

std::string fingerprintOf(std::string_view bytes) {
    return hex(fnv1a(bytes));
}

// What the profile's file on disk holds as note n's text, which differs from the profile in
// memory while its writes fail; false when it holds none.
bool profileTextOnDisk(LONG n, std::string& bytes) {
    const std::string app = NoteAppName(n);
    ULONG size = 0;
    if (!PrfQueryStoredData(Profile, app.c_str(), "NoteText", nullptr, &size)) return false;
    bytes.assign(size, '\0');
    PrfQueryStoredData(Profile, app.c_str(), "NoteText", bytes.data(), &size);
    bytes.resize(size);
    return true;
}

// The fingerprint of what is stored on disk as note n's text in the store in force:
// NothingStored when there is none, empty when it cannot be read.
std::string storedFingerprint(LONG n) {
    if (SaveToIni) {
        std::string bytes;
        return profileTextOnDisk(n, bytes) ? fingerprintOf(bytes) : NothingStored;
    }
    const std::string file = ProgramDirectory + NoteFileName(n);
    const APIRET state = DosQueryStoredFile(file.c_str());
    if (state == ERROR_FILE_NOT_FOUND) return NothingStored;
    std::string bytes;
    if (state != NO_ERROR || !ReadWholeFile(file, bytes)) return {};
    return fingerprintOf(bytes);
}

// In the profile store a save reaches the disk only with the profile's file: a note whose text
// the file does not hold as the note has it is not saved, whatever its last save said.
bool profileHoldsText(const NoteRecord& note) {
    std::string text = ExportEditorText(note.EditWindow, MLFIE_NOTRANS);
    if (text.empty()) return true;
    text.resize(utf8::fitPrefix(text, static_cast<std::size_t>(ProfileTextLimit)));
    std::string onDisk;
    return profileTextOnDisk(note.NoteNumber, onDisk) && onDisk == text;
}

std::vector<LONG> notesNotOnDisk() {
    std::vector<LONG> numbers = UnsavedNotes();
    if (!SaveToIni || PrfFlushProfile(Profile)) return numbers;
    for (LONG n = 1; n <= MaxNoteNumber; ++n)
        if (const NoteRecord* note = GetNote(n);
            note && !profileHoldsText(*note) && std::find(numbers.begin(), numbers.end(), n) == numbers.end())
            numbers.push_back(n);
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

// One more try for a note whose text is not on disk; true when it is now.
bool savedAtLastTry(NoteRecord& note) {
    if (!SaveRetiredNoteAgain(note)) return false;
    return !SaveToIni || (PrfFlushProfile(Profile) && profileHoldsText(note));
}

std::string stateHome() {
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state == '/') return state;
    if (const char* home = std::getenv("HOME"); home && *home == '/')
        return std::string(home) + "/.local/state";
    return {};
}

// Every folder made here is the user's alone.
bool makePrivateDirectories(const fs::path& dir) {
    std::error_code error;
    if (fs::is_directory(dir, error)) return true;
    if (!makePrivateDirectories(dir.parent_path())) return false;
    return ::mkdir(dir.c_str(), 0700) == 0 || fs::is_directory(dir, error);
}

bool writeFile(const std::string& path, const std::string& bytes) {
    return DosReplaceFile(path.c_str(), bytes.data(), static_cast<ULONG>(bytes.size())) == NO_ERROR;
}

// The copy's name: the note's file name, with ".2", ".3" ... while an older copy of the same note
// still waits to be brought back.
std::string freeCopyName(const std::string& dir, LONG n) {
    const std::string base = NoteFileName(n);
    std::string name = base;
    std::error_code error;
    for (int k = 2; fs::exists(dir + name, error); ++k)
        name = base + "." + std::to_string(k);
    return name;
}

// The note number a copy's name carries, 0 for any other file of the folder.
LONG numberOfCopy(const std::string& name) {
    const std::size_t dot = name.find('.');
    if (dot != std::string::npos && name.find_first_not_of("0123456789", dot + 1) != std::string::npos)
        return 0;
    return NoteNumberOfFileName(name.substr(0, dot));
}

std::string trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    return text;
}

void replaceText(NoteRecord& note, const std::string& bytes) {
    LONG length = 0;
    QueryEditorLength(note.EditWindow, length);
    WinSendMsg(note.EditWindow, MLM_DELETE, MPFROMLONG(0), MPFROMLONG(length));
    bool recoded = false;
    ImportEditorText(note.EditWindow, DecodeStoredText(bytes, recoded), MLFIE_CFTEXT);
    note.textReplaced();
}

NoteRecord* buildNote(LONG n, NoteRecord*& last) {
    last = BuildNote(n);
    WinShowWindow(last->FrameWindow, last->ShowState());
    return last;
}

// The note a rescued text of note n goes into: its own when what is stored for it is what was
// stored when the copy was made, else a new one; null to keep the copy for a later start.
NoteRecord* targetFor(LONG n, const std::string& storedThen, NoteRecord*& last, bool& asNew) {
    if (Notes.heldBack(n)) return nullptr;
    const std::string storedNow = storedFingerprint(n);
    asNew = storedNow.empty() || storedNow != storedThen;
    if (!asNew) {
        if (NoteRecord* own = GetNote(n)) return own;
        return buildNote(n, last);
    }
    if (NoteCount >= NoteNumberLimit) return nullptr;
    return buildNote(Notes.lowestFreeNumber(), last);
}

} // namespace

std::string RescueDirectory() {
    const std::string home = stateHome();
    if (home.empty()) return {};
    return home + "/memoleaf/rescue/" + fingerprintOf(ProgramDirectory) + "/";
}

bool WriteRescueCopy(const NoteRecord& note, std::string& copy) {
    const std::string dir = RescueDirectory();
    if (dir.empty() || !makePrivateDirectories(dir)) return false;
    const std::string name = freeCopyName(dir, note.NoteNumber);
    // For whoever opens the folder: whose notes these are.
    writeFile(dir + "DIRECTORY", ProgramDirectory + "\n");
    if (!writeFile(dir + name + StoredSuffix, storedFingerprint(note.NoteNumber) + "\n") ||
        !writeFile(dir + name, ExportEditorText(note.EditWindow, MLFIE_CFTEXT))) {
        DosDelete((dir + name + StoredSuffix).c_str());
        return false;
    }
    copy = dir + name;
    return true;
}

void SaveOrRescueAtExit() {
    const std::vector<LONG> failed = notesNotOnDisk();
    if (failed.empty()) {
        ShowPendingStorageWarnings();
        return;
    }
    AskForRoomAtExit(failed);
    std::vector<std::string> copies;
    std::vector<LONG> lost;
    for (LONG n : failed) {
        NoteRecord* note = GetNote(n);
        if (!note || savedAtLastTry(*note)) continue;
        std::string copy;
        if (WriteRescueCopy(*note, copy))
            copies.push_back(copy);
        else
            lost.push_back(n);
    }
    if (!copies.empty() || !lost.empty()) ReportRescuedAtExit(copies, lost);
    EndExitReports();
}

std::vector<NoteRecord*> BringBackRescueCopies(NoteRecord*& last) {
    std::vector<NoteRecord*> notes;
    if (broughtBackFor == Profile) return notes;
    broughtBackFor = Profile;
    const std::string dir = RescueDirectory();
    std::error_code error;
    if (dir.empty() || !fs::is_directory(dir, error)) return notes;
    std::map<std::string, LONG> copies; // in name order: older copies first
    for (const fs::directory_entry& entry : fs::directory_iterator(dir, error)) {
        const std::string name = entry.path().filename().string();
        if (const LONG n = numberOfCopy(name); n > 0 && entry.is_regular_file(error)) copies.emplace(name, n);
    }
    for (const auto& [name, n] : copies) {
        std::string text, storedThen;
        if (!ReadWholeFile(dir + name, text) || !ReadWholeFile(dir + name + StoredSuffix, storedThen))
            continue;
        bool asNew = false;
        NoteRecord* note = targetFor(n, trimmed(storedThen), last, asNew);
        if (!note) continue;
        replaceText(*note, text);
        notes.push_back(note);
        broughtBack.push_back({note, dir + name, asNew});
    }
    return notes;
}

void SettleRescueCopies() {
    std::vector<std::string> lines;
    for (const BroughtBack& back : broughtBack) {
        // A copy stays until its text is stored in the program directory.
        if (!NoteExists(back.note->NoteNumber) || back.note->TextChanged()) continue;
        DosDelete(back.copy.c_str());
        DosDelete((back.copy + StoredSuffix).c_str());
        std::string line =
            back.copy + " \xE2\x86\x92 " + ProgramDirectory + NoteFileName(back.note->NoteNumber);
        if (back.asNew) line += BroughtBackAsNewNote();
        lines.push_back(line);
    }
    broughtBack.clear();
    if (!lines.empty()) ReportBroughtBack(lines);
}
