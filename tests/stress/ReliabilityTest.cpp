// The real memoleaf and leafctl under stress on a display: kills at random moments while text is
// typed and appended, a full disk while saving, many leafctl clients at once, and damaged inputs.
// CI runs a short form; bench/reliability/campaign runs the full one by setting
// MEMOLEAF_STRESS_ROUNDS (kill rounds) and MEMOLEAF_STRESS_REQUESTS (requests per client).
// Each test prints its figures as "figure: ..." lines.
#include "../control/ProcessHarness.h"

#include "platform/dos/Dos.h"
#include "platform/prf/Prf.h"
#include "platform/prf/ProfileFormat.h"
#include "platform/text/Utf8.h"
#include "tests/support/RootOnly.h"
#include "tests/support/Wait.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>

namespace {

namespace fs = std::filesystem;

// Runs the programs under kills, a full disk, parallel clients and damaged input, then compares
// the disk with what leafctl confirmed. Two helper objects act as the user, one typing and one
// closing messages, each on a thread that runs from construction until the destructor joins it, so
// the enclosing block sets how long they act. The tests share the check that a store is whole and
// collect tokens from confirmed or sent requests to search for afterwards. Round and request
// counts come from the environment, and an unset or empty variable gives the small built-in
// number.
int setting(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::atoi(value) : fallback;
}

// A file that can't be opened gives an empty string, the same as an empty file, so a caller that
// must tell them apart checks for existence itself.
std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    // The stream is a temporary that closes at the end of the statement, so the bytes are written
    // out before the caller's next step.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The generator is passed by reference and moves on with each call, so the bytes a case gets
// depend on the seed and on the cases run before it.
std::string randomBytes(std::mt19937& random, std::size_t size) {
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xFF);
    return bytes;
}

// Only exit status 0 counts as success, so a search that finds no window and a command cut off by
// timeout both give false.
bool shell(const std::string& command) {
    return std::system(command.c_str()) == 0;
}

// What a note file that is not UTF-8 becomes once loaded and saved: each byte a character of
// code page 850, every line end CR LF.
std::string recodedNoteFile(const std::string& bytes) {
    // The conversion comes first; CR and LF stay single bytes in UTF-8, so scanning byte by byte
    // can't split a character.
    const std::string text = utf8::fromCp850(bytes);
    std::string file;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            // A CR takes the LF after it along, so a pair gives one line end and not two:
            // "a\r\nb\rc" becomes "a\r\nb\r\nc".
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            file += "\r\n";
        } else {
            file += text[i];
        }
    }
    return file;
}

// Closes every storage message memoleaf shows, as a user would, until stopped; counts them.
class StorageMessages {
public:
    StorageMessages()
        : thread_([this] {
              while (!stop_) {
                  // The command fails when no such window is shown, so only a Return that was sent
                  // is counted. The time-out bounds the wait of --sync, which could otherwise keep
                  // the thread from seeing stop_.
                  if (shell("timeout 5 xdotool search --onlyvisible --name '^Memoleaf - Storage$' "
                            "windowactivate --sync %1 key Return >/dev/null 2>&1"))
                      ++closed;
                  else
                      std::this_thread::sleep_for(20ms);
              }
          }) {}
    ~StorageMessages() {
        // The flag must be set before the join, or the loop would not end. The key is released
        // last, in case a time-out fell between its press and its release.
        stop_ = true;
        thread_.join();
        shell("xdotool keyup Return >/dev/null 2>&1");
    }
    // Atomic because a test may read it while the thread still counts.
    std::atomic<int> closed{0};

private:
    std::atomic<bool> stop_{false};
    // Declared last on purpose of order: members are built in this sequence, and the thread uses
    // both atomics as soon as it starts.
    std::thread thread_;
};

