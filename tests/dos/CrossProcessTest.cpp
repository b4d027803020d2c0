// Shared blocks and semaphores used from a second process by the handles stored in the block.
#include "Peer.h"
#include "platform/dos/Dos.h"
#include "platform/dos/UserObject.h"
#include "tests/support/RootOnly.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// The process id keeps runs that overlap apart, and `what` keeps the tests of one run apart:
// "serve" in process 4711 gives \SHAREMEM\C_\TEST serve\4711\MEMOLEAF. The peer gets the finished
// name as an argument, because its own process id would lead to another one.
std::string uniqueName(const char* what) {
    return std::string("\\SHAREMEM\\C_\\TEST ") + what + "\\" + std::to_string(getpid()) + "\\MEMOLEAF";
}

// Holds a block for the length of a test. It has to outlive every use of fields(), which points
// straight into the mapping. The allocation is checked with EXPECT because a constructor cannot
// hold gtest's ASSERT macros, which return from the function.
struct SharedBlock {
    explicit SharedBlock(const std::string& name) {
        EXPECT_EQ(DosAllocSharedMem(&base, name.c_str(), peerBlockSize, PAG_COMMIT | PAG_READ | PAG_WRITE),
                  NO_ERROR);
    }
    ~SharedBlock() { DosFreeMem(base); }
    PeerBlock& fields() const { return *static_cast<PeerBlock*>(base); }
    PVOID base = nullptr;
};

// The client's side of one round trip with the serving peer. The mutex is held from writing the
// command to reading the result, so the command, argument and result fields belong to one request
// at a time.
unsigned exchange(PeerBlock& block, unsigned command, unsigned argument) {
    EXPECT_EQ(DosRequestMutexSem(block.requestMutex, 10000), NO_ERROR);
    block.command = command;
    block.argument = argument;
    block.result = 0;
    // The reset has to come before the request is posted. A post left over from the previous round
    // would end the wait at once, and the 0 stored above would be read as the answer; a reset
    // after the request could wipe out the peer's own post.
    ULONG posts = 0;
    DosResetEventSem(block.doneEvent, &posts);
    EXPECT_EQ(DosPostEventSem(block.requestEvent), NO_ERROR);
    EXPECT_EQ(DosWaitEventSem(block.doneEvent, 10000), NO_ERROR);
    // Copied while the mutex is still held: once it is released, another client may set the field
    // to 0 for its own request.
    unsigned result = block.result;
    EXPECT_EQ(DosReleaseMutexSem(block.requestMutex), NO_ERROR);
    return result;
}

TEST(CrossProcess, PeerServesRequestsThroughTheHandlesInTheBlock) {
    std::string name = uniqueName("serve");
    SharedBlock block(name);
    PeerBlock& fields = block.fields();
    // The semaphores have no names, so the peer can reach them only through the handle values
    // stored in the block. They are therefore created before the peer starts. FALSE leaves the
    // events unposted and the mutex unowned.
    ASSERT_EQ(DosCreateEventSem(nullptr, &fields.requestEvent, DC_SEM_SHARED, FALSE), NO_ERROR);
    ASSERT_EQ(DosCreateEventSem(nullptr, &fields.doneEvent, DC_SEM_SHARED, FALSE), NO_ERROR);
    ASSERT_EQ(DosCreateMutexSem(nullptr, &fields.requestMutex, DC_SEM_SHARED, FALSE), NO_ERROR);

    Peer server({"serve", name});
    ASSERT_EQ(server.readLine(), "serving");
    // The peer answers command 7 with twice the argument, so 21 must come back as 42. No argument
    // is 0, so the 0 that exchange stores beforehand can never pass for an answer.
    for (unsigned argument : {1u, 21u, 1000u})
        EXPECT_EQ(exchange(fields, 7, argument), argument * 2);

    // The end is sent by hand, since exchange would go on to wait for doneEvent; here the peer's
    // exit status is the answer. The mutex is not released again, so it is still owned when it is
    // closed below, and that close must succeed all the same.
    ASSERT_EQ(DosRequestMutexSem(fields.requestMutex, 10000), NO_ERROR);
    fields.command = 0;
    DosPostEventSem(fields.requestEvent);
    int status = server.wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(DosCloseEventSem(fields.requestEvent), NO_ERROR);
    EXPECT_EQ(DosCloseEventSem(fields.doneEvent), NO_ERROR);
    EXPECT_EQ(DosCloseMutexSem(fields.requestMutex), NO_ERROR);
}

