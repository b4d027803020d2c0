/*
 * Passes requests for other windows on through a shared table of function pointers. Each function
 * tests its entry at the time of the call, so entries may be installed at any moment before they
 * are needed.
 */
#include "core/DesktopLinks.h"

DesktopLinks& Desktop() {
    // Built on the first call, so it does not depend on the order in which files initialise their
    // globals.
    static DesktopLinks links;
    return links;
}

void RecreateShowAllNotes() {
    if (Desktop().recreateShowAllNotes) Desktop().recreateShowAllNotes();
}

void OpenFindDialogFrom(LONG originNote) {
    if (Desktop().openFindDialog) Desktop().openFindDialog(originNote);
}

void OpenPrintDialogFor(NoteRecord& note) {
    if (Desktop().runPrintDialog) Desktop().runPrintDialog(note);
}

void OpenSettingsDialogFor(NoteRecord& note) {
    if (Desktop().runSettingsDialog) Desktop().runSettingsDialog(note);
}

void OpenRecentlyDeletedFrom(HWND owner) {
    if (Desktop().runRecentlyDeleted) Desktop().runRecentlyDeleted(owner);
}

void OpenEarlierVersionsOf(NoteRecord& note) {
    if (Desktop().runEarlierVersions) Desktop().runEarlierVersions(note);
}

void OpenReminderDialogFor(NoteRecord& note) {
    if (Desktop().runReminderDialog) Desktop().runReminderDialog(note);
}
