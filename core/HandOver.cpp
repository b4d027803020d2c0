#include "core/HandOver.h"

#include "core/Globals.h"
#include "platform/dos/Dos.h"

#include <atomic>

namespace {
std::atomic<bool> done{false};
}

void ReplyToServer(bool carriedOut) {
    done.store(carriedOut);
    DosPostEventSem(ReplyEvent);
}

void BeginHandOver() {
    done.store(false);
    ULONG posts = 0;
    DosResetEventSem(ReplyEvent, &posts);
}

bool HandOverDone() {
    return done.load();
}