// Whole means: the profile, when there is one, reads as a profile; every note file is UTF-8.
::testing::AssertionResult storeIsWhole(const fs::path& dir) {
    // A missing profile passes, since a kill can come before the first one is written; one that
    // exists must parse.
    const fs::path ini = dir / "MEMOLEAF.INI";
    const std::string profile = fs::exists(ini) ? readBytes(ini) : std::string();
    if (fs::exists(ini) && !prf::parseProfile(prf::Bytes(profile.begin(), profile.end())).ok())
        return ::testing::AssertionFailure() << "MEMOLEAF.INI does not read as a profile";
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        // Only regular files are opened: reading a FIFO without a writer would block, and a
        // directory has no text to check.
        if (name.starts_with("NOTE") && entry.is_regular_file() && !utf8::isValid(readBytes(entry.path())))
            return ::testing::AssertionFailure() << name << " is not UTF-8";
    }
    return ::testing::AssertionSuccess();
}

// Types into memoleaf's first visible window, as a person would, until stopped. A window not
// (or no longer) there is looked for again.
class Typist {
public:
    explicit Typist(pid_t pid)
        : thread_([this, pid] {
              // The window is searched by process id, so the words go to the memoleaf under test
              // and not to another window on the display.
              const std::string command = "timeout 5 xdotool search --onlyvisible --pid " +
                                          std::to_string(pid) +
                                          " windowactivate --sync %1 type --delay 4 'typed words ' "
                                          ">/dev/null 2>&1";
              while (!stop_)
                  if (!shell(command)) std::this_thread::sleep_for(20ms);
          }) {}
    ~Typist() {
        // Set before the join so that the loop can end. The wait lasts as long as the command in
        // progress, which timeout cuts off after 5 seconds.
        stop_ = true;
        thread_.join();
        // A typing cut short by the time-out may leave a key down, which would repeat into the
        // windows of later tests.
        shell("xdotool keyup t y p e d space w o r s >/dev/null 2>&1");
    }

private:
    std::atomic<bool> stop_{false};
    // Last here too, so that stop_ exists before the thread reads it.
    std::thread thread_;
};

// The printed number is compared because it is whole, while an exit status keeps only 8 bits.
bool appended(const ProgramDirectory& dir, LONG note, const std::string& text) {
    const LeafctlRun run = dir.leafctl({"APPENDTEXT", std::to_string(note), text});
    return run.finished && run.output == std::to_string(note) + "\n";
}

TEST(Reliability, KilledAtRandomMomentsWhileTextIsTypedAndAppendedLosesNothingConfirmed) {
    const int rounds = setting("MEMOLEAF_STRESS_ROUNDS", 3);
    ProgramDirectory dir;
    std::mt19937 random(20261220);
    std::vector<std::string> confirmed;
    int lost = 0;
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const pid_t pid = dir.startReady();
        // Between 100 and 1499 ms after the start, from a seeded generator.
        const auto killAfter = std::chrono::milliseconds(100 + random() % 1400);
        std::thread killer([pid, killAfter] {
            std::this_thread::sleep_for(killAfter); // the random moment itself, not a wait for a state
            ::kill(pid, SIGKILL);
        });
        {
            // The block ends the typing before the store is read, and its destructor has joined by
            // then.
            Typist typist(pid);
            for (int i = 0;; ++i) {
                const std::string token = "r" + std::to_string(round) + "a" + std::to_string(i) + ";";
                // The first unconfirmed append ends the round. Its token is not recorded, since it
                // may or may not have been stored.
                if (!appended(dir, 1, token)) break;
                confirmed.push_back(token);
            }
        }
        killer.join();
        // The process is waited for before the files are read and before the next round starts
        // another in the same directory.
        WaitForExit(pid, 10s);
        ASSERT_TRUE(storeIsWhole(dir.path()));
        const std::string text = readBytes(dir.path() / "NOTE1");
        // Tokens of all rounds so far are looked for, not just this round's. A search is used
        // because typed words lie between them, and the semicolon keeps "r0a1;" from matching
        // "r0a12;".
        for (const std::string& token : confirmed)
            if (text.find(token) == std::string::npos) ++lost;
        ASSERT_EQ(lost, 0) << "confirmed appends missing from NOTE1 after the kill";
    }
    // One more start and a normal exit show that the store left by the last kill still loads.
    const pid_t last = dir.startReady();
    EXPECT_EQ(dir.leafctl({"EXIT"}).exitStatus, 0);
    EXPECT_EQ(WaitForExit(last, 20s), std::optional<int>(0));
    EXPECT_TRUE(storeIsWhole(dir.path()));
    std::printf("figure: kill -9 rounds %d, confirmed appends %zu, lost %d\n", rounds, confirmed.size(),
                lost);
}

