// Window timers: one thread keeps the deadlines and posts WM_TIMER (mp1: the timer's id) to the
// window when one is due. A timer repeats until it is stopped or its window is gone; starting a
// running timer again restarts its period.
#include "platform/win/WinPrivate.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

class TimerThread {
public:
    ~TimerThread() {
        {
            std::lock_guard guard(lock_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    void start(HWND hwnd, ULONG id, ULONG period) {
        {
            std::lock_guard guard(lock_);
            const auto every = std::chrono::milliseconds(std::max<ULONG>(period, 1));
            timers_[{hwnd, id}] = {Clock::now() + every, every};
            if (!thread_.joinable()) thread_ = std::thread(&TimerThread::run, this);
        }
        wake_.notify_all();
    }

    bool stop(HWND hwnd, ULONG id) {
        std::lock_guard guard(lock_);
        return timers_.erase({hwnd, id}) > 0;
    }

private:
    struct Timer {
        Clock::time_point due;
        Clock::duration period;
    };
    using Key = std::pair<HWND, ULONG>;

    // Takes the due timers out of the table's schedule and returns them; the next deadline in next.
    std::vector<Key> due(Clock::time_point now, Clock::time_point& next) {
        std::vector<Key> keys;
        next = Clock::time_point::max();
        for (auto& [key, timer] : timers_) {
            if (timer.due <= now) {
                keys.push_back(key);
                timer.due = now + timer.period;
            }
            next = std::min(next, timer.due);
        }
        return keys;
    }

    void run() {
        std::unique_lock guard(lock_);
        while (!stopping_) {
            Clock::time_point next;
            const std::vector<Key> keys = due(Clock::now(), next);
            if (keys.empty()) {
                wake_.wait_until(guard, next);
                continue;
            }
            guard.unlock();
            for (const auto& [hwnd, id] : keys)
                if (!WinIsWindow(NULLHANDLE, hwnd) || !WinPostMsg(hwnd, WM_TIMER, MPFROMLONG(id), MPVOID))
                    stop(hwnd, id);
            guard.lock();
        }
    }

    std::mutex lock_;
    std::condition_variable wake_;
    std::map<Key, Timer> timers_;
    std::thread thread_;
    bool stopping_ = false;
};

TimerThread& timers() {
    static TimerThread instance;
    return instance;
}

} // namespace

ULONG WinStartTimer(HAB, HWND hwnd, ULONG id, ULONG timeout) {
    win::apiEntry();
    if (!hwnd || !WinIsWindow(NULLHANDLE, hwnd)) return 0;
    timers().start(hwnd, id, timeout);
    return id;
}

BOOL WinStopTimer(HAB, HWND hwnd, ULONG id) {
    win::apiEntry();
    return timers().stop(hwnd, id) ? TRUE : FALSE;
}
