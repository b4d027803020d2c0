// The real memoleaf and leafctl in a temporary program directory: what reaches the disk.
#include "../control/ProcessHarness.h"

#include "platform/dos/Dos.h"
#include "platform/prf/Prf.h"
#include "platform/prf/ProfileFormat.h"
#include "platform/win/Win.h"
#include "store/Keeping.h"
#include "store/Trash.h"
#include "tests/support/FileText.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

// Starts memoleaf, drives it through leafctl requests whose exit status carries the answer, and
// ends it by EXIT, by a signal or by taking its X server away. The note files, the profile and the
// kept copies are then read and compared with what was asked for. Two classes handle repeated
// kills: a run sends requests from a second thread while the process is killed, and a check
// afterwards holds the disk against the list of confirmed requests. That list and the directory
// live on across the rounds, so a loss from an early round still shows in a later one.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// The exit status of a completed leafctl request: the note's number, or 0.
int answer(const ProgramDirectory& dir, const std::vector<std::string>& args) {
    // An unfinished run gives -1, which is neither a note's number nor the 0 of a request without
    // one, so it can't pass for an expected answer.
    const LeafctlRun run = dir.leafctl(args);
    return run.finished ? run.exitStatus : -1;
}

// The size call serves as the test for the key: its return value is the answer and the size is
// dropped. The key, rather than the mere presence of the file, is what shows that the settings
// were written.
bool hasGlobalKey(const fs::path& ini, const char* key) {
    const HINI profile = PrfOpenProfile(NULLHANDLE, ini.c_str());
    ULONG size = 0;
    const bool found = PrfQueryProfileSize(profile, "Memoleaf", key, &size);
    PrfCloseProfile(profile);
    return found;
}

// Each signal gets its own directory, so a key written in an earlier turn can't satisfy a later
// one. Exit status 0 alone would not show that the saves ran, hence the look into the profile once
// the process has ended.
TEST(StoreProcess, TermIntAndHupEndThroughTheNormalShutdown) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        ProgramDirectory dir;
        const pid_t pid = dir.startReady();
        ASSERT_EQ(::kill(pid, signal), 0);
        EXPECT_EQ(WaitForExit(pid, 20s), std::optional<int>(0));
        EXPECT_TRUE(hasGlobalKey(dir.path() / "MEMOLEAF.INI", "WordWrapIsStandard"))
            << "the settings are written at shutdown";
    }
}

