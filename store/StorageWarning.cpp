#include "store/StorageWarning.h"

#include "core/Globals.h"
#include "core/Strings.h"
#include "platform/win/Dialogs.h"
#include "store/NoteNames.h"

#include <cstdio>

namespace {

constexpr ULONG IDS_STORAGE_TITLE = 32;
constexpr ULONG IDS_SAVE_FAILED = 33;
constexpr ULONG IDS_NOTES_CUT = 34;
constexpr ULONG IDS_PROFILE_DAMAGED = 35;

bool failureReported = false;
bool offScreen = false;
std::vector<std::string> pending;

void show(const std::string& text) {
    if (offScreen) return;
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, text.c_str(), LoadResString(IDS_STORAGE_TITLE).c_str(), 0,
                  MB_OK | MB_WARNING | MB_MOVEABLE);
}

void tell(const std::string& text) {
    std::fprintf(stderr, "memoleaf: %s\n", text.c_str());
    show(text);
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
        show(text);
}
