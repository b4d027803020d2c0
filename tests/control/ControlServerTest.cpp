// The real control server thread in this process, with real notes on this (the window) thread and
// leafctl's exchange on client threads.
#include "aux/NewNoteWindow.h"
#include "control/ControlSetup.h"
#include "control/LeafctlClient.h"
#include "control/LeafctlCommand.h"
#include "core/Framework.h"
#include "core/Globals.h"
#include "core/Locks.h"
#include "core/NoteTable.h"
#include "core/ServerReply.h"
#include "note/NoteWindow.h"
#include "platform/Pm.h"
#include "protocol/ControlBlock.h"
#include "tests/support/CalledFrom.h"
#include "tests/support/PumpUntil.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

using namespace std::chrono_literals;

namespace {

// A real note, at a known place.
NoteRecord* makeNote(LONG n) {
    NoteRecord* note = MakeObject<NoteWindow>(n);
    WinSetWindowPos(note->FrameWindow, NULLHANDLE, 100, 50, 300, 200, SWP_MOVE | SWP_SIZE);
    return note;
}

std::string noteText(LONG n) {
    char text[256] = {};
    WinQueryWindowText(GetNote(n)->EditWindow, sizeof text, text);
    return text;
}

class ControlServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!MessageQueue) application.Init();
    }

    void SetUp() override {
        // Process id and run number together keep two tests, and two test processes, from using
        // one directory. The block's name is built from the directory, so their blocks stay apart
        // as well.
        static int run = 0;
        // Real notes save their texts into the program directory.
        directory = std::filesystem::temp_directory_path() /
                    ("memoleaf-server-test-" + std::to_string(getpid()) + "-" + std::to_string(++run));
        std::filesystem::create_directories(directory);
        ProgramDirectory = directory.string() + "/";
        // The name comes from the same string that RunLeafctl is given below; a different spelling
        // of the directory would lead client and server to different blocks.
        SharedMemoryName = ControlBlockName(ProgramDirectory);
        Notes.reset();
        DesktopWidth = 1000;
        DesktopHeight = 800;
        CreatePrivateSemaphores();
        ASSERT_EQ(CreateControlBlock(), NO_ERROR);
        // As long as this thread holds ServerMutex the new server thread serves nothing, so no
        // request can reach it before NewNoteWindowObject is set.
        DosRequestMutexSem(ServerMutex, SEM_INDEFINITE_WAIT);
        StartControlServer();
        NewNoteWindowObject = MakeObject<NewNoteWindow>();
        DosReleaseMutexSem(ServerMutex);
    }

    void TearDown() override {
        // Numbers can have gaps, as in 1, 3 and 7, so the loop runs over numbers up to
        // MaxNoteNumber and not over NoteCount.
        for (LONG n = 1; n <= MaxNoteNumber; ++n)
            DisposeObject(GetNote(n));
        DisposeObject(NewNoteWindowObject);
        NewNoteWindowObject = nullptr;
        // The server thread works on the block and its semaphores, so it has to end before they
        // are released.
        StopControlServer();
        ReleaseControlBlock();
        DisposeObject(ShowAllNotesWindowObject);
        ShowAllNotesWindowObject = nullptr;
        std::filesystem::remove_all(directory);
    }

    std::filesystem::path directory;

    // Serves this thread's messages until flag is set; a hang past the limit ends the test run,
    // since the client thread could not be joined.
    static void pumpUntil(const std::atomic<bool>& flag, std::chrono::seconds limit = 20s) {
        if (PumpUntil(
                AnchorBlock, [&] { return flag.load(); }, limit))
            return;
        ADD_FAILURE() << "deadlock: the exchange did not finish";
        std::_Exit(1);
    }

    // One leafctl exchange on a client thread while this thread serves its windows.
    static LeafctlOutcome request(std::vector<std::string> words) {
        // outcome is written before finished is set and is read only after the join, so it needs
        // no lock.
        std::atomic<bool> finished{false};
        LeafctlOutcome outcome;
        std::thread client([&] {
            outcome = RunLeafctl(words, ProgramDirectory, "/");
            finished = true;
        });
        // A bare join would hang on CREATE, DELETE and the other hand-overs: their work is done on
        // this thread, which must handle its messages until the client has its answer.
        pumpUntil(finished);
        client.join();
        return outcome;
    }

    // One exchange as any client could write it, with numbers leafctl never sends; the Result.
    static LONG rawRequest(LONG code, LONG n, LONG number1 = 0, LONG number2 = 0) {
        ControlBlock& block = *TheControlBlock;
        std::atomic<bool> finished{false};
        LONG result = 0;
        // The mutex is released by the thread that holds it, as a client process does.
        std::thread client([&] {
            DosRequestMutexSem(block.RequestMutex, 10000);
            block.CommandCode = code;
            block.NoteNumber = n;
            block.Number1 = number1;
            block.Number2 = number2;
            block.Result = 0;
            ULONG posts = 0;
            DosResetEventSem(block.DoneEvent, &posts);
            DosPostEventSem(block.RequestEvent);
            DosWaitEventSem(block.DoneEvent, SEM_INDEFINITE_WAIT);
            result = block.Result;
            DosReleaseMutexSem(block.RequestMutex);
            finished = true;
        });
        pumpUntil(finished);
        client.join();
        return result;
    }

    static void expect(std::vector<std::string> words, int exitCode, const std::string& output = "",
                       const std::source_location where = std::source_location::current()) {
        const CalledFrom trace(where);
        SCOPED_TRACE(words.empty() ? "(none)" : words[0]);
        const LeafctlOutcome outcome = request(std::move(words));
        EXPECT_EQ(outcome.exitCode, exitCode);
        EXPECT_EQ(outcome.output, output);
    }

    static ApplicationObject application;
};
ApplicationObject ControlServerTest::application;

} // namespace