// A tmpfs just big enough for the programs, mounted over the program directory.
class SmallDisk {
public:
    explicit SmallDisk(const fs::path& dir) : dir_(dir) {
        // Measured before the mount, which hides the directory's own files.
        std::uintmax_t programs = 0;
        for (const char* program : {"memoleaf", "leafctl"})
            programs += fs::file_size(dir / program);
        // The programs' size plus 1 MiB for notes and profile: programs of 3,000,000 bytes give
        // size=4048576.
        const std::string options = "size=" + std::to_string(programs + (1 << 20));
        mounted_ = ::mount("tmpfs", dir.c_str(), "tmpfs", 0, options.c_str()) == 0;
        if (!mounted_) return;
        // The copies in the directory are now covered by the mount, so the programs come from the
        // folder this variable names; it must be set.
        const fs::path source = std::getenv("MEMOLEAF_PROGRAM_DIR");
        for (const char* program : {"memoleaf", "leafctl"})
            fs::copy_file(source / program, dir / program);
    }
    ~SmallDisk() {
        // A lazy unmount works even while a process still uses the disk, and it uncovers the
        // directory again.
        if (mounted_) ::umount2(dir_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    // Fills every byte that is left.
    void fill() {
        // The stream fails at the first write the disk refuses, which ends the loop. It relies on
        // a disk of limited size, so call it only when the mount succeeded.
        std::ofstream filler(dir_ / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), block.size()))
            ;
    }
    void free() { fs::remove(dir_ / "filler"); }

private:
    fs::path dir_;
    bool mounted_ = false;
};

std::size_t countOf(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    // The search goes on one character after each hit, so overlapping hits count: "aa" is found
    // twice in "aaa".
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

TEST(Reliability, AFullDiskTearsNothingTellsOnceAndTheNextSaveAfterItTakesEverything) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to mount a small file system";
    ProgramDirectory dir;
    // Declared after the directory, so it is destroyed first and the disk is unmounted before the
    // directory goes.
    SmallDisk disk(dir.path());
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here";
    const std::string told = "A note could not be saved.";
    dir.expectInErrors(told);
    const pid_t pid = dir.startReady();
    ASSERT_TRUE(appended(dir, 1, "before the disk filled;"));
    const std::string before = readBytes(dir.path() / "NOTE1");

    disk.fill();
    {
        // The failed save tells the user; its message is closed as a user would.
        StorageMessages messages;
        // Both appends are answered with the note's number although the disk takes nothing: the
        // text lives on in the running program.
        EXPECT_TRUE(appended(dir, 1, "while full one;"));
        EXPECT_TRUE(appended(dir, 1, "while full two;"));
    }
    EXPECT_EQ(readBytes(dir.path() / "NOTE1"), before) << "the old copy stays whole";
    EXPECT_TRUE(storeIsWhole(dir.path()));

    disk.free();
    // This save writes the whole text, so it also brings the two appends that could not be stored
    // earlier.
    ASSERT_TRUE(appended(dir, 1, "after;"));
    const std::string after = readBytes(dir.path() / "NOTE1");
    for (const char* text : {"before the disk filled;", "while full one;", "while full two;", "after;"})
        EXPECT_NE(after.find(text), std::string::npos) << text;
    EXPECT_EQ(dir.leafctl({"EXIT"}).exitStatus, 0);
    EXPECT_EQ(WaitForExit(pid, 20s), std::optional<int>(0));
    EXPECT_TRUE(storeIsWhole(dir.path()));
    // Two saves failed, but the error stream may hold the message just once.
    EXPECT_EQ(countOf(dir.memoleafErrors(), told), 1u) << dir.memoleafErrors();
    std::printf("figure: full disk: told %zu time(s), texts kept 4 of 4\n",
                countOf(dir.memoleafErrors(), told));
}