TEST(CrossProcess, OnlySharedHandlesOpenInAnotherProcess) {
    HEV sharedEvent = 0, privateEvent = 0;
    HMTX sharedMutex = 0;
    ASSERT_EQ(DosCreateEventSem(nullptr, &sharedEvent, DC_SEM_SHARED, FALSE), NO_ERROR);
    ASSERT_EQ(DosCreateEventSem(nullptr, &privateEvent, 0, FALSE), NO_ERROR);
    ASSERT_EQ(DosCreateMutexSem(nullptr, &sharedMutex, DC_SEM_SHARED, FALSE), NO_ERROR);
    // The last four rows must fail: an event created without DC_SEM_SHARED, a mutex opened as an
    // event, an event opened as a mutex, and a number that was not taken from any create.
    struct Case {
        const char* kind;
        LHANDLE handle;
        APIRET expected;
    } cases[] = {
        {"event", sharedEvent, NO_ERROR},
        {"mutex", sharedMutex, NO_ERROR},
        {"event", privateEvent, ERROR_INVALID_HANDLE},
        {"event", sharedMutex, ERROR_INVALID_HANDLE},
        {"mutex", sharedEvent, ERROR_INVALID_HANDLE},
        {"event", 0x80000000u, ERROR_INVALID_HANDLE},
    };
    // The handle travels as decimal text, and the peer's exit status brings back the return code
    // of its open. An exit status keeps only 8 bits, which is enough for the codes expected here.
    for (const Case& c : cases) {
        Peer opener({"open", c.kind, std::to_string(c.handle)});
        int status = opener.wait();
        EXPECT_TRUE(WIFEXITED(status));
        EXPECT_EQ(static_cast<APIRET>(WEXITSTATUS(status)), c.expected) << c.kind << " " << c.handle;
    }
    DosCloseEventSem(sharedEvent);
    DosCloseEventSem(privateEvent);
    DosCloseMutexSem(sharedMutex);
}

TEST(CrossProcess, ADeadOwnersMutexGoesToTheNextRequester) {
    std::string name = uniqueName("owner");
    SharedBlock block(name);
    ASSERT_EQ(DosCreateMutexSem(nullptr, &block.fields().requestMutex, DC_SEM_SHARED, FALSE), NO_ERROR);
    HMTX mutex = block.fields().requestMutex;

    Peer holder({"hold", name});
    ASSERT_EQ(holder.readLine(), "held");
    // The timeout proves that the peer really owns the mutex. Without it the request after the
    // kill would also succeed on a mutex nobody had ever held.
    EXPECT_EQ(DosRequestMutexSem(mutex, 50), ERROR_TIMEOUT);
    holder.kill9();
    // Waiting reaps the peer, so it is certainly gone before the next request. That request
    // expects a plain NO_ERROR: the new owner is not told that the previous one died.
    holder.wait();
    EXPECT_EQ(DosRequestMutexSem(mutex, 5000), NO_ERROR);
    EXPECT_EQ(DosReleaseMutexSem(mutex), NO_ERROR);
    EXPECT_EQ(DosRequestMutexSem(mutex, 0), NO_ERROR) << "consistent again after the hand-over";
    EXPECT_EQ(DosReleaseMutexSem(mutex), NO_ERROR);
    EXPECT_EQ(DosCloseMutexSem(mutex), NO_ERROR);
}

TEST(CrossProcess, ABlockWhoseCreatorWasKilledCountsAsAbsent) {
    std::string name = uniqueName("stale");
    Peer creator({"create", name});
    ASSERT_EQ(creator.readLine(), "ready");
    // Opened while the creator lives, so this process holds a mapping of its own across the kill.
    // The refused allocation that follows shows that the name is taken until then.
    PVOID seen = nullptr;
    ASSERT_EQ(DosGetNamedSharedMem(&seen, name.c_str(), PAG_READ | PAG_WRITE), NO_ERROR);
    PVOID second = nullptr;
    EXPECT_EQ(DosAllocSharedMem(&second, name.c_str(), peerBlockSize, PAG_COMMIT | PAG_READ | PAG_WRITE),
              ERROR_ALREADY_EXISTS);
    creator.kill9();
    creator.wait();
    // The 5 also marks the old memory: the block allocated later under the same name must show 0
    // in this field, which it would not if the old one were handed out again.
    static_cast<PeerBlock*>(seen)->result = 5; // an opener's mapping stays usable
    EXPECT_EQ(DosFreeMem(seen), NO_ERROR);

    // Nobody freed the block on the creator's behalf, yet the name must be neither found nor in
    // the way of a new allocation.
    EXPECT_EQ(DosGetNamedSharedMem(&seen, name.c_str(), PAG_READ | PAG_WRITE), ERROR_FILE_NOT_FOUND);
    ASSERT_EQ(DosAllocSharedMem(&second, name.c_str(), peerBlockSize, PAG_COMMIT | PAG_READ | PAG_WRITE),
              NO_ERROR);
    EXPECT_EQ(static_cast<PeerBlock*>(second)->result, 0u) << "a fresh, zero-filled block";
    EXPECT_EQ(DosFreeMem(second), NO_ERROR);
}