// An X server of the test's own, so that the test can take it away.
class PrivateXServer {
public:
    // With -displayfd the server picks a free display number itself and reports it, so it does not
    // clash with servers already running. If the pipe can't be made or the server ends without
    // reporting, display_ stays empty.
    PrivateXServer() {
        int fds[2];
        if (pipe(fds) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The server finds the pipe's write end under descriptor 3, the number its -displayfd
        // argument names.
        posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const char* argv[] = {"Xvfb",        "-displayfd", "3",   "-screen", "0",
                              "1024x768x24", "-nolisten",  "tcp", nullptr};
        posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent must drop its own write end: while it is open, a server that dies early would
        // not end the pipe, and the read below would wait for ever.
        close(fds[1]);
        // The server writes its display number and a line break once it accepts connections.
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        // The digits 99 become ":99". Nothing read leaves the name empty, and the test then stops
        // with its message.
        if (!number.empty()) display_ = ":" + number;
    }
    ~PrivateXServer() { end(); }
    // A copy would own the same process, and both objects would end it.
    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    const std::string& display() const { return display_; }
    // The test calls this in mid-run and the destructor calls it again; the -1 set at the end
    // makes the second call do nothing. The guard also matters because kill with 0 or -1 would
    // signal many processes instead of one.
    void end() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        WaitForExit(pid_, 20s);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    std::string display_;
};

TEST(StoreProcess, TheXConnectionClosingStillSavesTheNotesAndTheProfile) {
    PrivateXServer x;
    ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
    ProgramDirectory dir;
    dir.expectInErrors("X11 connection broke");
    dir.expectInErrors("fatal IO error");
    // The xcb platform is forced along with the private display, so that memoleaf depends on the
    // very server the test takes away.
    const pid_t pid = dir.startMemoleaf({{"DISPLAY", x.display()}, {"QT_QPA_PLATFORM", "xcb"}});
    // NOOP is repeated until it gives 0, so the requests below meet a memoleaf that already
    // answers.
    ASSERT_TRUE(Eventually([&] { return dir.leafctl({"NOOP"}).exitStatus == 0; }, 20s))
        << dir.memoleafErrors() << " exit " << WaitForExit(pid, 1s).value_or(-1) << " display "
        << x.display();
    ASSERT_EQ(answer(dir, {"APPENDTEXT", "1", "text"}), 1);
    // Moved by leafctl, the note's place is stored only by its next save.
    ASSERT_EQ(answer(dir, {"SETPOSXY", "1", "123", "45"}), 0);
    x.end();
    // No exit status is demanded here, only that the process ends instead of hanging on the lost
    // connection.
    EXPECT_TRUE(WaitForExit(pid, 20s).has_value());
    EXPECT_TRUE(hasGlobalKey(dir.path() / "MEMOLEAF.INI", "WordWrapIsStandard"))
        << "the settings were written";
    const HINI ini = PrfOpenProfile(NULLHANDLE, (dir.path() / "MEMOLEAF.INI").c_str());
    // Zeroed, so that a missing entry leaves x at 0, which can't pass for the 123 set through
    // leafctl.
    SWP place{};
    ULONG cb = sizeof place;
    EXPECT_TRUE(PrfQueryProfileData(ini, "NOTE1", "NotePos", &place, &cb));
    PrfCloseProfile(ini);
    EXPECT_EQ(place.x, 123);
    EXPECT_EQ(readFile(dir.path() / "NOTE1"), "text");
}

// For each kind the start must end with status 1 and exactly one line on stderr that names the
// profile's path, and the odd object must still be what it was.
TEST(StoreProcess, AProfileThatIsNoPlainFileOrAPlantedLinkIsLeftAloneAndTheStartEnds) {
    for (const std::string kind : {"fifo", "directory", "link"}) {
        SCOPED_TRACE(kind);
        ProgramDirectory dir;
        const fs::path ini = dir.path() / "MEMOLEAF.INI";
        // This folder lies beside the program directory, not in it, so the link leads out of the
        // directory.
        const fs::path shared = dir.path().parent_path() / "shared";
        if (kind == "fifo") {
            ASSERT_EQ(::mkfifo(ini.c_str(), 0600), 0);
        } else if (kind == "directory") {
            fs::create_directory(ini);
        } else {
            // Into a folder anyone may change: whoever can, decides where the saves go.
            fs::create_directory(shared);
            ::chmod(shared.c_str(), 0777);
            // The link's target does not exist yet. A write through the link would create it, so
            // an empty folder at the end shows that nothing followed the link.
            fs::create_symlink(shared / "notes.ini", ini);
        }
        dir.expectInErrors("MEMOLEAF.INI");
        const pid_t pid = dir.startMemoleaf();
        EXPECT_EQ(WaitForExit(pid, 20s), std::optional<int>(1));
        const std::string said = dir.memoleafErrors();
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find(ini.string()), std::string::npos) << said;
        struct stat info {};
        // lstat describes the link itself; stat would follow it and fail on the missing target.
        ASSERT_EQ(::lstat(ini.c_str(), &info), 0);
        const bool left = kind == "fifo"        ? S_ISFIFO(info.st_mode)
                          : kind == "directory" ? S_ISDIR(info.st_mode) && fs::is_empty(ini)
                                                : S_ISLNK(info.st_mode) && fs::is_empty(shared);
        EXPECT_TRUE(left) << "left as it was, nothing written through it";
    }
}