// The note files in the rescue folders under a state directory.
std::vector<fs::path> rescueCopies(const fs::path& state) {
    std::vector<fs::path> copies;
    // With the error code, a state folder that does not exist gives an empty list instead of an
    // exception.
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(state, error))
        if (entry.is_regular_file() && entry.path().filename().string().starts_with("NOTE") &&
            entry.path().extension() != ".was")
            copies.push_back(entry.path());
    return copies;
}

pid_t startAnswering(const ProgramDirectory& dir, const EnvironmentChanges& env) {
    const pid_t pid = dir.startMemoleaf(env);
    // The result is dropped, so a start that failed shows in the caller's next request.
    dir.leafctl({"WAIT"}, 20s);
    return pid;
}

// The note's text as stored: its file, or its "NoteText" in the profile.
std::string storedText(const fs::path& dir, bool profileStore) {
    if (!profileStore) return readBytes(dir / "NOTE1");
    const HINI ini = PrfOpenProfile(NULLHANDLE, (dir / "MEMOLEAF.INI").c_str());
    char text[4096] = {};
    // Goes in as the buffer's size and comes back as the text's length; the tests' texts are far
    // below 4096 bytes.
    ULONG cb = sizeof text;
    PrfQueryProfileData(ini, "NOTE1", "NoteText", text, &cb);
    PrfCloseProfile(ini);
    return std::string(text, cb);
}

TEST(Reliability, AFullDiskAtExitRescuesTheTextAndTheNextStartBringsItBack) {
    REQUIRE_ROOT("a small file system of the test's own");
    int rescued = 0, broughtBack = 0;
    for (bool profileStore : {false, true}) {
        SCOPED_TRACE(profileStore ? "texts in the profile" : "texts in files");
        ProgramDirectory dir;
        SmallDisk disk(dir.path());
        if (!disk.mounted()) FAIL() << "cannot mount a tmpfs here";
        // The setting is written after the mount and before the start; written earlier, it would
        // be hidden beneath the small disk.
        if (profileStore) {
            const HINI ini = PrfOpenProfile(NULLHANDLE, (dir.path() / "MEMOLEAF.INI").c_str());
            PrfWriteProfileString(ini, "Memoleaf", "SaveToIni", "YES");
            PrfCloseProfile(ini);
        }
        // The state folder lies beside the program directory and so outside the full disk, which
        // leaves room for the rescue copy.
        const fs::path state = dir.path().parent_path() / "state";
        const EnvironmentChanges env = {{"XDG_STATE_HOME", state.string()}};
        dir.expectInErrors("memoleaf:");
        dir.expectInErrors(dir.path().string());
        dir.expectInErrors(state.string());
        pid_t pid = startAnswering(dir, env);
        ASSERT_TRUE(appended(dir, 1, "before the disk filled;"));
        // The old text must be on disk before the disk fills, or the later check that it stayed
        // whole would mean nothing.
        ASSERT_TRUE(
            Eventually([&] { return storedText(dir.path(), profileStore) == "before the disk filled;"; }));
        disk.fill();
        {
            StorageMessages messages;
            EXPECT_TRUE(appended(dir, 1, "while full;"));
            EXPECT_EQ(dir.leafctl({"EXIT"}).exitStatus, 0);
            // The longer wait leaves time for the boxes, which hold up the exit until the other
            // thread answers them.
            EXPECT_EQ(WaitForExit(pid, 60s), std::optional<int>(0));
            EXPECT_GE(messages.closed.load(), 1) << "the boxes were shown and answered";
        }
        EXPECT_EQ(storedText(dir.path(), profileStore), "before the disk filled;")
            << "the old text stays whole";
        const std::vector<fs::path> copies = rescueCopies(state);
        // Exactly one copy: one note changed while the disk was full.
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_NE(readBytes(copies[0]).find("while full;"), std::string::npos);
        const std::string said = dir.memoleafErrors();
        EXPECT_NE(said.find("Press OK to try once more"), std::string::npos)
            << "asked for room first: " << said;
        EXPECT_NE(said.find(copies[0].string()), std::string::npos) << "named on stderr: " << said;
        rescued += static_cast<int>(copies.size());

        disk.free();
        pid = startAnswering(dir, env);
        // Only note 1 may exist after the restart, so a rescued text brought back as note 2 would
        // fail here.
        EXPECT_EQ(dir.leafctl({"EXIST", "2"}).output, "0\n") << "back in its own note, not a new one";
        EXPECT_EQ(dir.leafctl({"EXIT"}).exitStatus, 0);
        EXPECT_EQ(WaitForExit(pid, 30s), std::optional<int>(0));
        const std::string after = storedText(dir.path(), profileStore);
        EXPECT_NE(after.find("while full;"), std::string::npos) << after;
        // A copy left behind could be brought back a second time at a later start.
        EXPECT_TRUE(rescueCopies(state).empty()) << "the copy goes once its text is stored";
        broughtBack += after.find("while full;") != std::string::npos;
    }
    std::printf("figure: full disk at exit, both stores: rescued %d of 2, brought back %d of 2\n", rescued,
                broughtBack);
}

