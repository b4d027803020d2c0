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
// A stored note that was not loaded, since its text cannot be read: the number and why, as
// DosQueryStoredFile says it.
struct UnreadableNote {
    LONG number;
    APIRET problem;
};
// Says which notes could not be read and why; shown with the start-up's warnings, or from the
// message loop when a later load meets them.
void ReportUnreadableNotes(const std::vector<UnreadableNote>& notes);
// At exit, before the last try to save these notes: asks the user to make room and returns once
// the box is answered (at once when the display is gone). From here on a failed save is not
// reported by itself: what comes of the last try is.
void AskForRoomAtExit(const std::vector<LONG>& notes);
// What the last try at exit came to: the rescue copies made, and the notes whose changes are lost.
void ReportRescuedAtExit(const std::vector<std::string>& copies, const std::vector<LONG>& lost);
// The exit's reports are over: failed saves are reported by themselves again.
void EndExitReports();
// The notes brought back from rescue copies at this start, one line each; shown with the
// start-up's warnings.
void ReportBroughtBack(const std::vector<std::string>& lines);
// The text that tells that a rescued note came back as a new one.
std::string BroughtBackAsNewNote();
// Shows the warnings not shown yet; called once the notes are loaded and requests are served, at
// shutdown once the notes are gone, and from the message loop after each report but the damaged
// profile's.
void ShowPendingStorageWarnings();
