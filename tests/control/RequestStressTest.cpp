// Eight clients send a thousand mixed requests each through the real control server while the
// window thread keeps creating, closing and deleting notes and hiding and showing them all: no
// deadlock, and every answer is the one the state of that moment calls for.
#include "aux/NewNoteWindow.h"
#include "aux/ShowAllNotesWindow.h"
#include "control/ControlBlock.h"
#include "control/LeafctlClient.h"
#include "platform/prf/Prf.h"
#include "tests/note/NoteFixture.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

using RequestStress = NoteFixture;

constexpr int Clients = 8;
constexpr int Requests = 1000;
constexpr int PerCycle = 10;

struct Tally {
    std::atomic<int> answered{0};
    std::atomic<int> wrong{0};
    std::string firstWrong;
    std::mutex lock;

    void check(const std::vector<std::string>& words, long got, long expected) {
        ++answered;
        if (got == expected) return;
        std::lock_guard guard(lock);
        if (wrong++ == 0) {
            for (const std::string& w : words)
                firstWrong += w + " ";
            firstWrong += "gave " + std::to_string(got) + ", not " + std::to_string(expected);
        }
    }
};

long ask(const std::vector<std::string>& words) {
    return RunLeafctl(words, ProgramDirectory, "/").exitCode;
}

// A client works on note numbers of its own, far above those the window thread's New Note takes,
// so that the answer to each request follows from the client's own requests before it.
void runClient(int client, const std::string& file, Tally& tally) {
    for (int cycle = 0; cycle < Requests / PerCycle; ++cycle) {
        const LONG n = 9000 + client * 100 + cycle % 50;
        const std::string note = std::to_string(n);
        const auto expect = [&](std::vector<std::string> words, long expected) {
            tally.check(words, ask(words), expected);
        };
        expect({"CREATE", note}, n);
        expect({"APPENDTEXT", note, "client " + std::to_string(client)}, n);
        const std::vector<std::string> width = {"GETSIZEX", note};
        const long cx = ask(width);
        tally.check(width, cx > 0, 1);
        expect({"CENTER", note}, 0);
        expect({"GETPOSX", note}, (DesktopWidth - cx) / 2);
        expect({"SHOW", note}, 0);
        expect({"HIDE", note}, 0);
        expect({"DISPLAY", note}, 0);
        expect({"LOAD", note, file}, n);
        expect({"DELETE", note}, n);
    }
}

TEST_F(RequestStress, ClientsAndTheWindowThreadNeverWaitForEachOther) {
    ConfirmNoteClose = 2; // closing deletes at once
    CloseLastNote = 2;
    SharedMemoryName = ControlBlockName(ProgramDirectory);
    ASSERT_EQ(CreateControlBlock(), NO_ERROR);
    DosRequestMutexSem(ServerMutex, SEM_INDEFINITE_WAIT);
    StartControlServer();
    NewNoteWindowObject = MakeObject<NewNoteWindow>();
    const NoteRecord* first = build(1);
    DosReleaseMutexSem(ServerMutex);
    const std::string file = (directory / "load.txt").string();
    std::ofstream(file) << "a line\n";

    const auto finished = std::make_shared<std::atomic<bool>>(false);
    std::thread([finished] {
        std::this_thread::sleep_for(240s);
        if (!*finished) {
            ADD_FAILURE() << "deadlock between the clients, the server and the window thread";
            std::_Exit(1);
        }
    }).detach();

    Tally tally;
    std::atomic<int> running{Clients};
    std::vector<std::thread> clients;
    for (int c = 0; c < Clients; ++c)
        clients.emplace_back([&, c] {
            runClient(c, file, tally);
            --running;
        });
    int rounds = 0;
    while (running > 0) {
        const LONG made = LONGFROMMR(command(first, IDM_NEWNOTE));
        drainQueue();
        if (const NoteRecord* note = GetNote(made)) WinSendMsg(note->ClientWindow, WM_CLOSE, 0, 0);
        command(first, IDM_HIDEALL);
        command(first, IDM_SHOWALL);
        drainQueue();
        ++rounds;
    }
    for (std::thread& t : clients)
        t.join();
    *finished = true;

    EXPECT_EQ(tally.answered.load(), Clients * Requests);
    EXPECT_EQ(tally.wrong.load(), 0) << tally.firstWrong;
    EXPECT_GT(rounds, 1) << "the window thread worked alongside";
    EXPECT_EQ(NoteCount, 1) << "every note made was deleted again";
    // Nor anything stored in the profile for a note that is gone.
    ULONG size = 0;
    PrfQueryProfileSize(Profile, nullptr, nullptr, &size);
    std::vector<char> apps(size + 1);
    PrfQueryProfileData(Profile, nullptr, nullptr, apps.data(), &size);
    for (const char* app = apps.data(); *app; app += std::strlen(app) + 1)
        EXPECT_FALSE(std::string_view(app).starts_with("NOTE") && std::string_view(app) != "NOTE1")
            << app << " of a deleted note";
    for (const auto& entry : std::filesystem::directory_iterator(directory))
        EXPECT_FALSE(entry.path().filename().string().starts_with("NOTE"))
            << entry.path() << " of a deleted note";

    DisposeObject(NewNoteWindowObject);
    NewNoteWindowObject = nullptr;
    StopControlServer();
    ReleaseControlBlock();
    CreatePrivateSemaphores();
    DisposeObject(ShowAllNotesWindowObject);
    ShowAllNotesWindowObject = nullptr;
}

} // namespace