// One client's requests on its own note: every answer must be the one that request implies.
int clientRequests(const ProgramDirectory& dir, int client, int requests, LONG& note,
                   std::vector<std::string>& tokens) {
    const LeafctlRun created = dir.leafctl({"CREATE"});
    note = created.finished ? std::atol(created.output.c_str()) : 0;
    // Without a note of its own the client counts all its requests as wrong, and it leaves the
    // token list empty.
    if (note <= 0) return requests;
    const std::string n = std::to_string(note);
    int wrong = 0;
    for (int i = 0; i < requests; ++i) {
        LeafctlRun run;
        std::string expected;
        switch (i % 4) {
        case 0: {
            // Positions run from 50 to 349 and differ between clients: at request 4, client 2 uses
            // 128 and client 3 uses 165. An answer meant for another client therefore shows.
            const std::string x = std::to_string(50 + (client * 37 + i) % 300);
            // The answer to the setting is not judged; reading the position back proves that it
            // took effect.
            dir.leafctl({"SETPOSX", n, x});
            run = dir.leafctl({"GETPOSX", n});
            expected = x + "\n";
            break;
        }
        case 1:
            run = dir.leafctl({"EXIST", n});
            expected = n + "\n";
            break;
        case 2: {
            const std::string token = "c" + std::to_string(client) + "r" + std::to_string(i) + ";";
            run = dir.leafctl({"APPENDTEXT", n, token});
            expected = n + "\n";
            // Recorded whatever the answer is, so the test later expects each token sent to be in
            // the file.
            tokens.push_back(token);
            break;
        }
        default:
            run = dir.leafctl({"NOOP"});
            expected = "";
            break;
        }
        if (!run.finished || run.output != expected) ++wrong;
    }
    return wrong;
}