// A link into folders that do not exist makes creation fail for root as well, which taking away
// write permission would not. The link must also survive, so the start may not replace it with a
// fresh profile.
TEST(StoreProcess, AProfileThatCannotBeCreatedEndsTheStartWithAMessage) {
    ProgramDirectory dir;
    fs::create_symlink("missing/directory/MEMOLEAF.INI", dir.path() / "MEMOLEAF.INI");
    dir.expectInErrors("MEMOLEAF.INI");
    const pid_t pid = dir.startMemoleaf();
    EXPECT_EQ(WaitForExit(pid, 20s), std::optional<int>(1));
    const std::string said = dir.memoleafErrors();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_TRUE(fs::is_symlink(dir.path() / "MEMOLEAF.INI"));
}

// The two names cover the profile and a note that has no file of its own. Both must be gone by the
// time startReady returns, not merely at exit.
TEST(StoreProcess, TheLeftoversOfAKilledWriterAreSweptAtStart) {
    ProgramDirectory dir;
    for (const char* name : {".MEMOLEAF.INI.tmp-Ab12Cd", ".NOTE4.tmp-000000"})
        std::ofstream(dir.path() / name) << "half written";
    const pid_t pid = dir.startReady();
    EXPECT_FALSE(fs::exists(dir.path() / ".MEMOLEAF.INI.tmp-Ab12Cd"));
    EXPECT_FALSE(fs::exists(dir.path() / ".NOTE4.tmp-000000"));
    KillAndReap(pid);
}

// A fresh directory holds note 1, so two plain CREATE requests answer 2 and 3, and the explicit 7
// leaves a gap in the numbers. Note 3 gets no text, which decides its fate at the restart.
TEST(StoreProcess, NotesMadeByLeafctlComeBackAfterExitAndAfterAKill) {
    ProgramDirectory dir;
    pid_t pid = dir.startReady();
    ASSERT_EQ(answer(dir, {"CREATE"}), 2);
    ASSERT_EQ(answer(dir, {"CREATE"}), 3);
    ASSERT_EQ(answer(dir, {"CREATE", "7"}), 7);
    EXPECT_EQ(answer(dir, {"APPENDTEXT", "2", "two"}), 2);
    EXPECT_EQ(answer(dir, {"APPENDTEXT", "7", "seven"}), 7);
    EXPECT_EQ(answer(dir, {"APPENDTEXT", "1", "one"}), 1);
    EXPECT_EQ(answer(dir, {"EXIT"}), 0);
    ASSERT_EQ(WaitForExit(pid, 20s), std::optional<int>(0));
    EXPECT_EQ(readFile(dir.path() / "NOTE7"), "seven");

    pid = dir.startReady();
    for (int n : {1, 2, 7})
        EXPECT_EQ(answer(dir, {"EXIST", std::to_string(n)}), n);
    EXPECT_EQ(answer(dir, {"EXIST", "3"}), 0) << "an empty note is not kept";
    // Appending to a note shows that its text was loaded: had it come back empty, the file would
    // now hold just "+".
    EXPECT_EQ(answer(dir, {"APPENDTEXT", "7", "+"}), 7);
    EXPECT_EQ(readFile(dir.path() / "NOTE7"), "seven+") << "the note came back with its text";

    // Made above the stored bound, with no focus change and no deletion before the kill.
    ASSERT_EQ(answer(dir, {"CREATE", "9"}), 9);
    EXPECT_EQ(answer(dir, {"APPENDTEXT", "9", "nine"}), 9);
    // The kill follows the answer directly, so the text must have been on disk before leafctl was
    // answered; no shutdown gets a chance to save it.
    KillAndReap(pid);
    pid = dir.startReady();
    EXPECT_EQ(answer(dir, {"EXIST", "9"}), 9);
    EXPECT_EQ(answer(dir, {"APPENDTEXT", "9", "!"}), 9);
    EXPECT_EQ(readFile(dir.path() / "NOTE9"), "nine!");
    KillAndReap(pid);
}

