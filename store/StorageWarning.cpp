#include "store/StorageWarning.h"

#include "core/Framework.h"
#include "core/Globals.h"
#include "core/Strings.h"
#include "platform/dos/Dos.h"
#include "platform/win/Dialogs.h"
#include "platform/win/Win.h"
#include "store/NoteNames.h"
#include "store/Settings.h"

#include <cstdio>
#include <vector>

namespace {

constexpr ULONG IDS_STORAGE_TITLE = 32;
constexpr ULONG IDS_SAVE_FAILED = 33;
constexpr ULONG IDS_NOTES_CUT = 34;
constexpr ULONG IDS_PROFILE_DAMAGED = 35;
constexpr ULONG IDS_NOTES_UNREADABLE = 42;
constexpr ULONG IDS_UNREADABLE_DENIED = 43;
constexpr ULONG IDS_UNREADABLE_SPECIAL = 44;
constexpr ULONG IDS_UNREADABLE_DANGLING = 45;
constexpr ULONG IDS_UNREADABLE_LINK = 46;
constexpr ULONG IDS_UNREADABLE_OTHER = 47;
constexpr ULONG IDS_EXIT_SAVE_FAILED = 48;
constexpr ULONG IDS_EXIT_RESCUED = 49;
constexpr ULONG IDS_EXIT_LOST = 50;
constexpr ULONG IDS_BROUGHT_BACK = 51;
constexpr ULONG IDS_BROUGHT_BACK_AS_NEW = 52;

// Posted to the window below: the warnings are shown from the message loop.
constexpr ULONG WMU_SHOWWARNINGS = WM_USER + 1008;
constexpr PCSZ WarningClass = "MemoleafStorageWarnings";

// The warnings waiting to be shown, and what was said already.
struct Warnings {
    std::vector<std::string> pending;
    std::string failureText; // the running save failure's text, while it waits to be shown
    bool failureReported = false;
    bool offScreen = false;      // no boxes: said on standard error only
    bool atExit = false;         // the exit's own reports are being made
    bool startShown = false;     // the start-up's warnings were shown
    HWND messenger = NULLHANDLE; // its posted message shows them from the message loop
};
Warnings warnings;

MRESULT messengerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg != WMU_SHOWWARNINGS) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    ShowPendingStorageWarnings();
    return 0;
}

// A save fails inside a handed-over request or under NotesMutex; a message box there would run
// the message loop while the control server waits for this thread or for the mutex, and any
// note command the user gave meanwhile would wait for the server for ever. So the box comes
// later, from the window thread's own loop.
void showLater() {
    if (!WinIsWindow(AnchorBlock, warnings.messenger)) {
        WinRegisterClass(AnchorBlock, WarningClass, messengerProc, 0, 0);
        warnings.messenger = WinCreateWindow(HWND_OBJECT, WarningClass, "", 0, 0, 0, 0, 0, NULLHANDLE,
                                             HWND_TOP, 0, nullptr, nullptr);
    }
    WinPostMsg(warnings.messenger, WMU_SHOWWARNINGS, 0, 0);
}

void tell(const std::string& text) {
    std::fprintf(stderr, "memoleaf: %s\n", text.c_str());
    if (warnings.offScreen) return;
    warnings.pending.push_back(text);
    showLater();
}

// Said on standard error at once, shown with the start-up's warnings, or later from the message
// loop once those were shown.
void tellAfterStart(const std::string& text) {
    if (warnings.startShown) {
        tell(text);
        return;
    }
    std::fprintf(stderr, "memoleaf: %s\n", text.c_str());
    warnings.pending.push_back(text);
}

// Said on standard error and shown now: at exit no message loop is left to show it later.
void tellNow(const std::string& text) {
    std::fprintf(stderr, "memoleaf: %s\n", text.c_str());
    if (!warnings.offScreen)
        WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text.c_str(), LoadResString(IDS_STORAGE_TITLE).c_str(), 0,
                      MB_OK | MB_WARNING | MB_MOVEABLE);
}