TEST(Reliability, EightClientsAtOnceWhileSomeoneTypesAllGetTheRightAnswers) {
    constexpr int clients = 8;
    const int requests = setting("MEMOLEAF_STRESS_REQUESTS", 40);
    ProgramDirectory dir;
    const pid_t pid = dir.startReady();
    std::atomic<int> wrong{0};
    // Sized before the threads start, so nothing moves while they run. Each thread writes only its
    // own slot, which needs no lock.
    std::vector<LONG> notes(clients);
    std::vector<std::vector<std::string>> tokens(clients);
    const auto start = std::chrono::steady_clock::now();
    {
        Typist typist(pid);
        std::vector<std::thread> threads;
        for (int c = 0; c < clients; ++c)
            threads.emplace_back([&, c] { wrong += clientRequests(dir, c, requests, notes[c], tokens[c]); });
        for (std::thread& t : threads)
            t.join();
    }
    // Taken after the block, so the time includes the typist's last command.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(wrong, 0);
    // The exit comes before the files are read, so that changes still in memory are stored by
    // then.
    EXPECT_EQ(dir.leafctl({"EXIT"}).exitStatus, 0);
    EXPECT_EQ(WaitForExit(pid, 30s), std::optional<int>(0)) << "no deadlock: memoleaf ends";
    int lost = 0;
    for (int c = 0; c < clients; ++c) {
        const std::string text = readBytes(dir.path() / ("NOTE" + std::to_string(notes[c])));
        // A client whose CREATE failed has no tokens and adds nothing here; its requests were
        // already counted as wrong.
        for (const std::string& token : tokens[c])
            lost += text.find(token) == std::string::npos;
    }
    EXPECT_EQ(lost, 0) << "appends missing from the clients' notes";
    std::printf("figure: %d clients x %d requests in %.1f s, wrong answers %d\n", clients, requests, seconds,
                wrong.load());
}

// A program directory with one note whose text is known, written by a clean run.
void storeOneNote(const ProgramDirectory& dir) {
    // A failed ASSERT leaves only this function; the caller goes on, and its own checks must
    // notice the missing note.
    const pid_t pid = dir.startReady();
    ASSERT_TRUE(appended(dir, 1, "the note's text"));
    ASSERT_EQ(dir.leafctl({"EXIT"}).exitStatus, 0);
    ASSERT_EQ(WaitForExit(pid, 20s), std::optional<int>(0));
}

// Starts memoleaf on the damaged directory; it must answer and end normally.
::testing::AssertionResult runsAndEnds(const ProgramDirectory& dir) {
    pid_t pid = -1;
    // A start that fails becomes a failed result with memoleaf's messages, so the caller can count
    // the case and go on to the next.
    try {
        pid = dir.startReady();
    } catch (const std::exception& e) {
        return ::testing::AssertionFailure() << e.what() << "; said: " << dir.memoleafErrors();
    }
    const LeafctlRun exited = dir.leafctl({"EXIT"}, 30s);
    const auto status = WaitForExit(pid, 30s);
    // A process that hangs is ended here so that it does not outlive its case. The status stays
    // empty, and the result below is a failure.
    if (!status) KillAndReap(pid);
    if (!exited.finished || status != std::optional<int>(0))
        return ::testing::AssertionFailure() << "did not end normally; said: " << dir.memoleafErrors();
    return ::testing::AssertionSuccess();
}

