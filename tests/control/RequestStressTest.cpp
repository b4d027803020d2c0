// Eight clients send mixed requests through the real control server while the window thread
// keeps creating, closing and deleting notes, hiding and showing them all, switching the store
// (which rebuilds every note) and searching all notes: no deadlock, and every answer is the one
// the state of that moment calls for.
#include "aux/FindDialog.h"
#include "aux/NewNoteWindow.h"
#include "aux/ShowAllNotesWindow.h"
#include "control/LeafctlClient.h"
#include "platform/prf/Prf.h"
#include "protocol/ControlBlock.h"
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

class RequestStress : public NoteFixture {
protected:
    // The server started the way start-up does, with the launcher and note 1 built before it
    // serves; a watchdog ends the run if the threads ever wait for each other.
    NoteRecord* startServing() {
        ConfirmNoteClose = 2; // closing deletes at once
        CloseLastNote = 2;
        SharedMemoryName = ControlBlockName(ProgramDirectory);
        EXPECT_EQ(CreateControlBlock(), NO_ERROR);
        DosRequestMutexSem(ServerMutex, SEM_INDEFINITE_WAIT);
        StartControlServer();
        NewNoteWindowObject = MakeObject<NewNoteWindow>();
        NoteRecord* first = build(1);
        DosReleaseMutexSem(ServerMutex);
        std::thread([finished = finished] {
            std::this_thread::sleep_for(240s);
            if (!*finished) {
                ADD_FAILURE() << "deadlock between the clients, the server and the window thread";
                std::_Exit(1);
            }
        }).detach();
        return first;
    }

    void stopServing() {
        *finished = true;
        DisposeObject(NewNoteWindowObject);
        NewNoteWindowObject = nullptr;
        StopControlServer();
        ReleaseControlBlock();
        CreatePrivateSemaphores();
        DisposeObject(ShowAllNotesWindowObject);
        ShowAllNotesWindowObject = nullptr;
    }

    // Shared with the watchdog, which may outlive the test.
    std::shared_ptr<std::atomic<bool>> finished = std::make_shared<std::atomic<bool>>(false);
};

constexpr int Clients = 8;
constexpr int Requests = 1000;
constexpr int PerCycle = 10;
// A rebuild writes every note and flushes the profile: fewer requests keep that run short.
constexpr int RebuildCycles = 20;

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

// Centres the note, finds it where centring puts it, shows and hides it.
void checkPlacing(const std::string& note, Tally& tally) {
    const auto expect = [&](std::vector<std::string> words, long expected) {
        tally.check(words, ask(words), expected);
    };
    const std::vector<std::string> width = {"GETSIZEX", note};
    const long cx = ask(width);
    tally.check(width, cx > 0, 1);
    expect({"CENTER", note}, 0);
    expect({"GETPOSX", note}, (DesktopWidth - cx) / 2);
    expect({"SHOW", note}, 0);
    expect({"HIDE", note}, 0);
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
        checkPlacing(note, tally);
        expect({"DISPLAY", note}, 0);
        expect({"LOAD", note, file}, n);
        expect({"DELETE", note}, n);
    }
}

TEST_F(RequestStress, ClientsAndTheWindowThreadNeverWaitForEachOther) {
    const NoteRecord* first = startServing();
    const std::string file = (directory / "load.txt").string();
    std::ofstream(file) << "a line\n";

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
    stopServing();
}

// Requests on notes that have text, so that each survives the rebuilds and its answers stay
// known: the rebuild and the search take ServerMutex, which the server holds while it waits for
// a hand-over or reads a note's window.
void runClientOnStoredNote(int client, Tally& tally) {
    const std::string note = std::to_string(9000 + client);
    const auto expect = [&](std::vector<std::string> words, long expected) {
        tally.check(words, ask(words), expected);
    };
    for (int cycle = 0; cycle < RebuildCycles; ++cycle) {
        expect({"APPENDTEXT", note, "+"}, 9000 + client);
        checkPlacing(note, tally);
        expect({"EXIST", note}, 9000 + client);
    }
}

TEST_F(RequestStress, RebuildsAndSearchesOfAllNotesWhileClientsSendRequests) {
    WinTestSetMessageBoxAnswers({});
    NoteRecord* first = startServing();
    type(first, "stress");
    for (int c = 0; c < Clients; ++c)
        type(build(9000 + c), "stress");
    OpenFindDialog(1);
    WinSetDlgItemText(FindDialog, FIND_TEXT, "stress");

    Tally tally;
    std::atomic<int> running{Clients};
    std::vector<std::thread> clients;
    for (int c = 0; c < Clients; ++c)
        clients.emplace_back([&, c] {
            runClientOnStoredNote(c, tally);
            --running;
        });
    int rounds = 0, searchesWithoutEveryHit = 0;
    while (running > 0) {
        SaveToIni = !SaveToIni;
        RebuildAllNotes();
        drainQueue();
        if (FindInNotes(FindDialog, false) != Clients + 1) ++searchesWithoutEveryHit;
        drainQueue();
        ++rounds;
    }
    for (std::thread& t : clients)
        t.join();

    EXPECT_EQ(tally.answered.load(), Clients * RebuildCycles * 7);
    EXPECT_EQ(tally.wrong.load(), 0) << tally.firstWrong;
    EXPECT_GT(rounds, 1) << "the window thread rebuilt and searched alongside";
    EXPECT_EQ(searchesWithoutEveryHit, 0) << "every note holds the search text";
    EXPECT_EQ(NoteCount, Clients + 1) << "no note lost by a rebuild";
    EXPECT_TRUE(WinTestShownLog().empty()) << WinTestShownLog()[0].text;
    WinDestroyWindow(FindDialog);
    FindDialog = NULLHANDLE;
    stopServing();
}

} // namespace