ULONG reasonOf(APIRET problem) {
    switch (problem) {
    case ERROR_ACCESS_DENIED: return IDS_UNREADABLE_DENIED;
    case ERROR_OPEN_FAILED: return IDS_UNREADABLE_SPECIAL;
    case ERROR_PATH_NOT_FOUND: return IDS_UNREADABLE_DANGLING;
    case ERROR_NOT_OWNER: return IDS_UNREADABLE_LINK;
    default: return IDS_UNREADABLE_OTHER;
    }
}

std::string noteFiles(const std::vector<LONG>& notes) {
    std::string lines;
    for (LONG n : notes)
        lines += "\n" + ProgramDirectory + (SaveToIni ? "MEMOLEAF.INI, " + NoteAppName(n) : NoteFileName(n));
    return lines;
}

} // namespace

void KeepStorageWarningsOffScreen() {
    warnings.offScreen = true;
}

void ReportSaveFailure(LONG noteNumber) {
    if (warnings.failureReported || warnings.atExit) return;
    warnings.failureReported = true;
    const std::string file = ProgramDirectory + NoteFileName(noteNumber);
    warnings.failureText = LoadResString(IDS_SAVE_FAILED) + file;
    // A link put there since the load: the user can mend it only knowing of it.
    if (DosQueryStoredFile(file.c_str()) == ERROR_NOT_OWNER)
        warnings.failureText += ": " + LoadResString(IDS_UNREADABLE_LINK);
    tell(warnings.failureText);
}

void ReportSaveSuccess() {
    warnings.failureReported = false;
}

void ReportCutNotes(const std::vector<std::string>& fullTextFiles) {
    std::string text = LoadResString(IDS_NOTES_CUT);
    for (const std::string& file : fullTextFiles)
        text += "\n" + ProgramDirectory + file;
    tell(text);
}

void ReportDamagedProfile(const std::string& keptAs) {
    const std::string text = LoadResString(IDS_PROFILE_DAMAGED) + keptAs;
    std::fprintf(stderr, "memoleaf: %s\n", text.c_str());
    warnings.pending.push_back(text);
}

void ReportUnreadableNotes(const std::vector<UnreadableNote>& notes) {
    std::string text = LoadResString(IDS_NOTES_UNREADABLE);
    for (const UnreadableNote& note : notes)
        text += "\n" + ProgramDirectory + NoteFileName(note.number) + ": " +
                LoadResString(reasonOf(note.problem));
    tellAfterStart(text);
}

void AskForRoomAtExit(const std::vector<LONG>& notes) {
    warnings.atExit = true;
    // It promised another try in a few seconds, which an ending program cannot keep.
    std::erase(warnings.pending, warnings.failureText);
    ShowPendingStorageWarnings();
    tellNow(LoadResString(IDS_EXIT_SAVE_FAILED) + noteFiles(notes));
}

void ReportRescuedAtExit(const std::vector<std::string>& copies, const std::vector<LONG>& lost) {
    std::string text;
    if (!copies.empty()) {
        text = LoadResString(IDS_EXIT_RESCUED);
        for (const std::string& copy : copies)
            text += "\n" + copy;
    }
    if (!lost.empty()) text += (text.empty() ? "" : "\n\n") + LoadResString(IDS_EXIT_LOST) + noteFiles(lost);
    tellNow(text);
}

void EndExitReports() {
    warnings.atExit = false;
}

void ReportBroughtBack(const std::vector<std::string>& lines) {
    std::string text = LoadResString(IDS_BROUGHT_BACK);
    for (const std::string& line : lines)
        text += "\n" + line;
    tellAfterStart(text);
}

std::string BroughtBackAsNewNote() {
    return LoadResString(IDS_BROUGHT_BACK_AS_NEW);
}

void ShowPendingStorageWarnings() {
    warnings.startShown = true;
    std::vector<std::string> texts;
    texts.swap(warnings.pending);
    for (const std::string& text : texts)
        if (!warnings.offScreen)
            WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text.c_str(), LoadResString(IDS_STORAGE_TITLE).c_str(),
                          0, MB_OK | MB_WARNING | MB_MOVEABLE);
}
