#include "control/ControlServer.h"

#include "control/ControlSetup.h"
#include "core/Framework.h"
#include "core/Globals.h"
#include "core/NoteTable.h"
#include "core/ServerReply.h"
#include "note/NoteIds.h"
#include "note/NoteWindow.h"
#include "platform/dos/Dos.h"
#include "platform/win/Win.h"
#include "protocol/ControlBlock.h"

#include <algorithm>

namespace {

constexpr LONG PriorityBoost = 16;
// What a window position or size can be on X: 16 bits, signed for positions.
constexpr LONG MinCoordinate = -32768;
constexpr LONG MaxCoordinate = 32767;

ControlBlock& block() {
    return *TheControlBlock;
}

// NotesMutex for the scope of one command's work on the table and the note's windows.
class NotesLock {
public:
    NotesLock() { DosRequestMutexSem(NotesMutex, SEM_INDEFINITE_WAIT); }
    ~NotesLock() { DosReleaseMutexSem(NotesMutex); }
    NotesLock(const NotesLock&) = delete;
    NotesLock& operator=(const NotesLock&) = delete;
};

// A field of the shared block, which the compiler must not read a second time.
LONG readOnce(const LONG& field) {
    return static_cast<const volatile LONG&>(field);
}

HWND noteFrame(LONG n) {
    const NoteRecord* note = GetNote(n);
    return note ? note->FrameWindow : NULLHANDLE;
}

// Posts the work to the window thread and waits for its reply. A hand-over that cannot be posted
// (no launcher window) or that no note window takes is answered with 0.
void handOver(ULONG msg, LONG n) {
    BeginHandOver();
    // Without a launcher (before it exists, and from the start of shutdown on) a post to the null
    // window would land in this thread's own queue and never be answered.
    const HWND target = HandOverWindow();
    if (target && WinPostMsg(target, msg, MPFROMLONG(n), 0)) DosWaitEventSem(ReplyEvent, SEM_INDEFINITE_WAIT);
    block().Result = HandOverDone() ? n : 0;
}

void create(LONG n) {
    // The count is the window thread's too: read under the lock.
    NotesLock lock;
    if (NoteCount >= NoteNumberLimit) return;
    if (n == 0) n = Notes.lowestFreeNumber();
    // A number outside the table names no note; taken as given it could wrap onto one.
    if (n < 1 || n > NoteNumberLimit || NoteExists(n)) return;
    handOver(WMU_CREATENOTE, n);
}

void remove(LONG n) {
    NotesLock lock;
    if (NoteExists(n) && NoteCount > 1) handOver(WMU_DELETENOTE, n);
}

void changeText(ULONG msg, LONG n) {
    NotesLock lock;
    if (NoteExists(n)) handOver(msg, n);
}

void load(LONG n) {
    block().Number2 = LoadWhole;
    changeText(WMU_LOADNOTE, n);
    if (HandOverCut()) block().Number2 = LoadCut;
}

void show(LONG n) {
    NotesLock lock;
    const HWND frame = noteFrame(n);
    if (!frame) return;
    WinShowWindow(frame, TRUE);
    WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(frame, NoteEditId));
}

void hide(LONG n) {
    NotesLock lock;
    if (const HWND frame = noteFrame(n)) WinShowWindow(frame, FALSE);
}

void display(LONG n) {
    NotesLock lock;
    const HWND frame = noteFrame(n);
    if (!frame) return;
    WinShowWindow(frame, TRUE);
    WinSetWindowPos(frame, HWND_BOTTOM, 0, 0, 0, 0, SWP_ZORDER);
}

// Applies change to the frame's position record and sets what flags name; with no note, nothing.
template <class Change>
void reposition(LONG n, ULONG flags, Change change) {
    NotesLock lock;
    const HWND frame = noteFrame(n);
    if (!frame) return;
    SWP swp{};
    WinQueryWindowPos(frame, &swp);
    change(swp);
    WinSetWindowPos(frame, NULLHANDLE, swp.x, swp.y, swp.cx, swp.cy, flags);
}

template <class Field>
void query(LONG n, Field field) {
    NotesLock lock;
    const HWND frame = noteFrame(n);
    if (!frame) return;
    SWP swp{};
    WinQueryWindowPos(frame, &swp);
    block().Result = field(swp);
}

// The launcher carries the desktop entry's actions out on the window thread; the client does not
// wait for them.
void postToLauncher(ULONG msg) {
    if (const HWND target = HandOverWindow()) WinPostMsg(target, msg, 0, 0);
}

void exist(LONG n) {
    NotesLock lock;
    if (NoteExists(n)) block().Result = n;
}

