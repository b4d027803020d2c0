#include "store/NoteStore.h"

#include "core/DesktopLinks.h"
#include "core/Framework.h"
#include "core/Globals.h"
#include "core/Locks.h"
#include "core/NoteRecord.h"
#include "core/NoteTable.h"
#include "core/NotesListLink.h"
#include "core/ProfileRoutines.h"
#include "core/WindowThread.h"
#include "platform/dos/Dos.h"
#include "platform/prf/Prf.h"
#include "platform/win/Controls.h"
#include "store/CreationDate.h"
#include "store/NoteNames.h"
#include "store/RescueCopies.h"
#include "store/Settings.h"
#include "store/StorageWarning.h"
#include "store/StoreSwitch.h"
#include "store/TextStores.h"
#include "store/Versions.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>

LONG CascadeOffset = 0;

namespace {

constexpr ULONG FontBufferSize = 255;

std::string appOf(const NoteRecord& note) {
    return NoteAppName(note.NoteNumber);
}

std::string ownFile(LONG n) {
    return ProgramDirectory + NoteFileName(n);
}

// The process critical section for the length of a scope.
class CriticalSection {
public:
    CriticalSection() { DosEnterCritSec(); }
    ~CriticalSection() { DosExitCritSec(); }
    CriticalSection(const CriticalSection&) = delete;
    CriticalSection& operator=(const CriticalSection&) = delete;
};

ULONG valueSize(PCSZ app, PCSZ key) {
    ULONG size = 0;
    PrfQueryProfileSize(Profile, app, key, &size);
    return size;
}

bool appExists(LONG n) {
    return valueSize(NoteAppName(n).c_str(), nullptr) > 0;
}

// What is at note n's file name, as DosQueryStoredFile tells it.
APIRET fileState(LONG n) {
    return DosQueryStoredFile(ownFile(n).c_str());
}

// A note's text file reaches the disk at once, its profile keys up to two seconds later with the
// gathered write: a note whose keys a crash lost still has its text, and is loaded. Anything at
// the file's name counts, also what cannot be read.
bool noteStored(LONG n, APIRET file) {
    return file != ERROR_FILE_NOT_FOUND || appExists(n);
}

// Why the stored text of note n cannot be read now (NO_ERROR when it can, or none is stored). In
// the profile store a text kept there is all the note needs.
APIRET textProblem(LONG n, APIRET file) {
    if (file == NO_ERROR || file == ERROR_FILE_NOT_FOUND) return NO_ERROR;
    if (SaveToIni && valueSize(NoteAppName(n).c_str(), "NoteText") > 0) return NO_ERROR;
    return file;
}

// Notes whose last save failed; retried until it succeeds, and rescued at exit if it never does.
std::set<LONG> unsaved;
// Unreadable notes the user was told of since the profile was opened: a rebuild does not tell
// again.
struct ToldUnreadable {
    std::set<LONG> notes;
    HINI profile = NULLHANDLE;
};
ToldUnreadable told;

// The bound as the file on disk has it. A note above it would not be loaded after a crash, so a
// raised bound reaches the disk before the save that stored the note's text returns, unless a
// batch of saves defers the flush to its end.
struct StoredBound {
    LONG onDisk = -1;
    int flushesDeferred = 0;
};
StoredBound storedBound;

void storeBoundNow() {
    if (MaxNoteNumber == storedBound.onDisk) return;
    StoreMaxNoteNumber();
    if (PrfFlushProfile(Profile)) storedBound.onDisk = MaxNoteNumber;
}

// "Font" is written only when the editor's own font differs from the standard one, else deleted.
bool saveFont(NoteRecord& note) {
    BYTE own[FontBufferSize] = {};
    ULONG found = 0;
    const ULONG cb =
        WinQueryPresParam(note.EditWindow, PP_FONTNAMESIZE, 0, &found, sizeof own, own, QPF_NOINHERIT);
    const bool usesStandard =
        cb == StandardFont.length && std::memcmp(own, StandardFont.bytes.data(), cb) == 0;
    const std::string app = appOf(note);
    if (usesStandard)
        PrfWriteProfileData(Profile, app.c_str(), "Font", nullptr, 0);
    else
        PrfWriteProfileData(Profile, app.c_str(), "Font", own, cb);
    return usesStandard;
}

// Whether the editor shows the standard colour.
bool saveColor(NoteRecord& note, ULONG presParam, PCSZ key, const RGBColor& standard) {
    BYTE own[sizeof(RGBColor)] = {};
    ULONG found = 0;
    const ULONG cb = WinQueryPresParam(note.EditWindow, presParam, 0, &found, sizeof own, own, QPF_NOINHERIT);
    const std::string app = appOf(note);
    // An editor without a colour of its own shows the standard one.
    const bool usesStandard = cb != sizeof own || std::memcmp(own, &standard, sizeof own) == 0;
    if (usesStandard)
        PrfWriteProfileData(Profile, app.c_str(), key, nullptr, 0);
    else
        PrfWriteProfileData(Profile, app.c_str(), key, own, sizeof own);
    return usesStandard;
}

// What a moment of emptiness removed: the creation date and the two flags.
void saveIdentity(const NoteRecord& note) {
    const std::string app = appOf(note);
    if (!note.CreationDate().empty())
        PrfWriteProfileString(Profile, app.c_str(), "CreationDate", note.CreationDate().c_str());
    WriteYesNo(Profile, app.c_str(), "WordWrap", note.WordWrap());
    WriteYesNo(Profile, app.c_str(), "TitleBar", note.HasTitleBar());
}

void saveAttributes(NoteRecord& note) {
    const std::string app = appOf(note);
    note.setStandardFont(saveFont(note));
    note.setStandardBack(saveColor(note, PP_BACKGROUNDCOLOR, "Color", StandardBack));
    note.setStandardText(saveColor(note, PP_FOREGROUNDCOLOR, "TextColor", StandardText));
    WriteYesNo(Profile, app.c_str(), "ShowState", WinIsWindowVisible(note.FrameWindow));
    SaveNotePos(note);
}

// The special rule of the two flags: an empty or missing value leaves the flag as it is.
bool readFlag(const NoteRecord& note, PCSZ key, bool flag) {
    char text[256] = {};
    PrfQueryProfileString(Profile, appOf(note).c_str(), key, "", text, 255);
    return text[0] ? std::strcmp(text, "YES") == 0 : flag;
}

void loadFont(NoteRecord& note) {
    const std::string app = appOf(note);
    BYTE font[FontBufferSize] = {};
    ULONG cb = sizeof font;
    PrfQueryProfileData(Profile, app.c_str(), "Font", font, &cb);
    const ULONG size = valueSize(app.c_str(), "Font");
    // A value longer than the buffer was not written by us: it arrives cut and is ignored.
    note.setStandardFont(size == 0 || size > FontBufferSize);
    if (!note.UsesStandardFont()) WinSetPresParam(note.EditWindow, PP_FONTNAMESIZE, size, font);
}

// Whether the note keeps the standard colour.
bool loadColor(NoteRecord& note, PCSZ key, ULONG presParam) {
    const std::string app = appOf(note);
    RGBColor color{};
    ULONG cb = sizeof color;
    // Only a value of exactly three bytes is a colour.
    const bool usesStandard = valueSize(app.c_str(), key) != sizeof color ||
                              !PrfQueryProfileData(Profile, app.c_str(), key, &color, &cb);
    if (!usesStandard) WinSetPresParam(note.EditWindow, presParam, sizeof color, &color);
    return usesStandard;
}

// Notes whose text was found only in the other store: once their text is written into the store
// in force, the other copy goes, so that it cannot come back to a later note of that number.
std::set<LONG> copiesInOtherStore;

void eraseCopyInOtherStore(LONG n) {
    if (!copiesInOtherStore.erase(n)) return;
    if (SaveToIni) {
        // The profile holds the text on disk before its only other copy goes.
        if (PrfFlushProfile(Profile)) DosDelete(ownFile(n).c_str());
    } else {
        PrfWriteProfileData(Profile, NoteAppName(n).c_str(), "NoteText", nullptr, 0);
    }
}

// The text from the store in force; when a crash in the middle of a store switch left it only in
// the other store, from there, to be written into the store in force at the next save.
void loadText(NoteRecord& note, bool inProfile, bool inFile) {
    bool recoded = false;
    bool readable = !note.TextNotLoaded();
    copiesInOtherStore.erase(note.NoteNumber);
    if (SaveToIni && inProfile) {
        recoded = LoadNoteTextFromProfile(note);
    } else if (!SaveToIni && inFile) {
        readable = ImportTextFile(note, ownFile(note.NoteNumber), &recoded) != ImportResult::Failed;
    } else if (SaveToIni) {
        readable = ImportTextFile(note, ownFile(note.NoteNumber), &recoded) != ImportResult::Failed;
        recoded = readable;
        if (recoded) copiesInOtherStore.insert(note.NoteNumber);
    } else {
        LoadNoteTextFromProfile(note);
        recoded = true;
        copiesInOtherStore.insert(note.NoteNumber);
    }
    // A text read as code page 850, or found in the other store, is written back as it should be.
    note.textLoaded(readable, recoded);
}

// Part of the rectangle lies on the desktop: the window stays where it is.
bool onScreen(const SWP& swp) {
    return swp.x < DesktopWidth && swp.x + swp.cx > 0 && swp.y < DesktopHeight && swp.y + swp.cy > 0;
}

LONG clampedInto(LONG start, LONG size, LONG room) {
    return std::clamp<LONG>(start, 0, std::max<LONG>(0, room - size));
}

// A stored place wholly off today's screens (a monitor was unplugged) is brought back onto them,
// keeping its size; a place partly on screen is kept.
void restorePlace(HWND window, PCSZ app, PCSZ key) {
    SWP swp{};
    ULONG cb = sizeof swp;
    if (!PrfQueryProfileData(Profile, app, key, &swp, &cb) || cb != sizeof swp ||
        valueSize(app, key) != sizeof swp)
        return;
    if (DesktopWidth > 0 && DesktopHeight > 0 && !onScreen(swp)) {
        swp.x = clampedInto(swp.x, swp.cx, DesktopWidth);
        swp.y = clampedInto(swp.y, swp.cy, DesktopHeight);
    }
    WinSetWindowPos(window, NULLHANDLE, swp.x, swp.y, swp.cx, swp.cy, SWP_MOVE | SWP_SIZE);
}

void buildNote(LONG n, NoteRecord*& last) {
    last = BuildNote(n);
    WinShowWindow(last->FrameWindow, last->ShowState());
}

// A stored note whose text cannot be read is not built: nothing then writes or removes its file
// or its profile data, and its number stays taken, so that a later start that can read it finds
// it as it was.
void buildStored(LONG n, APIRET file, NoteRecord*& last, std::vector<UnreadableNote>& unreadable) {
    if (const APIRET problem = textProblem(n, file)) {
        Notes.holdBack(n);
        unreadable.push_back({n, problem});
        return;
    }
    buildNote(n, last);
}

void tellUnreadable(const std::vector<UnreadableNote>& unreadable) {
    if (told.profile != Profile) told.notes.clear();
    told.profile = Profile;
    std::vector<UnreadableNote> news;
    for (const UnreadableNote& note : unreadable)
        if (told.notes.insert(note.number).second) news.push_back(note);
    if (!news.empty()) ReportUnreadableNotes(news);
}

} // namespace