TEST(Reliability, DamagedNoteFilesAndLanguageLibrariesLoseNothingOnDisk) {
    std::mt19937 random(7);
    struct Case {
        const char* name;
        const char* file;
        std::function<void(const fs::path&)> damage;
    };
    // Lines of a normal length: one line of 10 MiB keeps the toolkit's text layout busy for
    // minutes (see the reliability section of the README).
    std::string tenMiB;
    // Each line is 80 bytes with its CR LF, so 131,072 lines make exactly 10,485,760 bytes.
    while (tenMiB.size() < (10u << 20))
        tenMiB += std::string(78, 'y') + "\r\n";
    const Case cases[] = {
        {"binary note file", "NOTE1", [&](const fs::path& p) { writeBytes(p, randomBytes(random, 4096)); }},
        {"10 MiB note file", "NOTE1", [&](const fs::path& p) { writeBytes(p, tenMiB); }},
        {"note file not UTF-8", "NOTE1", [](const fs::path& p) { writeBytes(p, "gr\x81\xE1 \xFF\xFE\r\n"); }},
        {"note file is a FIFO", "NOTE1",
         [](const fs::path& p) {
             // The name must be free first, as mkfifo fails on an existing file.
             fs::remove(p);
             mkfifo(p.c_str(), 0600);
         }},
        {"note file is a link to a disk not mounted", "NOTE1",
         [](const fs::path& p) {
             fs::remove(p);
             fs::create_symlink(p.parent_path() / "unmounted" / "NOTE1", p);
         }},
        {"note file is a directory", "NOTE1",
         [](const fs::path& p) {
             fs::remove(p);
             fs::create_directory(p);
         }},
        {"language library of random bytes", "MEMOLEAF.DLL",
         [&](const fs::path& p) { writeBytes(p, randomBytes(random, 3000)); }},
        {"empty language library", "MEMOLEAF.DLL", [](const fs::path& p) { writeBytes(p, ""); }},
        {"language library is a directory", "MEMOLEAF.DLL",
         [](const fs::path& p) { fs::create_directory(p); }},
    };
    int passed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramDirectory dir;
        dir.expectInErrors("memoleaf:");
        storeOneNote(dir);
        const fs::path damaged = dir.path() / c.file;
        c.damage(damaged);
        // The status is taken without following links, so a link does not count as plain. For a
        // FIFO, a link or a directory only the presence is checked, since reading it could block
        // or fail.
        const bool plain = fs::is_regular_file(fs::symlink_status(damaged));
        const std::string bytes = plain ? readBytes(damaged) : std::string();
        const bool note = c.file == std::string("NOTE1");
        // A note file that is not UTF-8 is read as code page 850 and stored again in UTF-8.
        const std::string expected = note && !utf8::isValid(bytes) ? recodedNoteFile(bytes) : bytes;
        const ::testing::AssertionResult ran = runsAndEnds(dir);
        EXPECT_TRUE(ran);
        // A plain exists call would follow the link to its missing target and report the link
        // itself as gone.
        EXPECT_TRUE(fs::exists(fs::symlink_status(damaged))) << "the damaged file is still there";
        const std::string now = plain ? readBytes(damaged) : std::string();
        const bool unchanged = !plain || now == expected;
        EXPECT_TRUE(unchanged) << "the damaged file's text is unchanged: "
                               << ::testing::PrintToString(now.substr(0, 40)) << " for "
                               << ::testing::PrintToString(expected.substr(0, 40));
        passed += ran && fs::exists(fs::symlink_status(damaged)) && unchanged;
    }
    std::printf("figure: damaged note files and language libraries %d of %zu handled\n", passed,
                std::size(cases));
}

TEST(Reliability, DamagedProfilesAreKeptAsideAndTheNotesStillLoad) {
    std::mt19937 random(11);
    struct Case {
        const char* name;
        std::function<std::string(const std::string&)> damage;
    };
    const Case cases[] = {
        {"random bytes", [&](const std::string&) { return randomBytes(random, 2000); }},
        {"cut in half", [](const std::string& whole) { return whole.substr(0, whole.size() / 2); }},
        {"empty", [](const std::string&) { return std::string(); }},
        {"one byte flipped in the header",
         [](const std::string& whole) {
             std::string bytes = whole;
             // Flipping bits with a mask that is not zero changes the byte whatever its value. A
             // file too short for it is left as it is.
             if (bytes.size() > 4) bytes[4] = static_cast<char>(bytes[4] ^ 0x5A);
             return bytes;
         }},
    };
    int passed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramDirectory dir;
        dir.expectInErrors("memoleaf:");
        storeOneNote(dir);
        const fs::path ini = dir.path() / "MEMOLEAF.INI";
        // The damage starts from a profile that memoleaf itself wrote, so the cut and the flip hit
        // a real one.
        const std::string damaged = c.damage(readBytes(ini));
        writeBytes(ini, damaged);
        // A message left open would hold up the exit until the time-out, so the helper runs during
        // the whole case.
        StorageMessages messages;
        const ::testing::AssertionResult ran = runsAndEnds(dir);
        EXPECT_TRUE(ran);
        EXPECT_LE(messages.closed.load(), 1) << "the user is told once";
        EXPECT_TRUE(storeIsWhole(dir.path()));
        EXPECT_NE(readBytes(dir.path() / "NOTE1").find("the note's text"), std::string::npos);
        // An empty profile has no bytes to keep, so that case counts as kept from the start.
        bool kept = damaged.empty();
        // The search goes by content, so the test does not fix the name under which the damaged
        // bytes are kept. The profile itself is left out, or unchanged damage would pass as a kept
        // copy.
        for (const fs::directory_entry& entry : fs::directory_iterator(dir.path()))
            kept = kept || (entry.path() != ini && readBytes(entry.path()) == damaged);
        EXPECT_TRUE(kept) << "the damaged profile's bytes are kept under another name";
        passed += ran && kept;
    }
    std::printf("figure: damaged profiles %d of %zu handled\n", passed, std::size(cases));
}

