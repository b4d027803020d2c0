// Window timers: one thread keeps the deadlines and posts WM_TIMER (mp1: the timer's id) to the
// window when one is due. A timer repeats until it is stopped or its window is gone; starting a
// running timer again restarts its period. A tick queued before WinStopTimer is dropped when the
// queue comes to it.
#include "platform/win/WinPrivate.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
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

    // The thread sleeps until the earliest deadline it saw, never later than the earliest one now:
    // only a timer due before all others needs to wake it. A thousand notes each start one.
    void start(HWND hwnd, ULONG id, ULONG period) {
        bool sooner = false;
        {
            std::lock_guard guard(lock_);
            const auto every = std::chrono::milliseconds(std::max<ULONG>(period, 1));
            unschedule({hwnd, id});
            const Timer timer{Clock::now() + every, every};
            sooner = deadlines_.empty() || timer.due < deadlines_.begin()->first;
            schedule({hwnd, id}, timer);
            if (!thread_.joinable()) thread_ = std::thread(&TimerThread::run, this);
        }
        if (sooner) wake_.notify_all();
    }

    bool stop(HWND hwnd, ULONG id) {
        std::lock_guard guard(lock_);
        return unschedule({hwnd, id});
    }

    bool running(HWND hwnd, ULONG id) {
        std::lock_guard guard(lock_);
        return timers_.contains({hwnd, id});
    }

private:
    struct Timer {
        Clock::time_point due;
        Clock::duration period;
    };
    using Key = std::pair<HWND, ULONG>;

    void schedule(const Key& key, const Timer& timer) {
        timers_[key] = timer;
        deadlines_.emplace(timer.due, key);
    }

    bool unschedule(const Key& key) {
        auto it = timers_.find(key);
        if (it == timers_.end()) return false;
        deadlines_.erase({it->second.due, key});
        timers_.erase(it);
        return true;
    }

    // Takes the due timers out of the schedule, due again a period later, and returns them; the
    // next deadline in next. Only the due ones are looked at: a thousand notes each keep a timer.
    std::vector<Key> due(Clock::time_point now, Clock::time_point& next) {
        std::vector<Key> keys;
        while (!deadlines_.empty() && deadlines_.begin()->first <= now) {
            const Key key = deadlines_.begin()->second;
            keys.push_back(key);
            const Timer timer = timers_[key];
            unschedule(key);
            schedule(key, {now + timer.period, timer.period});
        }
        next = deadlines_.empty() ? Clock::time_point::max() : deadlines_.begin()->first;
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
                if (!win::postTimerTick(hwnd, id)) stop(hwnd, id);
            guard.lock();
        }
    }

    std::mutex lock_;
    std::condition_variable wake_;
    std::map<Key, Timer> timers_;
    std::set<std::pair<Clock::time_point, Key>> deadlines_;
    std::thread thread_;
    bool stopping_ = false;
};

TimerThread& timers() {
    static TimerThread instance;
    return instance;
}

} // namespace

bool win::timerRunning(HWND hwnd, ULONG id) {
    return timers().running(hwnd, id);
}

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