void SaveNote(NoteRecord& note) {
    RequireWindowThread("a note saved");
    // A record that has left its slot is being disposed: its editor is gone or going.
    if (!NotesLoaded || note.Retired() || GetNote(note.NoteNumber) != &note) return;
    TextSaveResult result;
    const bool wasChanged = note.TextChanged();
    {
        CriticalSection section;
        result =
            SaveToIni ? SaveNoteTextToProfile(note) : SaveNoteTextToFile(note, NoteFileName(note.NoteNumber));
        if (result == TextSaveResult::EditorGone || result == TextSaveResult::Removed) return;
        if (result != TextSaveResult::Kept) saveIdentity(note);
        saveAttributes(note);
    }
    if (!storedBound.flushesDeferred) {
        storeBoundNow();
        // In the profile store the text is a profile key: it is on disk when the save returns.
        if (SaveToIni && result == TextSaveResult::Written && wasChanged) PrfFlushProfile(Profile);
    }
    if (result == TextSaveResult::Failed) {
        // Tried again without waiting for the next edit, which a kill might never let come.
        unsaved.insert(note.NoteNumber);
        WinStartTimer(AnchorBlock, note.ClientWindow, NoteSaveTimer, NoteSaveRetryDelay);
        ReportSaveFailure(note.NoteNumber);
    } else if (result == TextSaveResult::Written && !note.TextChanged()) {
        unsaved.erase(note.NoteNumber);
        eraseCopyInOtherStore(note.NoteNumber);
        ReportSaveSuccess();
    }
}