// A program directory copied from OS/2: the profile in the binary format, made here with the
// profile calls, and note texts in code page 850 with CR LF, in the file and the profile store.
TEST(StoreProcess, AProgramDirectoryFromOs2LoadsWithItsTexts) {
    // Both stores get the same texts, differing in their line ends: LF in the profile, CR LF in
    // the files.
    for (bool profileStore : {false, true}) {
        SCOPED_TRACE(profileStore ? "texts in the profile" : "texts in files");
        ProgramDirectory dir;
        {
            const HINI ini = PrfOpenProfile(NULLHANDLE, (dir.path() / "MEMOLEAF.INI").c_str());
            // Stored as the raw bytes of a LONG, not as text. The bound 3 covers both notes and
            // leaves number 2 as a gap.
            const LONG bound = 3;
            PrfWriteProfileData(ini, "Memoleaf", "MaxNoteNumber", &bound, sizeof bound);
            PrfWriteProfileString(ini, "Memoleaf", "SaveToIni", profileStore ? "YES" : "NO");
            for (const char* app : {"NOTE1", "NOTE3"}) {
                PrfWriteProfileString(ini, app, "CreationDate", "5.3.1998");
                PrfWriteProfileString(ini, app, "WordWrap", "YES");
                PrfWriteProfileString(ini, app, "ShowState", "YES");
            }
            if (profileStore) {
                // The literal is split because a hex escape takes in every hex digit after it:
                // unsplit, the "e" would join \xE1. In code page 850 the bytes 81 E1 are "üß" and
                // 84 94 are "äö", so the text reads "Grüße", then "Zeile 2 äö".
                const std::string lf = "Gr\x81\xE1"
                                       "e\nZeile 2 \x84\x94";
                PrfWriteProfileData(ini, "NOTE1", "NoteText", lf.data(), static_cast<ULONG>(lf.size()));
                PrfWriteProfileData(ini, "NOTE3", "NoteText", "plain", 5);
            }
            // The profile is closed before memoleaf starts, so the program reads a finished file
            // and no second handle is open beside it.
            PrfCloseProfile(ini);
        }
        if (!profileStore) {
            writeFile(dir.path() / "NOTE1", "Gr\x81\xE1"
                                            "e\r\nZeile 2 \x84\x94");
            writeFile(dir.path() / "NOTE3", "plain");
        }
        const pid_t pid = dir.startReady();
        EXPECT_EQ(answer(dir, {"EXIST", "1"}), 1);
        EXPECT_EQ(answer(dir, {"EXIST", "3"}), 3);
        // The append makes note 1 be stored again, which brings its recoded text to the disk. Note
        // 3 gets no change and must keep its plain text.
        EXPECT_EQ(answer(dir, {"APPENDTEXT", "1", "!"}), 1);
        EXPECT_EQ(answer(dir, {"EXIT"}), 0);
        EXPECT_EQ(WaitForExit(pid, 20s), std::optional<int>(0));
        if (profileStore) {
            const HINI ini = PrfOpenProfile(NULLHANDLE, (dir.path() / "MEMOLEAF.INI").c_str());
            char text[64] = {};
            // The call takes the buffer's capacity in cb and puts the stored length there, which
            // then bounds the string built from the buffer.
            ULONG cb = sizeof text - 1;
            PrfQueryProfileData(ini, "NOTE1", "NoteText", text, &cb);
            PrfCloseProfile(ini);
            EXPECT_EQ(std::string(text, cb), "Gr\xC3\xBC\xC3\x9F"
                                             "e\nZeile 2 \xC3\xA4\xC3\xB6!");
        } else {
            EXPECT_EQ(readFile(dir.path() / "NOTE1"), "Gr\xC3\xBC\xC3\x9F"
                                                      "e\r\nZeile 2 \xC3\xA4\xC3\xB6!")
                << "read as code page 850, written back as UTF-8";
            EXPECT_EQ(readFile(dir.path() / "NOTE3"), "plain");
        }
    }
}

