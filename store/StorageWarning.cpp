#include "store/StorageWarning.h"

#include "core/Framework.h"
#include "core/Globals.h"
#include "core/Strings.h"
#include "platform/win/Dialogs.h"
#include "platform/win/Win.h"
#include "store/NoteNames.h"

#include <cstdio>

namespace {

constexpr ULONG IDS_STORAGE_TITLE = 32;
constexpr ULONG IDS_SAVE_FAILED = 33;
constexpr ULONG IDS_NOTES_CUT = 34;
constexpr ULONG IDS_PROFILE_DAMAGED = 35;

// Posted to the window below: the warnings are shown from the message loop.
constexpr ULONG WMU_SHOWWARNINGS = WM_USER + 1008;
constexpr PCSZ WarningClass = "MemoleafStorageWarnings";

bool failureReported = false;
bool offScreen = false;
std::vector<std::string> pending;
HWND messenger = NULLHANDLE;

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
    if (!WinIsWindow(AnchorBlock, messenger)) {
        WinRegisterClass(AnchorBlock, WarningClass, messengerProc, 0, 0);
        messenger = WinCreateWindow(HWND_OBJECT, WarningClass, "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 0,
                                    nullptr, nullptr);
    }
    WinPostMsg(messenger, WMU_SHOWWARNINGS, 0, 0);
}

void tell(const std::string& text) {
    std::fprintf(stderr, "memoleaf: %s\n", text.c_str());
    if (offScreen) return;
    pending.push_back(text);
    showLater();
}

} // namespace

void KeepStorageWarningsOffScreen() {
    offScreen = true;
}

void ReportSaveFailure(LONG noteNumber) {
    if (failureReported) return;
    failureReported = true;
    tell(LoadResString(IDS_SAVE_FAILED) + ProgramDirectory + NoteFileName(noteNumber));
}

void ReportSaveSuccess() {
    failureReported = false;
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
    pending.push_back(text);
}

void ShowPendingStorageWarnings() {
    std::vector<std::string> texts;
    texts.swap(pending);
    for (const std::string& text : texts)
        if (!offScreen)
            WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text.c_str(), LoadResString(IDS_STORAGE_TITLE).c_str(),
                          0, MB_OK | MB_WARNING | MB_MOVEABLE);
}
