#include "app/EmergencySave.h"

#include "core/Globals.h"
#include "core/NoteTable.h"
#include "core/ServerReply.h"
#include "note/NoteWindow.h"
#include "platform/dos/Dos.h"
#include "platform/prf/Prf.h"
#include "store/NoteStore.h"
#include "store/RescueCopies.h"
#include "store/Settings.h"
#include "store/StorageWarning.h"

#include <atomic>
#include <cstdlib>
#include <thread>

namespace {

// Whether the save at exit is to run, and on which thread the exit must come for it to run.
struct EmergencySave {
    std::atomic<bool> armed = false;
    std::thread::id windowThread;
};
EmergencySave emergency;

// How long the save waits for the control server to finish the request it serves.
constexpr ULONG ServerWaitMs = 5000;

// The control server still runs. A request it handed over waits for this thread, which serves no
// more: new hand-overs are answered at once, the waiting one is cut, and the server is kept out
// (ServerMutex, never released: the process ends) while the notes are written. A server that does
// not let go in time does not cost the notes their save.
void keepServerOut() {
    SetHandOverWindow(NULLHANDLE);
    ReplyToServer(false);
    DosRequestMutexSem(ServerMutex, ServerWaitMs);
}

// Runs inside exit(). The windows are only our own model by now, which still answers; nothing is
// destroyed, only written.
void saveOnExit() {
    if (!emergency.armed.exchange(false) || std::this_thread::get_id() != emergency.windowThread) return;
    keepServerOut();
    KeepStorageWarningsOffScreen();
    {
        DeferredProfileFlush batch;
        for (LONG n = 1; n <= MaxNoteNumber; ++n)
            if (NoteRecord* note = GetNote(n)) SaveNoteForDisposal(*note);
    }
    // With no display left to ask for room, what could not be saved goes to rescue copies now.
    SaveOrRescueAtExit();
    WriteGlobalSettings();
    PrfCloseProfile(Profile);
    Profile = NULLHANDLE;
}

} // namespace

void ArmEmergencySave() {
    static const bool registered = std::atexit(saveOnExit) == 0;
    emergency.windowThread = std::this_thread::get_id();
    emergency.armed = registered;
}

void DisarmEmergencySave() {
    emergency.armed = false;
}
