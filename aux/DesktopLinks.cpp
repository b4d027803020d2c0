/*
 * Fills the table behind Desktop() with the addresses of the functions that open the launcher and
 * the dialogs, so that callers reach them through core/DesktopLinks.h without including any dialog
 * header.
 */
#include "aux/DesktopLinks.h"

#include "aux/FindDialog.h"
#include "aux/KeepingDialogs.h"
#include "aux/PrintDialog.h"
#include "aux/SettingsDialog.h"
#include "aux/ShowAllNotesWindow.h"
#include "core/DesktopLinks.h"

void InstallDesktopLinks() {
    Desktop() = {
        .recreateShowAllNotes = &RecreateShowAllNotesWindow,
        .openFindDialog = &OpenFindDialog,
        .runPrintDialog = &RunPrintDialog,
        .runSettingsDialog = &RunSettingsDialog,
        .runRecentlyDeleted = &RunRecentlyDeletedDialog,
        .runEarlierVersions = &RunEarlierVersionsDialog,
        .runReminderDialog = &RunReminderDialog,
    };
}
