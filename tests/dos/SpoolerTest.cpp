// The printer devices, against a stand-in `lp` put first on PATH.
#include "platform/dos/Dos.h"
#include "tests/support/FileText.h"
#include "tests/support/HeldSignals.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr ULONG createOrReplace = OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS;
constexpr ULONG writeMode = OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYNONE;

// PATH is narrowed to the test's own bin directory, so a real `lp` can never be started, and there
// is none at all until installLp writes one. FAKE_LP_DIR tells the script where to leave its
// records.
class Spooler : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("dos-spooler-" + std::to_string(getpid()));
        fs::create_directories(dir / "bin");
        // Copied into a string at once, because the pointer from getenv may no longer hold after
        // the setenv below.
        oldPath = std::getenv("PATH");
        setenv("PATH", (dir / "bin").c_str(), 1);
        setenv("FAKE_LP_DIR", dir.c_str(), 1);
    }
    void TearDown() override {
        setenv("PATH", oldPath.c_str(), 1);
        fs::remove_all(dir);
    }

    // The stand-in records its arguments and its input, then ends with `status`.
    void installLp(const std::string& body) {
        // The script sets a PATH of its own first: it inherits the narrowed one, in which `cat`
        // would not be found. The owner's execute permission is what lets it be started.
        fs::path lp = dir / "bin" / "lp";
        std::ofstream(lp) << "#!/bin/sh\nPATH=/usr/bin:/bin\n" << body << "\n";
        fs::permissions(lp, fs::perms::owner_all);
    }

    APIRET openDevice(const char* name, HFILE& hf) {
        ULONG action = 0;
        return DosOpen(name, &hf, &action, 0, FILE_NORMAL, createOrReplace, writeMode, nullptr);
    }

    fs::path dir;
    std::string oldPath;
};

TEST_F(Spooler, DeviceNamesPipeIntoLpWithAFixedCommandLine) {
    // Records the number of arguments and the whole input. The "0" expected below means that the
    // device's name never reaches the command line.
    installLp(R"(echo "$#" > "$FAKE_LP_DIR/args"; cat > "$FAKE_LP_DIR/job"; echo request id is 1)");
    for (const char* device : {"PRN", "lpt1:", "LPT2", "Lpt3:"}) {
        HFILE hf = 0;
        ASSERT_EQ(openDevice(device, hf), NO_ERROR) << device;
        ULONG done = 0;
        EXPECT_EQ(DosWrite(hf, "Note 1\r\n", 8, &done), NO_ERROR);
        // The close has to wait until `lp` has ended; otherwise the job read next could still be
        // incomplete.
        EXPECT_EQ(DosClose(hf), NO_ERROR) << device;
        EXPECT_EQ(readFile(dir / "job"), "Note 1\r\n") << device;
        EXPECT_EQ(readFile(dir / "args"), "0\n") << device;
        EXPECT_FALSE(fs::exists(device)) << "no file of the device's name";
    }
}

TEST_F(Spooler, ASpoolerFailureShowsAtCloseOrWrite) {
    // This `lp` reads everything and then fails, so the write succeeds and the exit status 3 can
    // only show at the close.
    installLp(R"(cat > /dev/null; exit 3)");
    HFILE hf = 0;
    ASSERT_EQ(openDevice("PRN", hf), NO_ERROR);
    ULONG done = 0;
    EXPECT_EQ(DosWrite(hf, "x", 1, &done), NO_ERROR);
    EXPECT_EQ(DosClose(hf), ERROR_WRITE_FAULT);

    installLp("exit 0");
    ASSERT_EQ(openDevice("PRN", hf), NO_ERROR);
    // A pipe takes some data before anyone reads it, so one small write might still succeed. Up to
    // 8 writes of 1 MiB are far more than it holds, so one must fail. The default action of
    // SIGPIPE would end the test program at that point. The close then succeeds, because this `lp`
    // exited with 0.
    std::string page(1 << 20, 'x');
    APIRET rc = NO_ERROR;
    for (int i = 0; i < 8 && rc == NO_ERROR; ++i)
        rc = DosWrite(hf, page.data(), page.size(), &done);
    EXPECT_EQ(rc, ERROR_WRITE_FAULT) << "a spooler that reads nothing fails the write, not the process";
    EXPECT_EQ(DosClose(hf), NO_ERROR);
}

TEST_F(Spooler, WithoutLpTheOpenFails) {
    HFILE hf = 0;
    // A missing `lp` has to show at the open, before the caller has written anything.
    EXPECT_EQ(openDevice("PRN", hf), ERROR_FILE_NOT_FOUND);
    EXPECT_FALSE(fs::exists("PRN"));
}

TEST_F(Spooler, OtherNamesAreFiles) {
    installLp("exit 9");
    // None of these is a printer: the number 4 is not among the devices, and an extension or a
    // folder in front makes an ordinary path. Had one gone to `lp` after all, its exit status 9
    // would make the close fail.
    for (std::string name : {"LPT4", "PRN.TXT", "sub/PRN"}) {
        fs::path path = dir / name;
        fs::create_directories(path.parent_path());
        HFILE hf = 0;
        ASSERT_EQ(openDevice(path.c_str(), hf), NO_ERROR) << name;
        EXPECT_EQ(DosClose(hf), NO_ERROR);
        EXPECT_TRUE(fs::is_regular_file(path)) << name;
    }
}

// memoleaf holds its shutdown signals back: `lp` must not inherit that, nor what is ignored here.
TEST_F(Spooler, TheSpoolerStartsWithDefaultSignals) {
    installLp(ReportSignals(dir / "signals"));
    HFILE hf = 0;
    {
        const HeldSignals held;
        // `lp` is started by the open, so the signals need to be held only here. The close waits
        // for it to end, and the report can then be read without polling.
        ASSERT_EQ(openDevice("PRN", hf), NO_ERROR);
    }
    EXPECT_EQ(DosClose(hf), NO_ERROR);
    EXPECT_EQ(readFile(dir / "signals"), DefaultSignals);
}

} // namespace