TEST_F(ControlServerTest, HandOversWithoutANoteAnswerZeroAtOnce) {
    expect({"CREATE"}, 0, "0\n");
    expect({"CREATE", "5"}, 0, "0\n");
    expect({"APPENDTEXT", "1", "text"}, 0, "0\n");
    EXPECT_EQ(NoteCount, 0);
}

TEST_F(ControlServerTest, HandOversReachTheNotesThroughTheLauncher) {
    makeNote(1);
    // CREATE without a number takes the lowest free one: 2 after note 1, then 3 although 7 exists,
    // and 2 again once note 2 is deleted.
    expect({"CREATE"}, 2, "2\n");
    expect({"EXIST", "2"}, 2, "2\n");
    expect({"CREATE", "7"}, 7, "7\n");
    // A taken number is refused with 0; no other number is tried in its place.
    expect({"CREATE", "7"}, 0, "0\n");
    expect({"CREATE"}, 3, "3\n");
    EXPECT_EQ(NoteCount, 4);
    expect({"DELETE", "2"}, 2, "2\n");
    expect({"EXIST", "2"}, 0, "0\n");
    expect({"CREATE"}, 2, "2\n");
    expect({"APPENDTEXT", "3", "text"}, 3, "3\n");
    EXPECT_EQ(noteText(3), "text");
    expect({"EMPTY", "3"}, 3, "3\n");
    EXPECT_EQ(noteText(3), "");
    expect({"LOAD", "7", "missing-file"}, 0, "0\n");
    const std::string file =
        (std::filesystem::temp_directory_path() / ("memoleaf-load-" + std::to_string(getpid()))).string();
    // The unnamed stream closes at the end of this statement, so the text is in the file before
    // LOAD reads it.
    std::ofstream(file) << "from a file";
    expect({"LOAD", "7", file}, 7, "7\n");
    std::filesystem::remove(file);
    EXPECT_EQ(noteText(7), "from a file");
    expect({"APPENDTEXT", "9", "text"}, 0, "0\n");
}

