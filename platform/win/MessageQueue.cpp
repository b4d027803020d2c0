// Anchor blocks, message queues and the message loop: posting, retrieving and dispatching.
//
// Only an unfiltered get or peek runs the toolkit. Any toolkit event may run window procedures:
// input, activation (focus changes), geometry, close requests, even a view's first show. A
// filtered get or peek, or a semaphore wait that serves messages, would thus send messages the
// filter leaves out, in the middle of the caller's work. Their events stay in the toolkit's own
// queues, in order, until the message loop's next unfiltered call; the model's queue alone is
// filtered, and such calls wait on it (and on sends from other threads), not on the toolkit.
#include <algorithm>
#include <chrono>
#include <functional>
#include <unistd.h>

#include "platform/dos/Dos.h"
#include "platform/dos/SemWait.h"
#include "platform/win/RemoteWindows.h"
#include "platform/win/WinPrivate.h"

namespace win {
namespace {

thread_local HAB threadHab = NULLHANDLE;

bool isMainThread() {
    return gettid() == getpid();
}

ULONG now() {
    using namespace std::chrono;
    static const auto start = steady_clock::now();
    return static_cast<ULONG>(duration_cast<milliseconds>(steady_clock::now() - start).count());
}

bool inRange(ULONG msg, ULONG first, ULONG last) {
    return (first == 0 && last == 0) || (msg >= first && msg <= last);
}

bool filtered(HWND filter, ULONG first, ULONG last) {
    return filter || first || last;
}

bool matches(const QMSG& m, HWND filter, ULONG first, ULONG last) {
    if (filter && m.hwnd != filter) {
        Window* w = findQuiet(m.hwnd);
        bool inside = false;
        for (; w && !inside; w = findQuiet(w->parent))
            inside = w->parent == filter;
        if (!inside) return false;
    }
    return inRange(m.msg, first, last);
}

// Marks the WM_TIMER messages that a timer posted, in QMSG::reserved while they are queued.
constexpr ULONG kTimerTick = 0x54494B; // "TIK"

// A message for a window that has gone (WM_QUIT always counts), or a tick of a timer stopped
// since it was queued: a WM_TIMER never arrives after WinStopTimer.
bool stale(const QMSG& m) {
    if (m.hwnd && m.msg != WM_QUIT && !findQuiet(m.hwnd)) return true;
    return m.msg == WM_TIMER && m.reserved == kTimerTick && !timerRunning(m.hwnd, ULONGFROMMP(m.mp1));
}

void copyOut(const QMSG& queued, QMSG* out) {
    *out = queued;
    out->reserved = 0;
}

// Takes the first posted message that passes the filter; stale messages are dropped on the way.
bool takePosted(MessageQueue& q, QMSG* out, HWND filter, ULONG first, ULONG last, bool remove) {
    for (auto it = q.posted.begin(); it != q.posted.end();) {
        if (stale(*it)) {
            it = q.posted.erase(it);
            continue;
        }
        if (!matches(*it, filter, first, last)) {
            ++it;
            continue;
        }
        copyOut(*it, out);
        if (remove) q.posted.erase(it);
        return true;
    }
    return false;
}

void waitForWork(Lock& lock, MessageQueue& q, bool toolkit) {
    if (!toolkit) {
        q.wakeup.wait(lock);
        return;
    }
    lock.unlock();
    flushViews();
    state().backend->processEvents(true);
    lock.lock();
}

void pumpToolkit(Lock& lock, MessageQueue& q) {
    if (!q.toolkit) return;
    lock.unlock();
    flushViews();
    state().backend->processEvents(false);
    lock.lock();
}

// The caller's queue; only its own thread destroys it, so it stays while the caller waits.
MessageQueue* ownQueue() {
    Lock lock(state().lock);
    return currentQueue();
}

// Removes the first posted message in one of the ranges.
bool takeInRanges(MessageQueue& q, QMSG* out, const MSGRANGE* ranges, ULONG count) {
    for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
        const bool wanted = std::any_of(ranges, ranges + count, [&](const MSGRANGE& r) {
            return it->msg >= r.first && it->msg <= r.last && !stale(*it);
        });
        if (!wanted) continue;
        copyOut(*it, out);
        q.posted.erase(it);
        return true;
    }
    return false;
}

// Waits until `ready` (a request or test of the semaphore that does not wait) succeeds, or a
// message in the ranges is queued. `ready` runs without the layer's lock (it passes the critical
// section's gate). The queue's wake-ups reach the sleeper through q.sleeper, set under the lock
// right after the queue was looked at, so no post or send falls between the two; a release or
// post after the ticket was taken ends the sleep at once.
APIRET waitServing(dos::SemWait& wait, const std::function<bool()>& ready, const MSGRANGE* ranges,
                   ULONG count, QMSG* msg) {
    if (!wait.valid()) return ERROR_INVALID_HANDLE;
    if (!msg || (count && !ranges)) return ERROR_INVALID_PARAMETER;
    MessageQueue* q = ownQueue();
    if (!q) {
        setError(PMERR_NO_MSG_QUEUE);
        return ERROR_INVALID_PARAMETER;
    }
    for (;;) {
        const std::uint32_t ticket = wait.ticket();
        if (ready()) return NO_ERROR;
        Lock lock(state().lock);
        serveSentMessages(lock, *q);
        if (takeInRanges(*q, msg, ranges, count)) return ERROR_INTERRUPT;
        q->sleeper = &wait;
        lock.unlock();
        wait.sleep(ticket);
        lock.lock();
        q->sleeper = nullptr;
    }
}

bool post(MessageQueue& q, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, ULONG mark = 0) {
    q.posted.push_back(QMSG{hwnd, msg, mp1, mp2, now(), {0, 0}, mark});
    wakeQueue(q);
    return true;
}

void initializeProcess() {
    static std::once_flag once;
    std::call_once(once, [] {
        {
            Lock lock(state().lock);
            installDesktop();
        }
        registerSystemClasses();
    });
}

} // namespace