// What a kill can leave: every file whole, with its old or its new content, and every append
// that leafctl saw confirmed still there.
class CrashRounds {
public:
    // The directory is held by reference and must outlive this object. The confirmed and in-flight
    // texts belong to the appending thread during a run and to the checks only after its join, so
    // they need no lock.
    CrashRounds(const ProgramDirectory& dir, bool profileStore) : dir_(dir), profileStore_(profileStore) {}

    // The stored text of note n, from its file or its "NoteText" in the profile.
    std::string stored(int n) const {
        // A missing file counts as an empty text, which matches a note that has had no confirmed
        // append yet.
        if (!profileStore_) {
            const fs::path file = dir_.path() / ("NOTE" + std::to_string(n));
            return fs::exists(file) ? readFile(file) : "";
        }
        const HINI ini = PrfOpenProfile(NULLHANDLE, (dir_.path() / "MEMOLEAF.INI").c_str());
        const std::string app = "NOTE" + std::to_string(n);
        // A missing entry leaves the size at 0 and gives an empty text. Otherwise the first call
        // sizes the buffer and the second reports how much of it was filled.
        ULONG size = 0;
        PrfQueryProfileSize(ini, app.c_str(), "NoteText", &size);
        std::string text(size, '\0');
        PrfQueryProfileData(ini, app.c_str(), "NoteText", text.data(), &size);
        PrfCloseProfile(ini);
        return text.substr(0, size);
    }

    // Appends tokens to notes 1 to 3 in turn until a request fails, which only the kill makes one
    // do; the token of that request may or may not have been saved.
    void appendUntilKilled(int round) {
        // Requests 0, 1, 2 and 3 go to notes 1, 2, 3 and 1. In round 4, request 7 sends "r4i7;" to
        // note 2, so a token found in a note tells its round and its place in the order.
        for (int i = 0;; ++i) {
            const int n = i % Notes + 1;
            const std::string token = "r" + std::to_string(round) + "i" + std::to_string(i) + ";";
            if (answer(dir_, {"APPENDTEXT", std::to_string(n), token}) != n) {
                inFlight_[n] = token;
                return;
            }
            confirmed_[n] += token;
        }
    }

    void run(int round, std::chrono::milliseconds before) {
        pid_t pid = -1;
        try {
            pid = dir_.startReady();
        } catch (const std::exception& e) {
            // Errors pile up over the rounds, so only the last 2000 characters are shown. FAIL
            // leaves the method before a thread exists.
            const std::string said = dir_.memoleafErrors();
            FAIL() << e.what()
                   << "; memoleaf said: " << said.substr(said.size() > 2000 ? said.size() - 2000 : 0);
        }
        // A note is missing in the first round, or when a kill came before it had any text. It is
        // made again under its own number, because the texts are tracked by number.
        for (int n = 1; n <= Notes; ++n)
            if (answer(dir_, {"EXIST", std::to_string(n)}) != n) answer(dir_, {"CREATE", std::to_string(n)});
        // The appender must be at work before the wait begins, so that the kill falls among its
        // requests. Once the process is gone its next request fails and the thread ends, which
        // lets the join return.
        std::thread appender([&] { appendUntilKilled(round); });
        std::this_thread::sleep_for(before);
        ::kill(pid, SIGKILL);
        WaitForExit(pid, 20s);
        appender.join();
    }

