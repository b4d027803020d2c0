// What the notes and the store ask of the windows beside the notes (aux/): the Show All Notes
// launcher, the find, print and settings dialogs, and the trash, versions and reminder dialogs. Those windows
// sit above the notes, so they install their entries here (InstallDesktopLinks in aux/DesktopLinks.h); an
// entry not installed does nothing.
#pragma once

#include "platform/Types.h"

class NoteRecord;

struct DesktopLinks {
    // Disposes the launcher if it exists and creates it anew, so that its Window List entry
    // follows the notes' entries.
    void (*recreateShowAllNotes)() = nullptr;
    void (*openFindDialog)(LONG originNote) = nullptr;
    void (*runPrintDialog)(NoteRecord& note) = nullptr;
    void (*runSettingsDialog)(NoteRecord& note) = nullptr;
    void (*runRecentlyDeleted)(HWND owner) = nullptr;
    void (*runEarlierVersions)(NoteRecord& note) = nullptr;
    void (*runReminderDialog)(NoteRecord& note) = nullptr;
};

// The program's one set of links.
DesktopLinks& Desktop();

void RecreateShowAllNotes();
void OpenFindDialogFrom(LONG originNote);
void OpenPrintDialogFor(NoteRecord& note);
void OpenSettingsDialogFor(NoteRecord& note);
void OpenRecentlyDeletedFrom(HWND owner);
void OpenEarlierVersionsOf(NoteRecord& note);
void OpenReminderDialogFor(NoteRecord& note);