void flushViews() {
    Backend* backend = state().backend;
    std::set<HWND> dirty, refreshes;
    bool focusDirty;
    HWND focus;
    {
        Lock lock(state().lock);
        dirty.swap(state().dirty);
        for (HWND h : dirty)
            if (Window* w = findQuiet(h)) w->viewDirty = false;
        refreshes.swap(state().refreshes);
        focusDirty = std::exchange(state().focusDirty, false);
        focus = state().focus;
    }
    for (HWND h : dirty)
        backend->sync(h);
    for (HWND h : refreshes)
        backend->refresh(h);
    if (focusDirty) backend->focusChanged(focus);
}

bool postTimerTick(HWND hwnd, ULONG id) {
    apiEntry();
    Lock lock(state().lock);
    Window* w = findQuiet(hwnd);
    return w && w->queue && post(*w->queue, hwnd, WM_TIMER, MPFROMLONG(id), MPVOID, kTimerTick);
}

} // namespace win

using namespace win;

HAB WinInitialize(ULONG) {
    apiEntry();
    initializeProcess();
    if (!threadHab) {
        Lock lock(state().lock);
        threadHab = allocateLocalHandle();
    }
    return threadHab;
}

BOOL WinTerminate(HAB hab) {
    apiEntry();
    if (!hab || hab != threadHab) {
        setError(PMERR_INVALID_HAB);
        return FALSE;
    }
    threadHab = NULLHANDLE;
    return TRUE;
}

HMQ WinCreateMsgQueue(HAB hab, LONG) {
    apiEntry();
    if (!hab || hab != threadHab) {
        setError(PMERR_INVALID_HAB);
        return NULLHANDLE;
    }
    Lock lock(state().lock);
    if (currentQueue()) {
        setError(PMERR_QUEUE_ALREADY_EXISTS);
        return NULLHANDLE;
    }
    auto q = std::make_unique<MessageQueue>();
    q->handle = allocateLocalHandle();
    q->hab = hab;
    q->thread = std::this_thread::get_id();
    q->toolkit = state().backend && isMainThread();
    const HMQ handle = q->handle;
    const bool toolkit = q->toolkit;
    state().queues.emplace(handle, std::move(q));
    lock.unlock();
    if (toolkit) state().backend->attach();
    return handle;
}

