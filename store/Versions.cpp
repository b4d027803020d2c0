/*
 * Keeps earlier texts of a note as a bounded list that is read, changed in memory and written back
 * whole. KeepReplacedText asks WorthKeeping whether the stored text deserves a version and hands
 * it to KeepVersion, which decodes the history, appends, trims from the front and replaces the
 * file. The ages for that decision come from lastWritten, which lives only as long as the process.
 * HistoryBytes and RestoreHistory carry the encoded file around without decoding it.
 */
#include "store/Versions.h"

#include "core/NoteRecord.h"
#include "platform/dos/Dos.h"
#include "platform/win/Controls.h"
#include "store/Keeping.h"
#include "store/NoteNames.h"
#include "store/NoteStore.h"
#include "store/TextStores.h"

#include <algorithm>
#include <charconv>
#include <map>

namespace {

constexpr std::string_view HistoryKind = "memoleaf-versions 1";

// When each note's stored text was last written in this run. A text not written since the start
// counts as old: its first replacement is kept.
std::map<LONG, std::time_t> lastWritten;

// An empty folder comes back as an empty path, which callers must test: the bare file name would
// otherwise be used relative to the current directory.
std::string historyPath(LONG n, bool forWriting = false) {
    const std::string folder = KeepingFolder("versions", forWriting);
    return folder.empty() ? folder : folder + NoteFileName(n);
}

std::vector<NoteVersion> decode(const std::string& bytes) {
    std::vector<NoteVersion> versions;
    const auto fields = DecodeKept(HistoryKind, bytes);
    if (!fields) return versions;
    for (const KeptField& field : *fields) {
        NoteVersion version;
        const char* end = field.name.data() + field.name.size();
        // The whole name must be read as a number: "12x" stops at the x, so that field is skipped
        // while the others still load.
        if (std::from_chars(field.name.data(), end, version.when).ptr != end) continue;
        version.text = field.bytes;
        versions.push_back(std::move(version));
    }
    return versions;
}

std::string encode(const std::vector<NoteVersion>& versions) {
    std::vector<KeptField> fields;
    for (const NoteVersion& version : versions)
        fields.push_back({std::to_string(version.when), version.text});
    return EncodeKept(HistoryKind, fields);
}

std::size_t bytesOf(const std::vector<NoteVersion>& versions) {
    std::size_t total = 0;
    for (const NoteVersion& version : versions)
        total += version.text.size();
    return total;
}

// The views point into text, which must outlive them. A final line break adds no empty line:
// "a\nb\n" gives two lines, "a\n\nb" three.
std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        lines.push_back(text.substr(0, end));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

} // namespace

std::vector<NoteVersion> NoteVersions(LONG n) {
    const std::string path = historyPath(n);
    std::string bytes;
    if (path.empty() || !ReadWholeFile(path, bytes)) return {};
    return decode(bytes);
}

void KeepVersion(LONG n, const std::string& text) {
    const std::string kept = KeptTextOf(text);
    if (kept.empty()) return;
    std::vector<NoteVersion> versions = NoteVersions(n);
    // Only the newest version is compared, so the sequence A, B, A is kept as three versions.
    if (!versions.empty() && versions.back().text == kept) return;
    versions.push_back({KeepingClock(), kept});
    // The size test needs more than one version, so the text just added is not erased by it.
    while (versions.size() > VersionLimit || (versions.size() > 1 && bytesOf(versions) > HistoryByteLimit))
        versions.erase(versions.begin());
    const std::string bytes = encode(versions);
    const std::string path = historyPath(n, true);
    if (!path.empty()) DosReplaceFile(path.c_str(), bytes.data(), static_cast<ULONG>(bytes.size()));
}

bool WorthKeeping(const std::string& stored, const std::string& next, std::time_t age) {
    if (stored.empty()) return false;
    if (age > VersionQuietSeconds) return true;
    const std::vector<std::string_view> before = linesOf(stored);
    const std::vector<std::string_view> after = linesOf(next);
    std::size_t head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head])
        ++head;
    std::size_t tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    // What remains between the common first and last lines is the change. From a, b, c to a, x, c
    // it is 3 - 1 - 1 = 1, not kept; to a, x, y, c it is 4 - 1 - 1 = 2, kept. Tail is bounded by
    // size minus head so that no line counts twice.
    return std::max(before.size(), after.size()) - head - tail > 1;
}

void KeepReplacedText(LONG n, const std::string& stored, const std::string& next) {
    const std::time_t now = KeepingClock();
    const auto written = lastWritten.find(n);
    const std::time_t age = written == lastWritten.end() ? VersionQuietSeconds + 1 : now - written->second;
    const std::string before = KeptTextOf(stored);
    const std::string after = KeptTextOf(next);
    if (before != after && WorthKeeping(before, after, age)) KeepVersion(n, before);
    // Noted even when no version was kept, so a run of quick one-line saves keeps the age small.
    lastWritten[n] = now;
}

std::string HistoryBytes(LONG n) {
    const std::string path = historyPath(n);
    std::string bytes;
    if (path.empty() || !ReadWholeFile(path, bytes)) return {};
    return bytes;
}

void RestoreHistory(LONG n, const std::string& bytes) {
    // Empty bytes mean there was no history: whatever is stored under this number is then deleted.
    const std::string path = historyPath(n, !bytes.empty());
    if (path.empty()) return;
    if (bytes.empty())
        DosDelete(path.c_str());
    else
        DosReplaceFile(path.c_str(), bytes.data(), static_cast<ULONG>(bytes.size()));
}

void DropHistory(LONG n) {
    lastWritten.erase(n);
    const std::string path = historyPath(n);
    if (!path.empty()) DosDelete(path.c_str());
}

void RestoreVersion(NoteRecord& note, const NoteVersion& version) {
    // The current text must be exported before ClearText empties the window. KeepVersion is called
    // directly, so WorthKeeping has no say here.
    KeepVersion(note.NoteNumber, ExportEditorText(note.EditWindow, MLFIE_NOTRANS));
    ClearText(note);
    ImportEditorText(note.EditWindow, version.text, MLFIE_NOTRANS);
    note.markTextChanged();
    SaveNote(note);
}
