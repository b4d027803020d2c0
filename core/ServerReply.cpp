/*
 * Passes the outcome of a hand-over between two threads through atomics and one event:
 * BeginHandOver clears them, ReplyToServer fills them, and the query functions read the flags
 * afterwards.
 */
#include "core/ServerReply.h"

#include "core/Globals.h"
#include "platform/dos/Dos.h"
#include "protocol/ControlBlock.h"

#include <atomic>

namespace {
// The reply to the request being handed over, and the window the requests are handed to.
struct HandOverState {
    std::atomic<bool> done{false};
    std::atomic<bool> cut{false};
    std::atomic<HWND> window{NULLHANDLE};
};
HandOverState handOver;
} // namespace

void ReplyToServer(bool carriedOut, bool wasCut) {
    handOver.done.store(carriedOut);
    handOver.cut.store(wasCut);
    // Posted last, so that a thread woken by the event finds both flags already set.
    DosPostEventSem(ReplyEvent);
}

void BeginHandOver() {
    handOver.done.store(false);
    handOver.cut.store(false);
    ULONG posts = 0;
    // A post left over from an earlier request would otherwise end the next wait at once.
    DosResetEventSem(ReplyEvent, &posts);
}

bool HandOverDone() {
    return handOver.done.load();
}

bool HandOverCut() {
    return handOver.cut.load();
}

void SetHandOverWindow(HWND frame) {
    handOver.window.store(frame);
    if (TheControlBlock) TheControlBlock->TargetWindow = frame;
}

HWND HandOverWindow() {
    return handOver.window.load();
}
