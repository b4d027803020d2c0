// A second process for the cross-process tests: it creates, serves or holds what a test names.
#include "Peer.h"
#include "platform/dos/Dos.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

PeerBlock* openBlock(const char* name) {
    PVOID block = nullptr;
    // Ends the whole process, so callers can use the result without a check.
    if (DosGetNamedSharedMem(&block, name, PAG_READ | PAG_WRITE) != NO_ERROR) std::exit(3);
    return static_cast<PeerBlock*>(block);
}

void say(const char* line) {
    std::printf("%s\n", line);
    // Standard output is a pipe here and therefore buffered; without the flush the test would stay
    // blocked in readLine.
    std::fflush(stdout);
}

// Serves doubling requests through the block's semaphores until command 0.
int serve(const char* name) {
    PeerBlock* block = openBlock(name);
    // The handles are read once, so the test must have stored them before it starts this process.
    // They are then opened, because a handle made in another process is not usable here until that
    // is done.
    HEV request = block->requestEvent, done = block->doneEvent;
    if (DosOpenEventSem(nullptr, &request) != NO_ERROR || DosOpenEventSem(nullptr, &done) != NO_ERROR)
        return 4;
    say("serving");
    for (;;) {
        DosWaitEventSem(request, SEM_INDEFINITE_WAIT);
        if (block->command == 0) return 0;
        block->result = block->argument * 2;
        ULONG posts = 0;
        // The request event is reset before the answer is posted. In the other order the test
        // could post its next request in between, the reset would wipe it out, and both sides
        // would wait.
        DosResetEventSem(request, &posts);
        DosPostEventSem(done);
    }
}

int create(const char* name) {
    PVOID block = nullptr;
    if (DosAllocSharedMem(&block, name, peerBlockSize, PAG_COMMIT | PAG_READ | PAG_WRITE) != NO_ERROR)
        return 3;
    HMTX mutex = 0;
    if (DosCreateMutexSem(nullptr, &mutex, DC_SEM_SHARED, FALSE) != NO_ERROR) return 4;
    static_cast<PeerBlock*>(block)->requestMutex = mutex;
    say("ready");
    // Keeps the creator and its block alive until the test kills the process.
    pause();
    return 0;
}

int hold(const char* name) {
    HMTX mutex = openBlock(name)->requestMutex;
    if (DosOpenMutexSem(nullptr, &mutex) != NO_ERROR) return 4;
    if (DosRequestMutexSem(mutex, SEM_INDEFINITE_WAIT) != NO_ERROR) return 5;
    // Printed only once the mutex is owned, so the test's own request is sure to meet an owner.
    say("held");
    pause();
    return 0;
}

// Exits with the return code of opening the handle.
int open(const char* kind, const char* handleText) {
    // Base 0 accepts the decimal text that the tests pass as well as a 0x form.
    LHANDLE handle = static_cast<LHANDLE>(std::strtoul(handleText, nullptr, 0));
    return static_cast<int>(std::strcmp(kind, "event") == 0 ? DosOpenEventSem(nullptr, &handle)
                                                            : DosOpenMutexSem(nullptr, &handle));
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "serve") == 0) return serve(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "create") == 0) return create(argv[2]);
    if (argc == 3 && std::strcmp(argv[1], "hold") == 0) return hold(argv[2]);
    if (argc == 4 && std::strcmp(argv[1], "open") == 0) return open(argv[2], argv[3]);
    // Reached for an unknown command or a wrong number of arguments.
    return 2;
}