TEST_F(ControlServerTest, TheLastNoteIsNeverDeleted) {
    makeNote(4);
    expect({"DELETE", "4"}, 0, "0\n");
    expect({"EXIST", "4"}, 4, "4\n");
    expect({"DELETE", "0"}, 0, "0\n");
}

TEST_F(ControlServerTest, GeometryCommandsActOnTheNoteFrame) {
    makeNote(1);
    expect({"SETPOSXY", "1", "10", "20"}, 0);
    expect({"GETPOSX", "1"}, 10, "10\n");
    expect({"GETPOSY", "1"}, 20, "20\n");
    expect({"SETSIZEX", "1", "400"}, 0);
    expect({"GETSIZEX", "1"}, 400, "400\n");
    expect({"GETSIZEY", "1"}, 200, "200\n");
    expect({"GETPOSY", "1"}, 20, "20\n");
    expect({"CENTER", "1"}, 0);
    // (1000 - 400) / 2 and (800 - 200) / 2 both give 300.
    expect({"GETPOSX", "1"}, 300, "300\n");
    expect({"GETPOSY", "1"}, 300, "300\n");
    // The excesses of 201 and 101 are odd, so rounding down instead of toward zero would show as
    // -101 and -51.
    expect({"SETSIZEXY", "1", "1201", "901"}, 0);
    expect({"CENTER", "1"}, 0);
    // (1000 - 1201) / 2 and (800 - 901) / 2, truncated toward zero.
    expect({"GETPOSX", "1"}, -100, "-100\n");
    expect({"GETPOSY", "1"}, -50, "-50\n");
    expect({"GETPOSX", "0"}, 0, "0\n");
    // The outcome carries the whole Result, 800; the status of a real leafctl process would show
    // only its low byte, 32.
    expect({"GETDESKTOPY"}, 800, "800\n");

    const HWND frame = GetNote(1)->FrameWindow;
    expect({"SHOW", "1"}, 0);
    EXPECT_TRUE(WinIsWindowVisible(frame));
    expect({"HIDE", "1"}, 0);
    EXPECT_FALSE(WinIsWindowVisible(frame));
    expect({"DISPLAY", "1"}, 0);
    EXPECT_TRUE(WinIsWindowVisible(frame));
}

TEST_F(ControlServerTest, ARequestDuringLoadingIsServedWhenLoadingEnds) {
    makeNote(1);
    DosRequestMutexSem(ServerMutex, SEM_INDEFINITE_WAIT);
    std::atomic<bool> finished{false};
    LeafctlOutcome outcome;
    std::thread client([&] {
        outcome = RunLeafctl(std::vector<std::string>{"CREATE"}, ProgramDirectory, "/");
        finished = true;
    });
    // RequestEvent stays posted until the server has answered.
    EXPECT_TRUE(Eventually([] {
        return DosWaitEventSem(TheControlBlock->RequestEvent, SEM_IMMEDIATE_RETURN) == NO_ERROR;
    })) << "the client posted its request";
    EXPECT_FALSE(finished) << "served while the window thread held ServerMutex";
    DosReleaseMutexSem(ServerMutex);
    // Letting go of the mutex is not enough: CREATE is handed to this thread, which must pump to
    // carry it out.
    pumpUntil(finished);
    client.join();
    EXPECT_EQ(outcome.exitCode, 2);
}