DeferredProfileFlush::DeferredProfileFlush() {
    ++storedBound.flushesDeferred;
}

DeferredProfileFlush::~DeferredProfileFlush() {
    if (--storedBound.flushesDeferred > 0) return;
    storeBoundNow();
    PrfFlushProfile(Profile);
}

void SaveNoteForDisposal(NoteRecord& note) {
    SaveNote(note);
    note.retire();
}

std::vector<LONG> UnsavedNotes() {
    std::vector<LONG> numbers;
    for (LONG n : unsaved)
        if (NoteExists(n)) numbers.push_back(n);
    return numbers;
}

bool SaveRetiredNoteAgain(NoteRecord& note) {
    note.reopen();
    SaveNote(note);
    note.retire();
    return !unsaved.contains(note.NoteNumber);
}

void ScheduleNoteSave(NoteRecord& note) {
    WinStartTimer(AnchorBlock, note.ClientWindow, NoteSaveTimer, NoteSaveDelay);
}

void NoteSaveDue(NoteRecord& note) {
    WinStopTimer(AnchorBlock, note.ClientWindow, NoteSaveTimer);
    SaveNote(note);
}

void LoadNote(NoteRecord& note) {
    RequireWindowThread("a note loaded");
    const std::string app = appOf(note);
    const bool inProfile = valueSize(app.c_str(), "NoteText") > 0;
    const bool inFile = TextFileStored(ownFile(note.NoteNumber));
    unsaved.erase(note.NoteNumber);
    // Built under the number of a stored text it cannot read (a request named the number): what
    // is stored there stays untouched.
    note.textLoaded(textProblem(note.NoteNumber, fileState(note.NoteNumber)) == NO_ERROR, false);
    // A new note: versions left under its number (a kill during a delete) are not its own.
    if (!inProfile && !inFile && !appExists(note.NoteNumber)) DropHistory(note.NoteNumber);
    if (inProfile || inFile) {
        RestoreNotePos(note);
        loadText(note, inProfile, inFile);
        loadFont(note);
    }
    note.setStandardBack(loadColor(note, "Color", PP_BACKGROUNDCOLOR));
    note.setStandardText(loadColor(note, "TextColor", PP_FOREGROUNDCOLOR));
    note.setWordWrap(readFlag(note, "WordWrap", note.WordWrap()));
    note.setTitleBar(readFlag(note, "TitleBar", note.HasTitleBar()));
    note.setShowState(ReadYesNo(Profile, app.c_str(), "ShowState", true));
    std::string date = ReadCreationDate(note);
    if (!date.empty()) note.setCreationDate(std::move(date));
}

