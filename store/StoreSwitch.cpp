#include "store/StoreSwitch.h"

#include "core/Globals.h"
#include "core/NoteRecord.h"
#include "core/NoteTable.h"
#include "core/ProfileRoutines.h"
#include "platform/dos/Dos.h"
#include "platform/prf/Prf.h"
#include "platform/win/Controls.h"
#include "store/NoteNames.h"
#include "store/NoteStore.h"
#include "store/Settings.h"
#include "store/StorageWarning.h"
#include "store/TextStores.h"
#include "store/Versions.h"

#include <algorithm>
#include <filesystem>

namespace {

// The profile whose damage was already acted on: a rebuild does not bring deleted notes back.
HINI recoveredProfile = NULLHANDLE;

// A text that the profile store will cut keeps its full form in a file of its own first.
bool keepFullText(const NoteRecord& note, std::vector<std::string>& kept) {
    if (ExportEditorText(note.EditWindow, MLFIE_NOTRANS).size() <= static_cast<std::size_t>(ProfileTextLimit))
        return true;
    const std::string text = ExportEditorText(note.EditWindow, MLFIE_CFTEXT);
    const std::string name = FullTextFileName(note.NoteNumber);
    if (DosReplaceFile((ProgramDirectory + name).c_str(), text.data(), static_cast<ULONG>(text.size())) !=
        NO_ERROR)
        return false;
    kept.push_back(name);
    return true;
}

void eraseOtherCopy(LONG n) {
    if (SaveToIni)
        DosDelete((ProgramDirectory + NoteFileName(n)).c_str());
    else
        PrfWriteProfileData(Profile, NoteAppName(n).c_str(), "NoteText", nullptr, 0);
}

} // namespace

std::string FullTextFileName(LONG noteNumber) {
    return NoteFileName(noteNumber) + ".full";
}

void RewriteAllTexts() {
    // The store in force is on disk before the other copies go: a crash between the two finds
    // every text in one store or the other, and loading looks in both.
    WriteYesNo(Profile, GlobalApp, "SaveToIni", SaveToIni);
    std::vector<LONG> written;
    std::vector<std::string> kept;
    DeferredProfileFlush batch;
    for (LONG n = 1; n <= MaxNoteNumber; ++n) {
        NoteRecord* note = GetNote(n);
        if (!note) continue;
        LONG length = 0;
        if (!QueryEditorLength(note->EditWindow, length) || length == 0) continue;
        if (SaveToIni && !keepFullText(*note, kept)) continue;
        // The whole text as it stood, also what the profile store would cut.
        KeepVersion(n, ExportEditorText(note->EditWindow, MLFIE_NOTRANS));
        note->markTextChanged();
        SaveNote(*note);
        if (!note->TextChanged()) written.push_back(n);
    }
    if (PrfFlushProfile(Profile))
        for (LONG n : written)
            eraseOtherCopy(n);
    if (!kept.empty()) ReportCutNotes(kept);
}

std::vector<LONG> NotesWithoutProfile() {
    std::vector<LONG> numbers;
    if (recoveredProfile == Profile) return numbers;
    recoveredProfile = Profile;
    char keptAs[512] = {};
    if (!PrfQueryDamagedCopy(Profile, keptAs, sizeof keptAs)) return numbers;
    std::error_code error;
    const std::filesystem::path dir = ProgramDirectory.empty() ? "." : ProgramDirectory;
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
        const LONG n = NoteNumberOfFileName(entry.path().filename().string());
        if (n > 0 && entry.is_regular_file(error)) numbers.push_back(n);
    }
    std::sort(numbers.begin(), numbers.end());
    // An empty file with no note beside it held nothing: it is a new profile, not a lost one.
    FILESTATUS3 kept{};
    if (numbers.empty() && DosQueryPathInfo(keptAs, FIL_STANDARD, &kept, sizeof kept) == NO_ERROR &&
        kept.cbFile == 0) {
        DosDelete(keptAs);
        return numbers;
    }
    ReportDamagedProfile(keptAs);
    return numbers;
}
