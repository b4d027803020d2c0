/*
 * Keeps each deleted note as one file in the trash folder and brings it back on request.
 * TrashStoredNote must run while the note's data is still stored: it gathers the text, the profile
 * keys and the history into named fields and writes them as one entry. Restoring reverses this
 * under NotesMutex: it picks a number, writes the fields into the store now in force, builds the
 * window, and only then deletes the entry. Entries past the count or age limit are deleted
 * whenever one is added or the trash is listed.
 */
#include "store/Trash.h"

#include "core/Framework.h"
#include "core/Globals.h"
#include "core/Locks.h"
#include "core/NoteRecord.h"
#include "core/NoteTable.h"
#include "core/NotesListLink.h"
#include "platform/dos/Dos.h"
#include "platform/prf/Prf.h"
#include "platform/text/Utf8.h"
#include "platform/win/Win.h"
#include "store/Keeping.h"
#include "store/NoteNames.h"
#include "store/Settings.h"
#include "store/TextStores.h"
#include "store/Versions.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Given to EncodeKept when an entry is written and to DecodeKept when it is read, so both sides
// must go on using the same tag.
constexpr std::string_view TrashKind = "memoleaf-trash 1";
// Keeps the note's profile keys apart from the entry's own fields: a profile key named "text" is
// stored as "key:text" and cannot be taken for the note's text.
constexpr std::string_view KeyPrefix = "key:";

std::string valueOf(PCSZ app, PCSZ key) {
    ULONG size = 0;
    if (!PrfQueryProfileSize(Profile, app, key, &size) || size == 0) return {};
    std::string bytes(size, '\0');
    PrfQueryProfileData(Profile, app, key, bytes.data(), &size);
    bytes.resize(size);
    return bytes;
}

// A null key asks the profile for the application's key names, each ended by a zero byte, with one
// more zero after the last. From "A\0B\0\0" the loop takes A at 0 and B at 2, then finds a zero
// right at 4 and stops.
std::vector<std::string> keysOf(PCSZ app) {
    std::vector<std::string> keys;
    const std::string list = valueOf(app, nullptr);
    for (std::size_t at = 0; at < list.size();) {
        const std::size_t end = list.find('\0', at);
        if (end == at || end == std::string::npos) break;
        keys.push_back(list.substr(at, end - at));
        at = end + 1;
    }
    return keys;
}

// The stored text, from either store: a note whose text a crash left in the other one is kept too.
std::string storedText(LONG n) {
    std::string text = valueOf(NoteAppName(n).c_str(), "NoteText");
    // With the profile in force its text wins and the file is only a fallback; with files in force
    // the file is tried first and the profile's text is used when the file is missing, unreadable
    // or empty.
    if (!text.empty() && SaveToIni) return KeptTextOf(text);
    std::string file;
    if (RegularFileExists(ProgramDirectory + NoteFileName(n)) &&
        ReadWholeFile(ProgramDirectory + NoteFileName(n), file) && !file.empty())
        return KeptTextOf(file);
    return KeptTextOf(text);
}

// Entry names sort by the moment of deletion: its second, its nanoseconds, zero-filled, then the
// number. The limit lets the oldest names go, so the nanoseconds must belong to that second: a
// clock read after it has moved on stands for its last nanosecond.
std::string entryName(std::time_t deleted, LONG n) {
    const auto since = std::chrono::duration_cast<std::chrono::nanoseconds>(
                           std::chrono::system_clock::now().time_since_epoch())
                           .count();
    constexpr long long PerSecond = 1000000000;
    const long long nanos = since / PerSecond == deleted + 1 ? PerSecond - 1 : since % PerSecond;
    char name[64] = {};
    // Second 1700000000, nanosecond 5 and note 12 give "001700000000000000005-12". The fixed
    // widths are what lets allEntries sort by comparing names as strings.
    std::snprintf(name, sizeof name, "%012lld%09lld-%ld", static_cast<long long>(deleted),
                  static_cast<long long>(nanos), static_cast<long>(n));
    return name;
}

