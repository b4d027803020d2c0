// Sending: on the owner thread a send is a call of the window's current procedure; to a window
// of another thread it is queued there, and the sender waits while serving the sends it receives.
#include "platform/win/WinPrivate.h"

namespace win {
namespace {

constexpr int kMaxRecursion = 256; // nested procedure calls on one thread before sends fail
thread_local int recursion = 0;

// Each caller releases the state lock before coming here, so the procedure may send messages or
// call the layer again. A null procedure gives 0 and sets no error.
MRESULT invoke(PFNWP proc, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (!proc) return 0;
    // The count is per thread and rises before the call: 256 nested calls run, and the next one
    // returns 0 with an error.
    if (recursion >= kMaxRecursion) {
        setError(PMERR_INVALID_PARAMETER);
        return 0;
    }
    ++recursion;
    const MRESULT result = proc(hwnd, msg, mp1, mp2);
    --recursion;
    return result;
}

// Entered with the state lock held; the wait releases it. A caller with a queue sleeps on that
// queue's own wakeup, so an incoming send wakes it as well as the reply, and two threads sending
// to each other both go on.
MRESULT sendToOtherThread(Lock& lock, MessageQueue& target, HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    MessageQueue* me = currentQueue();
    std::condition_variable privateWakeup;
    auto sm = std::make_shared<SentMessage>();
    *sm = SentMessage{hwnd, msg, mp1, mp2, 0, false, true, me ? &me->wakeup : &privateWakeup};
    target.sent.push_back(sm);
    wakeQueue(target);
    for (;;) {
        // Serving comes before the test of done because it drops the lock while procedures run,
        // and the reply may arrive then. From the test to the wait the lock stays held, so no
        // wake-up is lost.
        if (me) serveSentMessages(lock, *me);
        if (sm->done) return sm->result;
        sm->replyTo->wait(lock);
    }
}

} // namespace

MRESULT callProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Lock lock(state().lock);
    Window* w = find(hwnd);
    if (!w) return 0;
    if (!ownedByCaller(*w)) {
        setError(PMERR_WINDOW_NOT_OWNED);
        return 0;
    }
    const PFNWP proc = w->proc;
    lock.unlock();
    return invoke(proc, hwnd, msg, mp1, mp2);
}

// Does not wait for another thread: the message is queued with no one to reply to, and its result
// is dropped.
void notify(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Lock lock(state().lock);
    Window* w = findQuiet(hwnd);
    if (!w || !w->queue) return;
    if (ownedByCaller(*w)) {
        const PFNWP proc = w->proc;
        lock.unlock();
        invoke(proc, hwnd, msg, mp1, mp2);
        return;
    }
    auto sm = std::make_shared<SentMessage>();
    *sm = SentMessage{hwnd, msg, mp1, mp2, 0, false, false, nullptr};
    w->queue->sent.push_back(sm);
    wakeQueue(*w->queue);
}

void serveSentMessages(Lock& lock, MessageQueue& q) {
    while (!q.sent.empty()) {
        auto sm = q.sent.front();
        // Taken off before the procedure runs, since that may send and re-enter this loop, which
        // would serve the message twice.
        q.sent.pop_front();
        Window* w = findQuiet(sm->hwnd);
        const PFNWP proc = w ? w->proc : nullptr;
        lock.unlock();
        const MRESULT result = invoke(proc, sm->hwnd, sm->msg, sm->mp1, sm->mp2);
        lock.lock();
        sm->result = result;
        sm->done = true;
        if (sm->awaited) sm->replyTo->notify_all();
    }
}

// Releases senders still waiting on this queue; their result stays the 0 it was created with.
void failSentMessages(MessageQueue& q) {
    for (auto& sm : q.sent) {
        sm->done = true;
        if (sm->awaited) sm->replyTo->notify_all();
    }
    q.sent.clear();
}

} // namespace win

using namespace win;

MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    WindowEntry w(hwnd);
    if (!w) return 0;
    if (!w->queue) return 0;
    if (!ownedByCaller(*w)) return sendToOtherThread(w.lock(), *w->queue, hwnd, msg, mp1, mp2);
    const PFNWP proc = w->proc;
    w.lock().unlock();
    return invoke(proc, hwnd, msg, mp1, mp2);
}