void serveGeometry(LONG code, LONG n, LONG a, LONG b) {
    switch (code) {
    case CMD_CENTER:
        reposition(n, SWP_MOVE, [](SWP& s) {
            s.x = (DesktopWidth - s.cx) / 2;
            s.y = (DesktopHeight - s.cy) / 2;
        });
        break;
    case CMD_SETSIZEX: reposition(n, SWP_SIZE, [a](SWP& s) { s.cx = a; }); break;
    case CMD_SETSIZEY: reposition(n, SWP_SIZE, [a](SWP& s) { s.cy = a; }); break;
    case CMD_SETSIZEXY: reposition(n, SWP_SIZE, [a, b](SWP& s) { s.cx = a, s.cy = b; }); break;
    case CMD_SETPOSX: reposition(n, SWP_MOVE, [a](SWP& s) { s.x = a; }); break;
    case CMD_SETPOSY: reposition(n, SWP_MOVE, [a](SWP& s) { s.y = a; }); break;
    case CMD_SETPOSXY: reposition(n, SWP_MOVE, [a, b](SWP& s) { s.x = a, s.y = b; }); break;
    case CMD_GETSIZEX: query(n, [](const SWP& s) { return s.cx; }); break;
    case CMD_GETSIZEY: query(n, [](const SWP& s) { return s.cy; }); break;
    case CMD_GETPOSX: query(n, [](const SWP& s) { return s.x; }); break;
    case CMD_GETPOSY: query(n, [](const SWP& s) { return s.y; }); break;
    default: break;
    }
}

} // namespace

ControlRequest ReadControlRequest(const ControlBlock& shared) {
    // Any client may write the block at any time: each field is read once, and a number is taken
    // only within what it can mean (positions for the moves, sizes for the resizes).
    const LONG code = readOnce(shared.CommandCode);
    const LONG number1 = readOnce(shared.Number1);
    const LONG number2 = readOnce(shared.Number2);
    const bool sizing = code == CMD_SETSIZEX || code == CMD_SETSIZEY || code == CMD_SETSIZEXY;
    const LONG low = sizing ? 0 : MinCoordinate;
    return {code < CMD_STOP || code > CMD_LAST ? CMD_NOOP : code, readOnce(shared.NoteNumber),
            std::clamp(number1, low, MaxCoordinate), std::clamp(number2, low, MaxCoordinate)};
}

void ServeControlRequest(const ControlRequest& request) {
    const LONG n = request.note;
    switch (request.code) {
    case CMD_CREATE: create(n); break;
    case CMD_DELETE: remove(n); break;
    case CMD_SHOW: show(n); break;
    case CMD_HIDE: hide(n); break;
    case CMD_DISPLAY: display(n); break;
    case CMD_GETDESKTOPX: block().Result = DesktopWidth; break;
    case CMD_GETDESKTOPY: block().Result = DesktopHeight; break;
    case CMD_EXIST: exist(n); break;
    case CMD_LOAD: load(n); break;
    case CMD_EMPTY: changeText(WMU_EMPTYNOTE, n); break;
    case CMD_APPENDTEXT: changeText(WMU_APPENDTEXT, n); break;
    case CMD_DESKTOP_SHOWALL: postToLauncher(WMU_SHOWALLNOTES); break;
    case CMD_DESKTOP_NOTESLIST: postToLauncher(WMU_OPENNOTESLIST); break;
    default: serveGeometry(request.code, n, request.number1, request.number2); break;
    }
}

void ControlServer(ULONG) {
    DosSetPriority(PRTYS_THREAD, PRTYC_REGULAR, PriorityBoost, 0);
    const HAB hab = WinInitialize(0);
    const HMQ hmq = WinCreateMsgQueue(hab, 0);
    // The handles stored in the block may have been overwritten by any process of the user: a wait
    // on a handle that names nothing would return at once and serve the last request again.
    const ControlSemaphores& sems = OwnControlSemaphores();
    for (;;) {
        // Only a closed handle ends the wait without a post: the block is being released.
        if (DosWaitEventSem(sems.request, SEM_INDEFINITE_WAIT) != NO_ERROR) break;
        DosRequestMutexSem(ServerMutex, SEM_INDEFINITE_WAIT);
        // The stop request comes from the window thread at shutdown, once the notes are gone. It
        // holds RequestMutex, so no client waits for DoneEvent; it waits for this thread to end
        // and then closes ServerMutex, which nobody takes any more: the thread ends owning it (a
        // later requester would get it as a dead owner's).
        if (ControlServerStopRequested()) break;
        // Read once: after DoneEvent the client may release RequestMutex and the next one write
        // its own code into the block.
        const ControlRequest request = ReadControlRequest(block());
        const LONG code = request.code;
        ServeControlRequest(request);
        // Once EXIT is answered, a start in this directory must wait for this process to go, not
        // hand its new note to the launcher of a manager that is closing.
        const HWND launcher = HandOverWindow();
        if (code == CMD_EXIT) SetHandOverWindow(NULLHANDLE);
        DosReleaseMutexSem(ServerMutex);
        ULONG posts = 0;
        DosResetEventSem(sems.request, &posts);
        DosPostEventSem(sems.done);
        if (code == CMD_EXIT) WinPostMsg(launcher, WM_QUIT, 0, 0);
    }
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
}