// The paths of every object of the kind ("mem", "sem") of this process's user, listed while the
// test still runs as that user.
std::vector<std::string> objectsOfThisUser(const char* kind) {
    // The dot after the kind is part of the match, so "mem" takes "mem.0f3a" but not a longer word
    // that begins with the same letters.
    std::vector<std::string> paths;
    for (const std::string& place : dos::userObjectDirectories())
        for (const auto& entry : std::filesystem::directory_iterator(place))
            if (entry.path().filename().string().starts_with(std::string(kind) + "."))
                paths.push_back(entry.path().string());
    return paths;
}

// Tries to open, by path, every object of the list as the user the test switched to.
bool everyObjectRefusesThisUser(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        int fd = open(path.c_str(), O_RDONLY);
        if (fd >= 0) {
            close(fd);
            return false;
        }
    }
    // An empty list counts as a failure. Otherwise a listing that found nothing would look like
    // access refused everywhere.
    return !paths.empty();
}

TEST(CrossProcess, AnotherUserCannotOpenTheBlock) {
    REQUIRE_ROOT("to switch to a second user id");
    std::string name = uniqueName("user");
    SharedBlock block(name);
    const std::vector<std::string> blocks = objectsOfThisUser("mem");
    // A bare fork instead of a Peer, because the child has to change its user before it tries
    // anything. It inherits the list of paths made above.
    pid_t child = fork();
    if (child == 0) {
        // The group goes first: after setuid the child is no longer root and could not change its
        // group. Each _exit ends the child without running the destructor of `block` or the exit
        // handlers copied from the test program. The codes 100 and 101 stand apart from the return
        // code expected below.
        if (setgid(65534) != 0 || setuid(65534) != 0) _exit(100);
        if (!everyObjectRefusesThisUser(blocks)) _exit(101);
        PVOID seen = nullptr;
        _exit(static_cast<int>(DosGetNamedSharedMem(&seen, name.c_str(), PAG_READ)));
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(static_cast<APIRET>(WEXITSTATUS(status)), ERROR_FILE_NOT_FOUND);
}

// Runs the peer as the second user: a fresh process, which knows no handle of this one. The
// program is opened first, since that user may not be allowed into the build directory.
int asOtherUser(const std::vector<std::string>& args) {
    // Listed before the fork, while the process still has the user that owns the objects.
    const std::vector<std::string> semaphores = objectsOfThisUser("sem");
    pid_t child = fork();
    if (child == 0) {
        // The descriptor opened here stays usable after the user changes, and O_CLOEXEC closes it
        // when the peer starts. The program has to be a binary: a script's interpreter could not
        // reopen it through a closed descriptor.
        const int program = open(DOS_PEER_PATH, O_RDONLY | O_CLOEXEC);
        if (program < 0 || setgid(65534) != 0 || setuid(65534) != 0) _exit(100);
        // Without arguments no peer is started, and only the access by path is tried: 0 means
        // every object refused, 101 that one opened or that there was none to try.
        if (args.empty()) _exit(everyObjectRefusesThisUser(semaphores) ? 0 : 101);
        std::vector<char*> argv{const_cast<char*>(DOS_PEER_PATH)};
        for (const std::string& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        fexecve(program, argv.data(), environ);
        // Reached only when fexecve fails, as it does not return on success.
        _exit(102);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal gives -1, which matches none of the codes the callers expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(CrossProcess, AnotherUserCannotOpenTheSemaphores) {
    REQUIRE_ROOT("to switch to a second user id");
    HEV event = 0;
    HMTX mutex = 0;
    ASSERT_EQ(DosCreateEventSem(nullptr, &event, DC_SEM_SHARED, FALSE), NO_ERROR);
    ASSERT_EQ(DosCreateMutexSem(nullptr, &mutex, DC_SEM_SHARED, FALSE), NO_ERROR);
    EXPECT_EQ(asOtherUser({}), 0) << "a semaphore object opened by path";
    EXPECT_EQ(asOtherUser({"open", "event", std::to_string(event)}), static_cast<int>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(asOtherUser({"open", "mutex", std::to_string(mutex)}), static_cast<int>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(DosCloseEventSem(event), NO_ERROR);
    EXPECT_EQ(DosCloseMutexSem(mutex), NO_ERROR);
}

} // namespace