void LoadAllNotes() {
    RequestMutexServingHandOvers(NotesMutex);
    NotesLoaded = false;
    NoteCount = 0;
    Notes.releaseHeldBack();
    NoteRecord* last = nullptr;
    std::vector<UnreadableNote> unreadable;
    const LONG bound = MaxNoteNumber;
    for (LONG n = 1; n <= bound; ++n)
        if (const APIRET file = fileState(n); noteStored(n, file)) buildStored(n, file, last, unreadable);
    for (LONG n : NotesWithoutProfile())
        if (!NoteExists(n) && !Notes.heldBack(n)) buildStored(n, fileState(n), last, unreadable);
    std::vector<NoteRecord*> rescued = BringBackRescueCopies(last);
    if (NoteCount == 0) buildNote(Notes.lowestFreeNumber(), last);
    // The stored bound keeps covering the notes held back, for the start that can read them.
    for (const UnreadableNote& note : unreadable)
        MaxNoteNumber = std::max(MaxNoteNumber, note.number);
    if (NotesInWindowList) RecreateShowAllNotes();
    SWP titleBar{};
    WinQueryWindowPos(last->TitleBarWindow, &titleBar);
    CascadeOffset = titleBar.cy / 2;
    NotesLoaded = true;
    for (NoteRecord* note : rescued)
        SaveNote(*note);
    DosReleaseMutexSem(NotesMutex);
    storedBound.onDisk = -1;
    storeBoundNow();
    tellUnreadable(unreadable);
    SettleRescueCopies();
}

void RebuildAllNotes() {
    RequestMutexServingHandOvers(ServerMutex);
    RewriteAllTexts();
    {
        DeferredProfileFlush batch;
        for (LONG n = 1; n <= MaxNoteNumber; ++n)
            DisposeObject(GetNote(n));
    }
    LoadAllNotes();
    if (NotesListLink* list = NotesList()) list->RefillNotesList();
    DosReleaseMutexSem(ServerMutex);
}

void SaveNotePos(NoteRecord& note) {
    SaveWindowPos(Profile, note.FrameWindow, appOf(note).c_str(), "NotePos");
}

void RestoreNotePos(NoteRecord& note) {
    restorePlace(note.FrameWindow, appOf(note).c_str(), "NotePos");
}

void SaveFirstPos(NoteRecord& note) {
    SaveWindowPos(Profile, note.FrameWindow, GlobalApp, "FirstPos");
}

void RestoreFirstPos(NoteRecord& note) {
    restorePlace(note.FrameWindow, GlobalApp, "FirstPos");
}

void WriteCreationDate(NoteRecord& note) {
    DATETIME now{};
    DosGetDateTime(&now);
    note.setCreationDate(FormatCreationDate(now, DateOrder, DateSeparator));
    PrfWriteProfileString(Profile, appOf(note).c_str(), "CreationDate", note.CreationDate().c_str());
}

std::string ReadCreationDate(const NoteRecord& note) {
    char text[256] = {};
    PrfQueryProfileString(Profile, appOf(note).c_str(), "CreationDate", "", text, 255);
    return text;
}

void ApplyStandardFont(HWND window) {
    WinSetPresParam(window, PP_FONTNAMESIZE, StandardFont.length, StandardFont.bytes.data());
}

void ApplyStandardColors(HWND window) {
    WinSetPresParam(window, PP_BACKGROUNDCOLOR, sizeof StandardBack, &StandardBack);
    WinSetPresParam(window, PP_FOREGROUNDCOLOR, sizeof StandardText, &StandardText);
}
