/*
 * Checks threads, priorities, sleeping and process exit. The thread functions cannot return a
 * result, so they leave what they saw in file-level atomics, which a test reads only after
 * DosWaitThread has reported the end of the thread. The event semaphore `gate` works the other way
 * and lets a test hold a thread back. Ending the process is tried in a forked child.
 */
#include "platform/dos/Dos.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>

namespace {

using namespace std::chrono_literals;

std::atomic<ULONG> seenArgument{0};
std::atomic<std::size_t> seenStack{0};
HEV gate = 0;

// pthread_getattr_np fills in the attributes of the running thread, here to learn its real stack
// size; they have to be destroyed afterwards.
void recordThread(ULONG argument) {
    pthread_attr_t attributes;
    pthread_getattr_np(pthread_self(), &attributes);
    std::size_t size = 0;
    pthread_attr_getstacksize(&attributes, &size);
    pthread_attr_destroy(&attributes);
    seenStack = size;
    seenArgument = argument;
}

void waitForGate(ULONG) {
    DosWaitEventSem(gate, SEM_INDEFINITE_WAIT);
}

TEST(Threads, StartWithArgumentAndStackAndAreWaitedFor) {
    for (ULONG stack : {0u, 65536u, 1u << 20}) {
        TID tid = 0;
        // The argument differs in each round (7, 65543, 1048583), so a value left from the round
        // before cannot pass.
        ASSERT_EQ(DosCreateThread(&tid, recordThread, stack + 7, CREATE_READY, stack), NO_ERROR);
        EXPECT_GE(tid, 2u);
        ASSERT_EQ(DosWaitThread(&tid, DCWW_WAIT), NO_ERROR);
        EXPECT_EQ(seenArgument, stack + 7);
        EXPECT_GE(seenStack, stack);
        EXPECT_EQ(DosWaitThread(&tid, DCWW_WAIT), ERROR_INVALID_THREADID) << "already waited for";
    }
}

TEST(Threads, NoWaitTellsARunningThread) {
    // The event starts unposted, so the thread cannot end before the post and the NOWAIT answer
    // does not depend on timing.
    ASSERT_EQ(DosCreateEventSem(nullptr, &gate, 0, FALSE), NO_ERROR);
    TID tid = 0;
    ASSERT_EQ(DosCreateThread(&tid, waitForGate, 0, CREATE_READY, 65536), NO_ERROR);
    EXPECT_EQ(DosWaitThread(&tid, DCWW_NOWAIT), ERROR_THREAD_NOT_TERMINATED);
    DosPostEventSem(gate);
    EXPECT_EQ(DosWaitThread(&tid, DCWW_WAIT), NO_ERROR);
    DosCloseEventSem(gate);
    TID unknown = 999999;
    EXPECT_EQ(DosWaitThread(&unknown, DCWW_WAIT), ERROR_INVALID_THREADID);
}

std::atomic<int> niceBefore{0}, niceAfter{0};

// On Linux each thread has its own nice value, hence gettid here, and a larger value means a lower
// priority.
void lowerOwnPriority(ULONG) {
    niceBefore = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    DosSetPriority(PRTYS_THREAD, PRTYC_REGULAR, -16, 0);
    niceAfter = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
}

TEST(Threads, PriorityChangesTheCallingThreadOnly) {
    int mainNice = getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
    TID tid = 0;
    ASSERT_EQ(DosCreateThread(&tid, lowerOwnPriority, 0, CREATE_READY, 65536), NO_ERROR);
    DosWaitThread(&tid, DCWW_WAIT);
    EXPECT_GT(niceAfter, niceBefore) << "a negative delta lowers the priority";
    EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(gettid())), mainNice);
    EXPECT_EQ(DosSetPriority(PRTYS_THREAD, PRTYC_REGULAR, 16, 0), NO_ERROR) << "raising is best effort";
    // Undoes the raise, if it was granted, for tests that follow in this process.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), mainNice);

    EXPECT_EQ(DosSetPriority(0, PRTYC_REGULAR, 1, 0), ERROR_INVALID_SCOPE);
    EXPECT_EQ(DosSetPriority(PRTYS_THREAD, 9, 1, 0), ERROR_INVALID_PCLASS);
    EXPECT_EQ(DosSetPriority(PRTYS_THREAD, PRTYC_REGULAR, 32, 0), ERROR_INVALID_PDELTA);
    EXPECT_EQ(DosSetPriority(PRTYS_THREAD, PRTYC_REGULAR, 1, 999999), ERROR_INVALID_THREADID);
}

TEST(Process, SleepAndExecutablePath) {
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(DosSleep(30), NO_ERROR);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 30ms);

    char path[4096];
    ASSERT_EQ(DosQueryExecutablePath(sizeof path, path), NO_ERROR);
    EXPECT_EQ(std::string(path), std::filesystem::read_symlink("/proc/self/exe").string());
    // Five bytes hold 4 characters and the terminating zero: a short buffer cuts the path and
    // still gives NO_ERROR.
    char shortBuffer[5];
    ASSERT_EQ(DosQueryExecutablePath(sizeof shortBuffer, shortBuffer), NO_ERROR);
    EXPECT_EQ(std::string(shortBuffer), std::string(path, 4));
}

void exitProcess(ULONG code) {
    DosExit(EXIT_PROCESS, code);
}

TEST(Process, ExitFromAnyThreadEndsTheProcessWithItsCode) {
    // The child's first thread would end it with 1 after 10 seconds, so status 42 shows that
    // DosExit on the second thread ended the whole process.
    pid_t child = fork();
    if (child == 0) {
        TID tid = 0;
        DosCreateThread(&tid, exitProcess, 42, CREATE_READY, 65536);
        DosSleep(10000);
        _exit(1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 42);
}

} // namespace
