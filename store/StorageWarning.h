// Telling the user when notes could not be stored as they should: once per trouble, not on every
// save that meets it again. Each warning goes to standard error at once and into a message box
// shown later from the message loop, never in the middle of the work that met the trouble.
#pragma once

#include "platform/Types.h"

#include <string>
#include <vector>

// From now on the warnings go to standard error only: the display is gone.
void KeepStorageWarningsOffScreen();
// A note's text could not be written; said once until a save succeeds again.
void ReportSaveFailure(LONG noteNumber);
void ReportSaveSuccess();
// Notes whose text did not fit the profile store; their full texts are in the files named.
void ReportCutNotes(const std::vector<std::string>& fullTextFiles);
// The profile could not be read and was kept under the name given. Said on standard error at once,
// and shown by ShowPendingStorageWarnings once start-up is over.
void ReportDamagedProfile(const std::string& keptAs);
// Shows the warnings not shown yet; called once the notes are loaded and requests are served, at
// shutdown once the notes are gone, and from the message loop after each report but the damaged
// profile's.
void ShowPendingStorageWarnings();