std::optional<std::vector<KeptField>> readEntry(const std::string& folder, const std::string& id) {
    std::string bytes;
    // The id is appended to the folder as it stands, so it has to be a plain name: a slash would
    // lead out of the folder, and a leading dot covers "." and "..".
    if (id.empty() || id[0] == '.' || id.find('/') != std::string::npos || !ReadWholeFile(folder + id, bytes))
        return std::nullopt;
    return DecodeKept(TrashKind, bytes);
}

// A missing field, or one that does not start with a number, gives 0, which RestoreFromTrash
// treats as no usable number.
template <typename T>
T numberField(const std::vector<KeptField>& fields, std::string_view name) {
    T value{};
    if (const std::string* bytes = FindKept(fields, name))
        std::from_chars(bytes->data(), bytes->data() + bytes->size(), value);
    return value;
}

// Every entry, newest first; the unreadable ones are left alone.
std::vector<TrashEntry> allEntries(const std::string& folder) {
    std::vector<TrashEntry> entries;
    std::error_code error;
    // With the error code given, a folder that cannot be opened makes an empty loop instead of an
    // exception.
    for (const fs::directory_entry& file : fs::directory_iterator(folder, error)) {
        const std::string id = file.path().filename().string();
        const auto fields = readEntry(folder, id);
        if (!fields) continue;
        const std::string* text = FindKept(*fields, "text");
        entries.push_back({id, numberField<LONG>(*fields, "number"),
                           numberField<std::time_t>(*fields, "deleted"),
                           Headline(text ? *text : std::string())});
    }
    std::sort(entries.begin(), entries.end(),
              [](const TrashEntry& a, const TrashEntry& b) { return a.id > b.id; });
    return entries;
}

// Relies on entries being sorted newest first, so that the count limit drops the oldest. An entry
// exactly TrashSeconds old is still kept. Files that readEntry could not decode are not in the
// list and so are not deleted here.
void prune(const std::string& folder, std::vector<TrashEntry>& entries) {
    const std::time_t now = KeepingClock();
    std::vector<TrashEntry> kept;
    for (TrashEntry& entry : entries) {
        if (kept.size() < TrashLimit && now - entry.deleted <= TrashSeconds)
            kept.push_back(std::move(entry));
        else
            DosDelete((folder + entry.id).c_str());
    }
    entries = std::move(kept);
}

// The note's stored form in the store now in force, its keys, its history, and the profile on disk.
bool writeNote(LONG n, const std::vector<KeptField>& fields) {
    const std::string app = NoteAppName(n);
    // Clears whatever the application still holds under this number, so that old keys do not mix
    // with the restored ones.
    PrfWriteProfileData(Profile, app.c_str(), nullptr, nullptr, 0);
    for (const KeptField& field : fields)
        if (field.name.starts_with(KeyPrefix))
            PrfWriteProfileData(Profile, app.c_str(), field.name.substr(KeyPrefix.size()).c_str(),
                                field.bytes.data(), static_cast<ULONG>(field.bytes.size()));
    const std::string* versions = FindKept(fields, "versions");
    RestoreHistory(n, versions ? *versions : std::string());
    // Dereferenced without a check: the caller must have made sure that the entry has a "text"
    // field, as RestoreFromTrash does.
    std::string text = *FindKept(fields, "text");
    if (SaveToIni) {
        text.resize(utf8::fitPrefix(text, static_cast<std::size_t>(ProfileTextLimit)));
        PrfWriteProfileData(Profile, app.c_str(), "NoteText", text.data(), static_cast<ULONG>(text.size()));
    } else {
        // The text file store uses CR LF line ends, so each LF gains a CR: "a\nb" grows from 3
        // bytes to 4.
        std::string crlf;
        for (char c : text)
            crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        if (DosReplaceFile((ProgramDirectory + NoteFileName(n)).c_str(), crlf.data(),
                           static_cast<ULONG>(crlf.size())) != NO_ERROR)
            return false;
    }
    // RestoreFromTrash deletes the entry on the strength of this result, so the profile has to be
    // on disk first.
    return PrfFlushProfile(Profile);
}