TEST_F(ControlServerTest, TheWindowThreadsMutexWaitsServeHandOvers) {
    makeNote(1);
    // Shared with the watchdog, which may outlive the test.
    const auto done = std::make_shared<std::atomic<bool>>(false);
    std::atomic<bool>& finished = *done;
    std::atomic<int> answered{0};
    std::thread client([&] {
        for (int i = 0; i < 100; ++i) {
            // Each exchange that answers 2 adds one, so 100 rounds of CREATE and DELETE make the
            // 200 checked at the end.
            answered +=
                RunLeafctl(std::vector<std::string>{"CREATE", "2"}, ProgramDirectory, "/").exitCode == 2;
            answered +=
                RunLeafctl(std::vector<std::string>{"DELETE", "2"}, ProgramDirectory, "/").exitCode == 2;
        }
        finished = true;
    });
    // A wait on NotesMutex that does not serve the hand-over would block both threads for ever.
    std::thread([done] {
        // pumpUntil's own limit cannot help if this thread is stuck inside the mutex wait, so
        // another thread has to watch the time.
        if (!Eventually([&] { return done->load(); }, 60s)) {
            ADD_FAILURE() << "deadlock between the window thread's wait and a hand-over";
            std::_Exit(1);
        }
    }).detach();
    // The window thread's own note work, as New Note does it: NotesMutex, taken again and again.
    while (!finished) {
        RequestMutexServingHandOvers(NotesMutex);
        DosReleaseMutexSem(NotesMutex);
        std::atomic<bool> once{true};
        pumpUntil(once);
    }
    client.join();
    EXPECT_EQ(answered, 200);
}

TEST_F(ControlServerTest, CodesOutsideTheTableCompleteTheExchange) {
    ControlBlock& block = *TheControlBlock;
    for (LONG code : {25, 99, -3}) {
        SCOPED_TRACE(code);
        // No client thread or pump is needed: the server completes such a code by itself, without
        // a hand-over to this thread.
        ASSERT_EQ(DosRequestMutexSem(block.RequestMutex, 10000), NO_ERROR);
        block.CommandCode = code;
        block.NoteNumber = 1;
        block.Result = 0;
        ULONG posts = 0;
        DosResetEventSem(block.DoneEvent, &posts);
        DosPostEventSem(block.RequestEvent);
        EXPECT_EQ(DosWaitEventSem(block.DoneEvent, 10000), NO_ERROR);
        EXPECT_EQ(block.Result, 0);
        DosReleaseMutexSem(block.RequestMutex);
    }
    expect({"NOOP"}, 0);
}

// The server checks what it reads, whoever wrote the block.
TEST_F(ControlServerTest, NumbersFromAnyClientAreCheckedOnTheServer) {
    makeNote(7);
    const LONG wrapsOntoSeven = 7 - 65536;
    EXPECT_EQ(rawRequest(CMD_EXIST, wrapsOntoSeven), 0);
    EXPECT_EQ(rawRequest(CMD_GETPOSX, wrapsOntoSeven), 0);
    EXPECT_EQ(rawRequest(CMD_DELETE, wrapsOntoSeven), 0);
    EXPECT_EQ(rawRequest(CMD_CREATE, -5), 0);
    EXPECT_EQ(rawRequest(CMD_CREATE, 10000), 0);
    EXPECT_EQ(rawRequest(CMD_CREATE, wrapsOntoSeven + 1), 0) << "would wrap onto note 8";
    EXPECT_EQ(NoteCount, 1);

    rawRequest(CMD_SETSIZEXY, 7, 2000000000, -5);
    TRACKINFO info{};
    WinSendMsg(GetNote(7)->FrameWindow, WM_QUERYTRACKINFO, MPFROMSHORT(TF_MOVE), MPFROMP(&info));
    SWP desktop{};
    WinQueryWindowPos(HWND_DESKTOP, &desktop);
    EXPECT_EQ(rawRequest(CMD_GETSIZEX, 7), 2 * desktop.cx) << "the frame's bound, twice the desktop";
    EXPECT_EQ(rawRequest(CMD_GETSIZEY, 7), info.ptlMinTrackSize.y)
        << "0, which the frame takes as its minimum";
    rawRequest(CMD_SETPOSXY, 7, -2000000000, 2000000000);
    EXPECT_EQ(rawRequest(CMD_GETPOSX, 7), -32768);
    EXPECT_EQ(rawRequest(CMD_GETPOSY, 7), 32767);
}

