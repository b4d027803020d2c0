#include "app/NoteApplication.h"

#include "aux/DesktopLinks.h"
#include "aux/NewNoteWindow.h"
#include "aux/NoteListWindow.h"
#include "aux/TrayMenu.h"
#include "control/ProgramPlace.h"
#include "core/Globals.h"
#include "core/Locks.h"
#include "core/NoteTable.h"
#include "note/NoteWindow.h"
#include "platform/dos/Dos.h"
#include "platform/prf/Prf.h"
#include "platform/res/Res.h"
#include "platform/win/SystemTexts.h"
#include "platform/win/Win.h"
#include "store/Keeping.h"
#include "store/NoteStore.h"
#include "store/RescueCopies.h"
#include "store/Settings.h"
#include "store/StorageWarning.h"

#include <cstdio>

void NoteApplication::Init() {
    ApplicationObject::Init();
    loadLanguageModule();
    readDateFormat();
    readDesktopSize();
    openProfile();
    ReadGlobalSettings();
    InstallDesktopLinks();
    NewNoteWindowObject = MakeObject<NewNoteWindow>();
    InstallTrayMenu();
    LoadAllNotes();
    if (ReadNotesListSetting()) FillNotesList();
    DosReleaseMutexSem(ServerMutex);
}

void NoteApplication::Done() {
    // The server reads the note records; it must not serve while they are disposed.
    RequestMutexServingHandOvers(ServerMutex);
    retireNotes();
    disposeLaunchers();
    WriteGlobalSettings();
    DisposeNotesList();
    // What the last saves met, and one more try for the notes they could not store; the server
    // waits for ServerMutex holding nothing else, so the boxes keep no one waiting the other way.
    SaveOrRescueAtExit();
    PrfCloseProfile(Profile);
    Profile = NULLHANDLE;
    WinDeleteLibrary(AnchorBlock, LanguageModule);
    LanguageModule = NULLHANDLE;
    // The queue stays with the note windows: the process ends right after this, and the display
    // takes all its windows down at once, where destroying a thousand one by one took most of a
    // second.
    DosReleaseMutexSem(ServerMutex);
}

void NoteApplication::loadLanguageModule() {
    LanguageModule = WinLoadLibrary(AnchorBlock, ThisLanguageLibrary(ProgramDirectory).c_str());
    // The boxes' buttons and the frames' system menus speak the language of the notes.
    WinSetSystemTexts(AnchorBlock, LanguageModule);
}

void NoteApplication::readDateFormat() {
    char separator[2] = {};
    PrfQueryProfileString(HINI_USERPROFILE, "PM_National", "sDate", "/", separator, sizeof separator);
    // An empty stored separator would put NUL characters into every date.
    DateSeparator = separator[0] ? separator[0] : '/';
    DateOrder = static_cast<USHORT>(PrfQueryProfileInt(HINI_USERPROFILE, "PM_National", "iDate", 0));
}

void NoteApplication::readDesktopSize() {
    SWP desktop{};
    WinQueryWindowPos(HWND_DESKTOP, &desktop);
    DesktopWidth = desktop.cx;
    DesktopHeight = desktop.cy;
}

void NoteApplication::openProfile() {
    // What a writer killed half-way through a replacement left beside the profile and the notes.
    DosRemoveReplacementLeftovers(ProgramDirectory.c_str());
    SweepKeepingLeftovers();
    const std::string path = ProgramDirectory + "MEMOLEAF.INI";
    Profile = PrfOpenProfile(AnchorBlock, path.c_str());
    // Running on without a profile would let the user write notes that are never saved.
    if (Profile == NULLHANDLE) {
        std::fprintf(stderr,
                     "memoleaf: the profile %s can be neither read nor created; nothing could be saved.\n",
                     path.c_str());
        DosExit(EXIT_PROCESS, 1);
    }
}

// Every note is saved as at its disposal and takes no more changes; its window and record are
// left to the end of the process.
void NoteApplication::retireNotes() {
    DeferredProfileFlush batch;
    for (LONG n = 1; n <= MaxNoteNumber; ++n)
        if (NoteRecord* note = GetNote(n)) SaveNoteForDisposal(*note);
}

void NoteApplication::disposeLaunchers() {
    DisposeObject(NewNoteWindowObject);
    NewNoteWindowObject = nullptr;
    DisposeObject(ShowAllNotesWindowObject);
    ShowAllNotesWindowObject = nullptr;
}