TEST(Reliability, DamagedLeafctlArgumentsGetAClearAnswerAndHarmNothing) {
    ProgramDirectory dir;
    storeOneNote(dir);
    // One process serves all the cases, so harm done by one request shows in the answers after it.
    const pid_t pid = dir.startReady();
    const fs::path fifo = dir.path() / "fifo";
    // Nobody writes to this FIFO, so a plain open for reading would hang.
    mkfifo(fifo.c_str(), 0600);
    writeBytes(dir.path() / "big", std::string(10 << 20, 'z'));
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"NOSUCHCOMMAND"},
        {"APPENDTEXT"},
        {"APPENDTEXT", "1", std::string(4000, 'w')},
        {"APPENDTEXT", "1", "\xFF\xFE\xC3"},
        {"SHOW", "99999999999999999999999"},
        {"SETPOSX", "1", "-99999999999"},
        {"\"unclosed", "quote"},
        {"LOAD", "2", fifo.string()},
        {"LOAD", "2", dir.path().string()},
        {"LOAD", "2", "/dev/zero"},
        {"LOAD", "2", (dir.path() / "big").string()},
        {"LOAD", "2", std::string(5000, 'p')},
        {"DELETE", "0"},
    };
    // The LOAD requests below name note 2, so it is made before them.
    dir.leafctl({"CREATE", "2"});
    int passed = 0;
    for (const std::vector<std::string>& args : cases) {
        // What leafctl answers is not judged, only that it ends within 30 seconds and that
        // memoleaf then still knows note 1.
        const LeafctlRun run = dir.leafctl(args, 30s);
        const LeafctlRun alive = dir.leafctl({"EXIST", "1"});
        const bool ok = run.finished && alive.output == "1\n";
        EXPECT_TRUE(run.finished) << "leafctl answered: " << (args.empty() ? "(nothing)" : args[0]);
        EXPECT_EQ(alive.output, "1\n") << "memoleaf still answers after " << (args.empty() ? "" : args[0]);
        passed += ok;
    }
    EXPECT_EQ(dir.leafctl({"EXIT"}).exitStatus, 0);
    EXPECT_EQ(WaitForExit(pid, 30s), std::optional<int>(0));
    EXPECT_TRUE(storeIsWhole(dir.path()));
    // A search and not a comparison, because two of the requests may have added text to note 1.
    EXPECT_NE(readBytes(dir.path() / "NOTE1").find("the note's text"), std::string::npos);
    std::printf("figure: damaged leafctl arguments %d of %zu handled\n", passed, cases.size());
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // The result is held and handed to DosExit, so the process ends with the tests' result as its
    // code.
    const int failed = RUN_ALL_TESTS();
    DosExit(EXIT_PROCESS, failed);
}
