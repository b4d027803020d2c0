// Profiles across process ends: a writer killed at a random moment, and a normal exit that
// never closed its profile.
#include "platform/prf/Prf.h"

#include "platform/prf/ProfileFormat.h"
#include "tests/prf/TestFiles.h"
#include "tests/prf/WriterValues.h"
#include "tests/support/CalledFrom.h"
#include "tests/support/ErrorLines.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <random>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Starts the writer with its standard output on a pipe and its standard error into errors;
// returns its pid.
pid_t startWriter(const char* mode, const fs::path& profile, int& output, const fs::path& errors) {
    // pipeEnds[0] is the read end, pipeEnds[1] the write end. The parent has to close its copy of
    // the write end, or a read would not see the end of the output when the writer dies.
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return -1;
    pid_t pid = ::fork();
    // In the child, both streams are redirected before exec replaces the program. If exec fails,
    // _exit leaves with 127 without running the test program's exit handlers or flushing its
    // copied buffers.
    if (pid == 0) {
        const int err = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        ::dup2(err, STDERR_FILENO);
        ::dup2(pipeEnds[1], STDOUT_FILENO);
        ::close(pipeEnds[0]);
        ::close(pipeEnds[1]);
        ::execl(PRF_TEST_WRITER, PRF_TEST_WRITER, mode, profile.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(pipeEnds[1]);
    // The caller owns this descriptor and closes it after waiting for the writer.
    output = pipeEnds[0];
    return pid;
}

// The writer said nothing on its standard error that reports an error or a warning.
void expectQuietWriter(const fs::path& errors,
                       const std::source_location where = std::source_location::current()) {
    const CalledFrom trace(where);
    for (const std::string& line : ErrorLines(prftest::readText(errors)))
        ADD_FAILURE() << "the writer reported: " << line;
}

// False on end of file, on an error, or when no byte arrives for 20 seconds; the time limit starts
// anew after a byte is read.
bool waitForLine(int fd) {
    pollfd wait{fd, POLLIN, 0};
    char c = 0;
    while (::poll(&wait, 1, 20000) == 1 && ::read(fd, &c, 1) == 1)
        if (c == '\n') return true;
    return false;
}

// The state after some number of writes: every key holds the last write to it before that point.
void expectConsistentPrefix(const prf::ProfileImage& image,
                            const std::source_location where = std::source_location::current()) {
    const CalledFrom trace(where);
    const prf::ProfileApp* churn = image.findApp("Churn");
    ASSERT_NE(churn, nullptr);
    std::uint32_t last = 0;
    for (const prf::ProfileKey& key : churn->keys)
        last = std::max(last, prftest::writerNumber(key.value));
    // The first close follows write 99 and the writer reports it before the kill, so a lower
    // number means that stored data was lost.
    ASSERT_GE(last, 99u) << "the first close was stored";
    EXPECT_EQ(churn->keys.size(), std::min<std::size_t>(last + 1, prftest::kWriterKeys));
    for (const prf::ProfileKey& key : churn->keys) {
        std::uint32_t index = static_cast<std::uint32_t>(std::stoul(key.name.substr(1)));
        // The latest write up to last that went to this key. With last = 250, K60 gives 250 - 190
        // % 200 = 60 and K20 gives 250 - 230 % 200 = 220.
        std::uint32_t expected = last - (last - index) % prftest::kWriterKeys;
        ASSERT_EQ(key.value, prftest::writerValue(expected))
            << key.name << " holds a write out of order or torn";
    }
}

TEST(ProfileProcess, WriterKilledMidwayLeavesAnEarlierConsistentState) {
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> delayMs(0, 300);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        // The error log has its own directory, so that the listing of dir at the end shows just
        // what the profile code left there.
        prftest::TempDir dir, logs;
        int output = -1;
        pid_t writer = startWriter("churn", dir / "MEMOLEAF.INI", output, logs / "errors");
        ASSERT_GT(writer, 0);
        bool started = waitForLine(output);
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs(random)));
        ::kill(writer, SIGKILL);
        int status = 0;
        ::waitpid(writer, &status, 0);
        ::close(output);
        // Checked after the kill and the wait, so a failed assertion leaves no writer running.
        ASSERT_TRUE(started);
        ASSERT_TRUE(WIFSIGNALED(status));
        expectQuietWriter(logs / "errors");

        prf::ParseResult parsed = prf::parseProfile(prftest::readBytes(dir / "MEMOLEAF.INI"));
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        expectConsistentPrefix(parsed.image);
        HINI hini = PrfOpenProfile(NULLHANDLE, (dir / "MEMOLEAF.INI").c_str());
        EXPECT_NE(hini, NULLHANDLE);
        PrfCloseProfile(hini);
        // A killed writer cannot remove its temporary file, so leftovers of that name are
        // accepted.
        for (const std::string& name : dir.names())
            EXPECT_TRUE(name == "MEMOLEAF.INI" || name.starts_with(".MEMOLEAF.INI.tmp-")) << name;
    }
}

TEST(ProfileProcess, NormalExitStoresWhatWasNotClosed) {
    prftest::TempDir dir, logs;
    int output = -1;
    pid_t writer = startWriter("exit", dir / "MEMOLEAF.INI", output, logs / "errors");
    ASSERT_GT(writer, 0);
    int status = 0;
    ::waitpid(writer, &status, 0);
    ::close(output);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    expectQuietWriter(logs / "errors");
    prf::ParseResult parsed = prf::parseProfile(prftest::readBytes(dir / "MEMOLEAF.INI"));
    ASSERT_TRUE(parsed.ok());
    const prf::ProfileKey* key = parsed.image.findKey("App", "Key");
    ASSERT_NE(key, nullptr);
    // The stored string includes its closing zero: 7 letters and the zero make 8 bytes.
    EXPECT_EQ(key->value, prftest::bytesOf(std::string_view("written\0", 8)));
}

} // namespace