BOOL WinDestroyMsgQueue(HMQ hmq) {
    apiEntry();
    std::vector<HWND> owned;
    {
        Lock lock(state().lock);
        MessageQueue* q = currentQueue();
        if (!q || q->handle != hmq) {
            setError(PMERR_NO_MSG_QUEUE);
            return FALSE;
        }
        for (auto& [h, w] : state().windows)
            if (w->queue == q && (w->parent == HWND_DESKTOP || w->parent == HWND_OBJECT)) owned.push_back(h);
    }
    for (HWND h : owned)
        WinDestroyWindow(h);
    Lock lock(state().lock);
    MessageQueue* q = currentQueue();
    failSentMessages(*q);
    std::erase_if(state().windows, [q](auto& entry) { return entry.second->queue == q; });
    const bool toolkit = q->toolkit;
    state().queues.erase(hmq);
    lock.unlock();
    if (toolkit) state().backend->detach();
    return TRUE;
}

BOOL WinGetMsg(HAB, QMSG* msg, HWND filter, ULONG first, ULONG last) {
    apiEntry();
    Lock lock(state().lock);
    MessageQueue* q = currentQueue();
    if (!q) {
        setError(PMERR_NO_MSG_QUEUE);
        return FALSE;
    }
    for (;;) {
        serveSentMessages(lock, *q);
        if (takePosted(*q, msg, filter, first, last, true)) {
            if (msg->msg != WM_CHAR) break;
            lock.unlock();
            const bool translated = translateAccelerator(msg->hwnd, msg->mp1, msg->mp2);
            lock.lock();
            if (!translated) break;
            continue;
        }
        waitForWork(lock, *q, q->toolkit && !filtered(filter, first, last));
    }
    return msg->msg != WM_QUIT;
}

BOOL WinPeekMsg(HAB, QMSG* msg, HWND filter, ULONG first, ULONG last, ULONG options) {
    apiEntry();
    Lock lock(state().lock);
    MessageQueue* q = currentQueue();
    if (!q) {
        setError(PMERR_NO_MSG_QUEUE);
        return FALSE;
    }
    serveSentMessages(lock, *q);
    if (!filtered(filter, first, last)) {
        pumpToolkit(lock, *q);
        serveSentMessages(lock, *q);
    }
    for (;;) {
        if (!takePosted(*q, msg, filter, first, last, options & PM_REMOVE)) return FALSE;
        if (msg->msg != WM_CHAR || !(options & PM_REMOVE)) return TRUE;
        lock.unlock();
        const bool translated = translateAccelerator(msg->hwnd, msg->mp1, msg->mp2);
        lock.lock();
        if (!translated) return TRUE;
    }
}

MRESULT WinDispatchMsg(HAB, const QMSG* msg) {
    apiEntry();
    if (!msg || !msg->hwnd) return 0;
    return callProc(msg->hwnd, msg->msg, msg->mp1, msg->mp2);
}

BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    apiEntry();
    if (hwnd && foreignHandle(hwnd)) return remote::postMsg(hwnd, msg, mp1, mp2); // another process's
    Lock lock(state().lock);
    if (!hwnd) {
        MessageQueue* q = currentQueue();
        if (!q) setError(PMERR_NO_MSG_QUEUE);
        return q && post(*q, hwnd, msg, mp1, mp2);
    }
    Window* w = find(hwnd);
    if (!w) return FALSE;
    if (!w->queue) {
        setError(PMERR_INVALID_HWND);
        return FALSE;
    }
    return post(*w->queue, hwnd, msg, mp1, mp2);
}

BOOL WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2) {
    EntryLock entry;
    auto it = state().queues.find(hmq);
    if (it == state().queues.end()) {
        setError(PMERR_NO_MSG_QUEUE);
        return FALSE;
    }
    return post(*it->second, NULLHANDLE, msg, mp1, mp2);
}

APIRET WinRequestMutexSemOrMsg(HAB, HMTX mutex, const MSGRANGE* ranges, ULONG count, QMSG* msg) {
    apiEntry();
    dos::SemWait wait(dos::SemKind::Mutex, mutex);
    return waitServing(
        wait, [mutex] { return DosRequestMutexSem(mutex, SEM_IMMEDIATE_RETURN) == NO_ERROR; }, ranges, count,
        msg);
}

APIRET WinWaitEventSemOrMsg(HAB, HEV event, const MSGRANGE* ranges, ULONG count, QMSG* msg) {
    apiEntry();
    dos::SemWait wait(dos::SemKind::Event, event);
    return waitServing(
        wait, [event] { return DosWaitEventSem(event, SEM_IMMEDIATE_RETURN) == NO_ERROR; }, ranges, count,
        msg);
}
