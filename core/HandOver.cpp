/*
 * Carries the outcome of one hand-over between two threads through atomic flags and an event:
 * BeginHandOver clears them, ReplyToServer fills them and wakes the waiter.
 */
#include "core/HandOver.h"

#include "control/ControlBlock.h"
#include "core/Globals.h"
#include "platform/dos/Dos.h"

#include <atomic>

namespace {
std::atomic<bool> done{false};
std::atomic<bool> cut{false};
std::atomic<HWND> handOverWindow{NULLHANDLE};
} // namespace

void ReplyToServer(bool carriedOut, bool wasCut) {
    done.store(carriedOut);
    cut.store(wasCut);
    // Posted last, so that a woken waiter finds both flags already set.
    DosPostEventSem(ReplyEvent);
}

void BeginHandOver() {
    done.store(false);
    cut.store(false);
    ULONG posts = 0;
    // A leftover post would end the next wait at once.
    DosResetEventSem(ReplyEvent, &posts);
}

bool HandOverDone() {
    return done.load();
}

bool HandOverCut() {
    return cut.load();
}

void SetHandOverWindow(HWND frame) {
    handOverWindow.store(frame);
    if (TheControlBlock) TheControlBlock->TargetWindow = frame;
}

HWND HandOverWindow() {
    return handOverWindow.load();
}