    // The comparison is for equality, so a lost, doubled or torn append fails alike. Call
    // settleInFlight first, or a saved but unconfirmed append would look like damage.
    void expectWhole() const {
        for (int n = 1; n <= Notes; ++n) {
            const std::string content = stored(n);
            EXPECT_EQ(content, confirmed_[n])
                << "NOTE" << n << " holds \"" << content << "\", confirmed \"" << confirmed_[n] << '"';
        }
        const std::string ini = readFile(dir_.path() / "MEMOLEAF.INI");
        const prf::Bytes bytes(ini.begin(), ini.end());
        EXPECT_TRUE(prf::parseProfile(bytes).ok()) << "the profile is whole";
        for (const auto& entry : fs::directory_iterator(dir_.path()))
            EXPECT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos) << entry.path();
    }

    // An append in flight at the kill may or may not have been saved; the file must say which.
    void settleInFlight() {
        // With "r0i0;" confirmed and "r0i3;" in flight, a note holding "r0i0;r0i3;" is adopted as
        // confirmed, and one holding "r0i0;" stays as it is. Other content is left for expectWhole
        // to report. Clearing the token keeps a later round from accepting it.
        for (int n = 1; n <= Notes; ++n) {
            const std::string content = stored(n);
            if (!inFlight_[n].empty() && content == confirmed_[n] + inFlight_[n]) confirmed_[n] = content;
            inFlight_[n].clear();
        }
    }

private:
    static constexpr int Notes = 3;
    const ProgramDirectory& dir_;
    bool profileStore_;
    // One slot more than there are notes, so that a note's number is its index; slot 0 stays
    // empty.
    std::array<std::string, Notes + 1> confirmed_{}, inFlight_{};
};

TEST(StoreProcess, FiftyKillsWhileTextIsAppendedLoseNothingConfirmed) {
    for (bool profileStore : {false, true}) {
        SCOPED_TRACE(profileStore ? "texts in the profile" : "texts in files");
        ProgramDirectory dir;
        if (profileStore) {
            // The store is chosen before the first start, so no round begins with the texts in
            // files.
            const HINI ini = PrfOpenProfile(NULLHANDLE, (dir.path() / "MEMOLEAF.INI").c_str());
            PrfWriteProfileString(ini, "Memoleaf", "SaveToIni", "YES");
            PrfCloseProfile(ini);
        }
        CrashRounds rounds(dir, profileStore);
        // The fixed seed repeats the same delays, from 20 to 400 ms, on each run; what the kill
        // interrupts still varies with the machine.
        std::mt19937 random(20261220);
        std::uniform_int_distribution<int> moment(20, 400);
        for (int round = 0; round < 50; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            rounds.run(round, std::chrono::milliseconds(moment(random)));
            rounds.settleInFlight();
            rounds.expectWhole();
            // Later rounds build on the same directory, so going on after a failure would only
            // repeat it.
            if (::testing::Test::HasFailure()) return;
        }
    }
}

// Kills during deletions, emptyings and saves: every file of the trash and of the versions is
// whole, and the trash holds what was emptied and deleted.
class KeepingCrashRounds {
public:
    explicit KeepingCrashRounds(const ProgramDirectory& dir) : dir_(dir) {}

    void run(int round, std::chrono::milliseconds before) {
        // Counted before the kill, since expectKept allows for one unconfirmed deletion per round.
        ++rounds_;
        const pid_t pid = dir_.startReady();
        // The worker deletes only notes 2 to 4, so note 1 stays throughout the round.
        if (answer(dir_, {"EXIST", "1"}) != 1) answer(dir_, {"CREATE", "1"});
        std::thread worker([&] { deleteUntilKilled(round); });
        std::this_thread::sleep_for(before);
        ::kill(pid, SIGKILL);
        WaitForExit(pid, 20s);
        worker.join();
    }

    void expectWhole() const {
        std::vector<std::string> trash;
        for (const auto& [sub, kind] :
             {std::pair{"trash", "memoleaf-trash 1"}, {"versions", "memoleaf-versions 1"}}) {
            const fs::path folder = dir_.path() / ".memoleaf" / sub;
            if (!fs::exists(folder)) continue;
            for (const auto& entry : fs::directory_iterator(folder)) {
                const std::string name = entry.path().filename().string();
                if (name.starts_with(".")) continue; // a replacement cut short, swept at the next start
                const std::string bytes = readFile(entry.path());
                // A file that does not decode under its folder's kind counts as torn. Versions are
                // checked for that alone, while the trash also hands its texts on to be compared
                // with the confirmed deletions.
                const auto fields = DecodeKept(kind, bytes);
                EXPECT_TRUE(fields.has_value()) << entry.path();
                if (fields && std::string(sub) == "trash") trash.push_back(*FindKept(*fields, "text"));
            }
        }
        expectKept(trash);
    }

