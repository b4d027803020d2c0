/*
 * Checks that focus changes and posted messages reach a window from another process, and that they
 * fail for another user or a window that has gone. SetUp stores the window's handle in named
 * shared memory; runClient starts a client with that name and pumps this thread's queue until it
 * ends. What arrives passes through recordingProc into the global received, which the tests
 * compare with what the client sent.
 */
#include "platform/dos/Dos.h"
#include "platform/dos/UserObject.h"
#include "platform/win/Win.h"
#include "tests/support/PumpUntil.h"
#include "tests/support/RootOnly.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

struct Received {
    ULONG msg;
    MPARAM mp1, mp2;
};
std::vector<Received> received;

MRESULT recordingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // Other messages are left out, so that tests can compare the exact number and order of
    // entries.
    if (msg == WM_SETFOCUS || msg == WM_USER + 77) received.push_back({msg, mp1, mp2});
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class RemoteWindow : public testing::Test {
protected:
    void SetUp() override {
        hab_ = WinInitialize(0);
        hmq_ = WinCreateMsgQueue(hab_, 0);
        ASSERT_TRUE(WinRegisterClass(hab_, "RemoteTarget", recordingProc, 0, 0));
        window_ = WinCreateWindow(HWND_DESKTOP, "RemoteTarget", "", 0, 0, 0, 10, 10, NULLHANDLE, HWND_TOP, 1,
                                  nullptr, nullptr);
        ASSERT_NE(window_, NULLHANDLE);
        // The process id keeps test processes running at the same time from sharing a block.
        name_ = "\\SHAREMEM\\MEMOLEAF-REMOTE-TEST-" + std::to_string(getpid());
        ASSERT_EQ(DosAllocSharedMem(&block_, name_.c_str(), 64, PAG_READ | PAG_WRITE | PAG_COMMIT), NO_ERROR);
        // The client copies the handle from the start of the block, so it must be there before
        // runClient.
        std::memcpy(block_, &window_, sizeof window_);
        received.clear();
    }
    void TearDown() override {
        DosFreeMem(block_);
        WinDestroyWindow(window_);
        WinDestroyMsgQueue(hmq_);
        WinTerminate(hab_);
    }

    // Runs the client and serves this thread's queue until it has ended.
    int runClient(const std::vector<std::string>& extra = {}) {
        const std::string client = std::string(std::getenv("MEMOLEAF_CLIENT"));
        const pid_t pid = fork();
        if (pid == 0) {
            std::vector<char*> args{const_cast<char*>(client.c_str()), const_cast<char*>(name_.c_str())};
            for (const std::string& a : extra)
                args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execv(client.c_str(), args.data());
            // Reached only if execv fails. _exit skips the exit handlers inherited from the test
            // process, and 3 is a status the client itself does not return.
            _exit(3);
        }
        int status = 0;
        // Polls with WNOHANG because a blocking wait would stop this thread from serving its
        // window while the client's calls depend on it.
        if (!PumpUntil(
                hab_, [&] { return waitpid(pid, &status, WNOHANG) == pid; }, std::chrono::seconds(20))) {
            kill(pid, SIGKILL);
            // Collects the killed child, which would otherwise remain as a zombie.
            waitpid(pid, &status, 0);
            ADD_FAILURE() << "the client did not end";
            return -1;
        }
        // An end by signal becomes -1, which cannot be mistaken for an exit status.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    HAB hab_{};
    HMQ hmq_{};
    HWND window_{};
    std::string name_;
    PVOID block_ = nullptr;
};

TEST_F(RemoteWindow, ASecondProcessFocusesAndPostsToTheWindowNamedInSharedMemory) {
    ASSERT_EQ(runClient(), 0);
    // The client may end before its messages have been dispatched here, so pumping goes on until
    // both have arrived.
    EXPECT_TRUE(PumpUntil(hab_, [&] { return received.size() >= 2; }));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), window_);
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].msg, static_cast<ULONG>(WM_SETFOCUS));
    EXPECT_NE(SHORT1FROMMP(received[0].mp2), 0) << "the window is receiving the focus";
    EXPECT_EQ(received[1].msg, WM_USER + 77);
    EXPECT_EQ(LONGFROMMP(received[1].mp1), 1234);
    EXPECT_EQ(LONGFROMMP(received[1].mp2), -5);
}

TEST_F(RemoteWindow, AProcessOfAnotherUserReachesNothing) {
    REQUIRE_ROOT("to act as another user");
    // Status 1 means that both the focus call and the post failed, not just one of them.
    EXPECT_EQ(runClient({"65534"}), 1);
    EXPECT_FALSE(PumpUntil(
        hab_, [&] { return !received.empty(); }, std::chrono::milliseconds(200)));
    EXPECT_NE(WinQueryFocus(HWND_DESKTOP), window_);
}

TEST_F(RemoteWindow, AHandleNoProcessOwnsFailsEverywhere) {
    const HWND gone = window_;
    WinDestroyWindow(window_);
    // Cleared so that TearDown does not use the destroyed window's handle again.
    window_ = NULLHANDLE;
    EXPECT_FALSE(WinPostMsg(gone, WM_USER + 77, 0, 0));
    EXPECT_FALSE(WinSetFocus(HWND_DESKTOP, gone));
}

// An endpoint of the user's in the windows' directory that takes connections and never answers,
// as a stopped process's does.
class SilentPeer {
public:
    SilentPeer() {
        const std::vector<std::string> dirs = dos::userObjectDirectories();
        // With no directory, fd_ stays -1 and listening() reports false, which stops the test that
        // needs the peer.
        if (dirs.empty()) return;
        path_ = dirs.front() + "/windows/silent-" + std::to_string(getpid()) + ".sock";
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
        fd_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd_, 8) != 0) {
            close(fd_);
            fd_ = -1;
        }
    }
    ~SilentPeer() {
        if (fd_ >= 0) close(fd_);
        // Closing a Unix socket leaves its file in the directory, so it is removed separately.
        if (!path_.empty()) unlink(path_.c_str());
    }
    SilentPeer(const SilentPeer&) = delete;
    SilentPeer& operator=(const SilentPeer&) = delete;
    bool listening() const { return fd_ >= 0; }
    // Whether anyone connected since it began to listen.
    bool asked() const {
        // Readable on a listening socket means that a connection is waiting. The zero timeout
        // makes this a look without waiting, and since nothing accepts, the answer stays true once
        // someone has connected.
        pollfd p{fd_, POLLIN, 0};
        return poll(&p, 1, 0) > 0;
    }

private:
    std::string path_;
    int fd_ = -1;
};

// A window of this process that has gone names nothing anywhere: the user's other processes are
// not asked about it, and a stopped one among them does not hold up the caller.
TEST_F(RemoteWindow, AHandleOfThisProcessThatHasGoneIsNotAskedOfTheOthers) {
    SilentPeer silent;
    ASSERT_TRUE(silent.listening());
    const HWND gone = window_;
    WinDestroyWindow(window_);
    window_ = NULLHANDLE;
    EXPECT_FALSE(WinPostMsg(gone, WM_USER + 77, 0, 0));
    EXPECT_FALSE(WinSetFocus(HWND_DESKTOP, gone));
    // Must come before the post to the unknown handle, whose connection stays pending and would
    // make this check fail.
    EXPECT_FALSE(silent.asked());
    // A handle this process never gave out may be another's: that one is asked.
    EXPECT_FALSE(WinPostMsg(0xFFFFFFF0u, WM_USER + 77, 0, 0));
    EXPECT_TRUE(silent.asked());
}

} // namespace