void buildRestored(LONG n) {
    NoteRecord* note = BuildNote(n);
    WinShowWindow(note->FrameWindow, TRUE);
    // Neither a move nor a size flag is given, so the zeros are ignored and the window only comes
    // to the top and becomes active.
    WinSetWindowPos(note->FrameWindow, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_ACTIVATE);
    if (NotesListLink* list = NotesList()) list->AddNoteLine(n, NoteName(n));
    StoreMaxNoteNumber();
}

} // namespace

void TrashStoredNote(LONG n) {
    const std::string text = storedText(n);
    if (text.empty()) return;
    const std::string folder = KeepingFolder("trash", true);
    if (folder.empty()) return;
    // The emptied text is also the note's newest version, should the note itself live on.
    KeepVersion(n, text);
    const std::string app = NoteAppName(n);
    const std::time_t now = KeepingClock();
    std::vector<KeptField> fields{{"number", std::to_string(n)}, {"deleted", std::to_string(now)}};
    // "NoteText" is left out because the text goes into its own field, whichever store it came
    // from.
    for (const std::string& key : keysOf(app.c_str()))
        if (key != "NoteText")
            fields.push_back({std::string(KeyPrefix) + key, valueOf(app.c_str(), key.c_str())});
    fields.push_back({"text", text});
    // Taken after KeepVersion above, so the history in the entry is read with this text already
    // handed to it.
    fields.push_back({"versions", HistoryBytes(n)});
    const std::string bytes = EncodeKept(TrashKind, fields);
    DosReplaceFile((folder + entryName(now, n)).c_str(), bytes.data(), static_cast<ULONG>(bytes.size()));
    // The entry just written is read back with the others and counts towards the limit.
    std::vector<TrashEntry> entries = allEntries(folder);
    prune(folder, entries);
}

std::vector<TrashEntry> TrashEntries() {
    const std::string folder = KeepingFolder("trash");
    if (folder.empty()) return {};
    std::vector<TrashEntry> entries = allEntries(folder);
    prune(folder, entries);
    return entries;
}

std::string TrashedText(const std::string& id) {
    const std::string folder = KeepingFolder("trash");
    const auto fields = folder.empty() ? std::nullopt : readEntry(folder, id);
    const std::string* text = fields ? FindKept(*fields, "text") : nullptr;
    // An empty result covers a missing folder, an unreadable entry and an entry without text
    // alike.
    return text ? *text : std::string();
}

LONG RestoreFromTrash(const std::string& id) {
    const std::string folder = KeepingFolder("trash");
    const auto fields = folder.empty() ? std::nullopt : readEntry(folder, id);
    if (!fields || !FindKept(*fields, "text")) return 0;
    // Held from the choice of the number until the note is built, so that the number cannot be
    // taken in between by another holder of the mutex.
    RequestMutexServingHandOvers(NotesMutex);
    LONG n = numberField<LONG>(*fields, "number");
    // The old number is used again if it is in range, has no note and is not held back. If note 7
    // was deleted and a new 7 exists, while 1 to 3 are taken and 4 is free, it returns as 4.
    if (n < 1 || n > NoteNumberLimit || NoteExists(n) || Notes.heldBack(n)) n = Notes.lowestFreeNumber();
    // The number is tested again because the lowest free one may lie beyond the limit.
    const bool room = NoteCount < NoteNumberLimit && n <= NoteNumberLimit;
    // The entry goes only once the note is stored again: a kill in between leaves both, never neither.
    const bool stored = room && writeNote(n, *fields);
    if (stored) buildRestored(n);
    DosReleaseMutexSem(NotesMutex);
    if (!stored) return 0;
    DosDelete((folder + id).c_str());
    return n;
}