TEST_F(ControlServerTest, CreateRefusesOnceThereAre9999Notes) {
    makeNote(1);
    // Only the count is raised; number 5 stays free, so a refusal can come only from the count.
    NoteCount = NoteNumberLimit; // as if 9 999 notes existed
    expect({"CREATE"}, 0, "0\n");
    expect({"CREATE", "5"}, 0, "0\n");
    EXPECT_FALSE(NoteExists(5));
    NoteCount = 1;
    expect({"CREATE", "5"}, 5, "5\n");
}

// Any process of the user can write the block: the server waits on the semaphores it created, so
// a handle that names nothing neither wakes it nor makes it serve the last request again.
TEST_F(ControlServerTest, HandlesWrittenIntoTheBlockDoNotMisleadTheServer) {
    makeNote(1);
    ControlBlock& block = *TheControlBlock;
    const HEV request = block.RequestEvent;
    block.RequestEvent = 0x8000dead;
    // A client that still knows the real handles sends one APPENDTEXT.
    ASSERT_EQ(DosRequestMutexSem(block.RequestMutex, 10000), NO_ERROR);
    block.CommandCode = CMD_APPENDTEXT;
    block.NoteNumber = 1;
    block.Result = 0;
    block.Text1.assign("x");
    ULONG posts = 0;
    DosResetEventSem(block.DoneEvent, &posts);
    DosPostEventSem(request);
    std::atomic<bool> answered{false};
    std::thread client([&] {
        DosWaitEventSem(block.DoneEvent, SEM_INDEFINITE_WAIT);
        answered = true;
    });
    pumpUntil(answered);
    client.join();
    DosReleaseMutexSem(block.RequestMutex);
    EXPECT_EQ(block.Result, 1);
    // Served again, the request would keep appending.
    std::atomic<bool> never{false};
    PumpUntil(
        AnchorBlock, [&] { return never.load(); }, 500ms);
    EXPECT_EQ(noteText(1), "x");
    block.RequestEvent = request;
    expect({"EXIST", "1"}, 1, "1\n");
}

// CommandCode 0 is the stop request of this process's own shutdown; from a client it completes
// like a code the protocol does not have, and the server serves on.
TEST_F(ControlServerTest, AClientsStopCodeStopsNothing) {
    makeNote(1);
    EXPECT_EQ(rawRequest(CMD_STOP, 1), 0);
    expect({"EXIST", "1"}, 1, "1\n");
    EXPECT_EQ(rawRequest(CMD_STOP, 0), 0);
    expect({"NOOP"}, 0);
}

// A block whose manager has not finished setting it up: leafctl waits for it as long as that
// manager lives, past the 10 s it waits for another client, and says it is not running once the
// manager is gone.
TEST(LeafctlWaits, ForABlockBeingSetUpWhileItsManagerLives) {
    const std::string directory = "/memoleaf-setting-up-" + std::to_string(getpid()) + "/";
    PVOID starting = nullptr;
    ASSERT_EQ(DosAllocSharedMem(&starting, ControlBlockName(directory).c_str(), ControlBlockSize,
                                PAG_COMMIT | PAG_READ | PAG_WRITE),
              NO_ERROR);
    std::atomic<bool> finished{false};
    LeafctlOutcome outcome;
    std::thread client([&] {
        outcome = RunLeafctl(std::vector<std::string>{"NOOP"}, directory, "/");
        finished = true;
    });
    std::this_thread::sleep_for(11s);
    EXPECT_FALSE(finished) << "gave up on a clock: " << outcome.messages;
    DosFreeMem(starting);
    EXPECT_TRUE(Eventually([&] { return finished.load(); }));
    client.join();
    EXPECT_EQ(outcome.exitCode, LEAFCTL_EXIT_FAILED);
    EXPECT_EQ(outcome.messages, FramedMessage(MsgNotRunning));
}
