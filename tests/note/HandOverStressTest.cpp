// A second thread hands work over the way the control server does (ServerMutex and NotesMutex
// held, the message posted to the New Note launcher, the reply awaited) while the window thread
// keeps creating, closing and deleting notes, hiding and showing them all, rebuilding every note
// and searching them all: neither may wait for the other.
#include "aux/FindDialog.h"
#include "aux/NewNoteWindow.h"
#include "core/ServerReply.h"
#include "protocol/ControlBlock.h"
#include "tests/note/NoteFixture.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;

using HandOverStress = NoteFixture;

constexpr LONG RemoteNote = 100;

struct Server {
    std::atomic<bool> stop{false};
    std::atomic<int> posted{0};
    std::atomic<int> answered{0};
    std::atomic<bool> lost{false};
    std::atomic<bool> done{false};

    // One hand-over; the note table is read under the mutexes, as the server reads it.
    template <class Wanted>
    void handOver(HWND launcher, ULONG msg, LONG n, Wanted wanted) {
        DosRequestMutexSem(ServerMutex, SEM_INDEFINITE_WAIT);
        DosRequestMutexSem(NotesMutex, SEM_INDEFINITE_WAIT);
        if (wanted()) {
            BeginHandOver();
            ++posted;
            WinPostMsg(launcher, msg, MPFROMLONG(n), 0);
            if (DosWaitEventSem(ReplyEvent, 20000) == NO_ERROR)
                ++answered;
            else
                lost = true;
        }
        DosReleaseMutexSem(NotesMutex);
        DosReleaseMutexSem(ServerMutex);
    }

    void run(HWND launcher) {
        while (!stop && !lost) {
            handOver(launcher, WMU_CREATENOTE, RemoteNote, [] { return !NoteExists(RemoteNote); });
            handOver(launcher, WMU_EMPTYNOTE, 1, [] { return NoteExists(1); });
            handOver(launcher, WMU_DELETENOTE, RemoteNote,
                     [] { return NoteExists(RemoteNote) && NoteCount > 1; });
        }
        done = true;
    }
};

} // namespace

TEST_F(HandOverStress, TheWindowThreadsOwnNoteWorkNeverBlocksAHandOver) {
    ConfirmNoteClose = 2;
    CloseLastNote = 2;
    WinTestSetMessageBoxAnswers({});
    build(1);
    NewNoteWindowObject = MakeObject<NewNoteWindow>();
    const HWND launcher = NewNoteWindowObject->FrameWindow;

    const auto server = std::make_shared<Server>();
    std::thread serverThread([server, launcher] { server->run(launcher); });
    // Shared with the watchdog, which may outlive the test.
    const auto finished = std::make_shared<std::atomic<bool>>(false);
    std::thread([finished] {
        std::this_thread::sleep_for(90s);
        if (!*finished) {
            ADD_FAILURE() << "deadlock between the window thread and a hand-over";
            std::_Exit(1);
        }
    }).detach();

    OpenFindDialog(1);
    for (int round = 0; round < 40 && !server->lost; ++round) {
        // The rebuild disposes every note: note 1 is built anew.
        const NoteRecord* first = GetNote(1);
        ASSERT_TRUE(first);
        const LONG made = LONGFROMMR(command(first, IDM_NEWNOTE));
        drainQueue();
        if (const NoteRecord* note = GetNote(made)) WinSendMsg(note->ClientWindow, WM_CLOSE, 0, 0);
        drainQueue();
        const LONG again = LONGFROMMR(command(first, IDM_NEWNOTE));
        if (const NoteRecord* note = GetNote(again)) command(note, IDM_CLOSE);
        drainQueue();
        command(first, IDM_HIDEALL);
        command(first, IDM_SHOWALL);
        drainQueue();
        RebuildAllNotes();
        drainQueue();
        FindInNotes(FindDialog, false);
        drainQueue();
    }
    server->stop = true;
    // The server's last hand-over may still wait for this thread.
    while (!server->done) {
        drainQueue();
        std::this_thread::yield();
    }
    serverThread.join();
    *finished = true;

    EXPECT_FALSE(server->lost) << "a reply never came";
    EXPECT_EQ(server->answered.load(), server->posted.load());
    EXPECT_GT(server->posted.load(), 3);
    EXPECT_TRUE(NoteExists(1));
    WinDestroyWindow(FindDialog);
    FindDialog = NULLHANDLE;
    DisposeObject(NewNoteWindowObject);
    NewNoteWindowObject = nullptr;
}