    std::size_t confirmed() const { return gone_.size(); }

private:
    bool request(const std::vector<std::string>& args, int n) const { return answer(dir_, args) == n; }

    // Every confirmed text is in the trash, but for those the limit let go: each round's kill may
    // have cut short one unconfirmed deletion whose copy also counts towards the limit.
    void expectKept(const std::vector<std::string>& trash) const {
        // After 5 rounds the newest TrashLimit - 5 confirmed texts must be there. If that makes 30
        // and 40 are confirmed, entries 10 to 39 are checked. The subtraction is unsigned, so the
        // rounds must not outnumber TrashLimit.
        const std::size_t newest = TrashLimit - static_cast<std::size_t>(rounds_);
        const std::size_t first = gone_.size() > newest ? gone_.size() - newest : 0;
        for (std::size_t i = first; i < gone_.size(); ++i) {
            const bool kept = std::any_of(trash.begin(), trash.end(), [&](const std::string& text) {
                // A part of the text is enough, because a note left by a kill may carry older text
                // in front of the tag.
                return text.find(gone_[i]) != std::string::npos;
            });
            EXPECT_TRUE(kept) << "confirmed deletion " << i << " of " << gone_.size() << ", \"" << gone_[i]
                              << "\", is not among the " << trash.size() << " kept";
        }
    }

    void deleteUntilKilled(int round) {
        for (int i = 0;; ++i) {
            const int n = i % 3 + 2;
            // In round 0 the first turn empties "r0i0ab" and then deletes "r0i0c". The letters end
            // the number, so a search for turn 1 can't match turn 12.
            const std::string tag = "r" + std::to_string(round) + "i" + std::to_string(i);
            const std::string note = std::to_string(n);
            // A note the kill left from the round before is taken as it is.
            const bool exists = request({"EXIST", note}, n) || request({"CREATE", note}, n);
            if (!exists || !request({"APPENDTEXT", note, tag + "a"}, n) ||
                !request({"APPENDTEXT", note, "b"}, n) || !request({"EMPTY", note}, n))
                return;
            // Recorded only after EMPTY is confirmed, and the joined "ab" shows that the trash got
            // both appends.
            gone_.push_back(tag + "ab");
            if (!request({"APPENDTEXT", note, tag + "c"}, n) || !request({"DELETE", note}, n)) return;
            gone_.push_back(tag + "c");
        }
    }

    const ProgramDirectory& dir_;
    // Oldest first, which expectKept needs to tell the texts the limit may have let go. The worker
    // fills it, and it is read after the join.
    std::vector<std::string> gone_;
    int rounds_ = 0;
};

TEST(StoreProcess, KillsWhileNotesAreEmptiedAndDeletedLeaveTheTrashAndTheVersionsWhole) {
    ProgramDirectory dir;
    KeepingCrashRounds rounds(dir);
    std::mt19937 random(20270102);
    std::uniform_int_distribution<int> moment(50, 600);
    for (int round = 0; round < 15; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        rounds.run(round, std::chrono::milliseconds(moment(random)));
        rounds.expectWhole();
        if (::testing::Test::HasFailure()) return;
    }
    // A floor against rounds that pass because nothing happened: over 15 rounds it takes more than
    // two confirmed texts a round on average.
    EXPECT_GT(rounds.confirmed(), 30u) << "the rounds emptied and deleted notes";
}

} // namespace

// The tests' result becomes the exit code through DosExit, which ends the whole process.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const int failed = RUN_ALL_TESTS();
    DosExit(EXIT_PROCESS, failed);
}
