// Recording window procedures for message-sequence tests: every message a recorded window gets
// is logged, then passed on to the procedure it would have reached.
#pragma once

#include <algorithm>
#include <gtest/gtest.h>
#include <source_location>
#include <string>
#include <vector>

#include "platform/win/Win.h"

struct Logged {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1, mp2;
};

class MessageLog {
public:
    static MessageLog& instance() {
        static MessageLog log;
        return log;
    }
    void add(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
        if (filter_.empty() || std::find(filter_.begin(), filter_.end(), msg) != filter_.end())
            entries_.push_back({h, msg, mp1, mp2});
    }
    void clear() { entries_.clear(); }
    // Only these messages are kept (all when empty).
    void only(std::vector<ULONG> msgs) {
        filter_ = std::move(msgs);
        entries_.clear();
    }
    const std::vector<Logged>& entries() const { return entries_; }

private:
    std::vector<Logged> entries_;
    std::vector<ULONG> filter_;
};

// A class procedure that records and does default processing.
inline MRESULT recordingProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
    MessageLog::instance().add(h, msg, mp1, mp2);
    return WinDefWindowProc(h, msg, mp1, mp2);
}

// Compares the log with the expected {hwnd, msg, mp1, mp2} entries; on a mismatch prints the whole
// actual sequence, at the line of the caller.
inline void expectSequence(const std::vector<Logged>& expected, const char* context,
                           const std::source_location where = std::source_location::current()) {
    const auto& actual = MessageLog::instance().entries();
    bool same = actual.size() == expected.size();
    for (std::size_t i = 0; same && i < actual.size(); ++i)
        same = actual[i].hwnd == expected[i].hwnd && actual[i].msg == expected[i].msg &&
               actual[i].mp1 == expected[i].mp1 && actual[i].mp2 == expected[i].mp2;
    if (same) return;
    std::string dump;
    for (const auto& e : actual)
        dump += ::testing::PrintToString(std::vector<std::uintptr_t>{e.hwnd, e.msg, e.mp1, e.mp2}) + "\n";
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line()))
        << context << ": message sequence differs; actual:\n"
        << dump;
}

// Each test gets an anchor block and a queue on the test thread; the queue takes its windows along.
class WinTest : public ::testing::Test {
protected:
    void SetUp() override {
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 0);
        ASSERT_NE(hmq, NULLHANDLE);
        ASSERT_TRUE(WinRegisterClass(hab, "Recorded", recordingProc, CS_MOVENOTIFY, 4));
        MessageLog::instance().clear();
        MessageLog::instance().only({});
    }
    void TearDown() override {
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    }
    // Serves everything queued to this thread.
    void pump() {
        QMSG m;
        while (WinPeekMsg(hab, &m, NULLHANDLE, 0, 0, PM_REMOVE))
            WinDispatchMsg(hab, &m);
    }
    HWND recorded(HWND parent, ULONG id = 0, HWND owner = NULLHANDLE, ULONG style = 0) {
        return WinCreateWindow(parent, "Recorded", "", style, 0, 0, 100, 50, owner, HWND_TOP, id, nullptr,
                               nullptr);
    }

    HAB hab = NULLHANDLE;
    HMQ hmq = NULLHANDLE;
};
