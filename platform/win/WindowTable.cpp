// The table of window records and the lookups every API entry starts with.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/dos/CritSec.h"
#include "platform/dos/SemWait.h"
#include "platform/dos/ThreadRules.h"
#include "platform/win/WinPrivate.h"

namespace win {

// Never destroyed: the socket acceptor and the control server are detached threads that may make
// a window call while the process runs its exit handlers.
State& state() {
    static State* const s = std::make_unique<State>().release();
    return *s;
}

namespace {
thread_local ERRORID lastError = PMERR_OK;
#ifdef MEMOLEAF_THREAD_CHECKS
thread_local bool lockHeld = false;
#endif
} // namespace

#ifdef MEMOLEAF_THREAD_CHECKS
Lock::Lock(std::mutex& mutex) : std::unique_lock<std::mutex>(mutex) {
    lockHeld = true;
}

Lock::~Lock() {
    if (owns_lock()) lockHeld = false;
}

void Lock::lock() {
    std::unique_lock<std::mutex>::lock();
    lockHeld = true;
}

void Lock::unlock() {
    lockHeld = false;
    std::unique_lock<std::mutex>::unlock();
}

void requireLock() {
    if (!lockHeld) dos::threadRuleBroken("the window table was used without its lock");
}
#endif

void setError(ERRORID error) {
    lastError = error;
}

// Every API entry passes the critical-section gate before it takes the layer's lock.
void apiEntry() {
    DosCritSecGate();
}

Window* findQuiet(HWND hwnd) {
    requireLock();
    auto& windows = state().windows;
    auto it = windows.find(hwnd);
    return it == windows.end() ? nullptr : it->second.get();
}

Window* find(HWND hwnd) {
    Window* w = findQuiet(hwnd);
    if (!w) setError(PMERR_INVALID_HWND);
    return w;
}

MessageQueue* currentQueue() {
    requireLock();
    const auto me = std::this_thread::get_id();
    for (auto& [handle, q] : state().queues)
        if (q->thread == me) return q.get();
    return nullptr;
}

bool ownedByCaller(const Window& w) {
    return w.queue && w.queue->thread == std::this_thread::get_id();
}

HWND topLevelOf(HWND hwnd) {
    for (Window* w = findQuiet(hwnd); w; w = findQuiet(w->parent))
        if (w->parent == HWND_DESKTOP) return w->handle;
    return NULLHANDLE;
}

namespace {

// Thousands of notes are siblings on the desktop, and a sibling's place is asked for again and
// again while none moves: it is looked for where it stood last, and searched for only when the
// children have changed around it. The parent's count when w is not among them.
std::size_t placeAmongSiblings(const Window& w, const Window& parent) {
    const auto& siblings = parent.children;
    for (std::size_t at : {w.placeHint, w.placeHint + 1, w.placeHint - 1})
        if (at < siblings.size() && siblings[at] == w.handle) return w.placeHint = at;
    const auto it = std::find(siblings.begin(), siblings.end(), w.handle);
    const auto at = static_cast<std::size_t>(it - siblings.begin());
    if (it != siblings.end()) w.placeHint = at;
    return at;
}

} // namespace

HWND siblingOf(const Window& w, int step) {
    requireLock();
    const Window* p = findQuiet(w.parent);
    if (!p) return NULLHANDLE;
    const auto& siblings = p->children;
    const std::size_t at = placeAmongSiblings(w, *p);
    if (at == siblings.size()) return NULLHANDLE;
    const std::size_t index = at + static_cast<std::size_t>(step); // wraps past either end
    return index < siblings.size() ? siblings[index] : NULLHANDLE;
}

bool isFrame(const Window& w) {
    return w.cls && w.cls->name == WC_FRAME;
}

HWND frameOf(HWND hwnd) {
    for (Window* w = findQuiet(hwnd); w && w->handle > HWND_BOTTOM; w = findQuiet(w->parent))
        if (isFrame(*w)) return w->handle;
    return NULLHANDLE;
}

bool isVisibleTree(HWND hwnd) {
    for (Window* w = findQuiet(hwnd); w; w = findQuiet(w->parent)) {
        if (w->handle == HWND_DESKTOP) return true;
        if (w->handle == HWND_OBJECT || !(w->style & WS_VISIBLE)) return false;
    }
    return false;
}

void wakeQueue(MessageQueue& q) {
    q.wakeup.notify_all();
    if (q.sleeper) q.sleeper->interrupt();
    if (q.toolkit && state().backend) state().backend->wake();
}

void setOwner(Window& w, HWND owner) {
    requireLock();
    if (w.owner) {
        auto it = state().owned.find(w.owner);
        if (it != state().owned.end()) {
            std::erase(it->second, w.handle);
            if (it->second.empty()) state().owned.erase(it);
        }
    }
    w.owner = owner;
    if (owner) state().owned[owner].push_back(w.handle);
}

const std::vector<HWND>& ownedBy(HWND owner) {
    requireLock();
    static const std::vector<HWND> none;
    auto it = state().owned.find(owner);
    return it == state().owned.end() ? none : it->second;
}

void markDirty(HWND hwnd) {
    const HWND top = topLevelOf(hwnd);
    if (!top) return;
    Window* w = findQuiet(top);
    if (!w->queue || !w->queue->toolkit) return;
    // Every change to a note marks it: the flag spares the set a search each time.
    if (w->viewDirty) return;
    w->viewDirty = true;
    state().dirty.insert(top);
    wakeQueue(*w->queue);
}

void installDesktop() {
    requireLock();
    auto& windows = state().windows;
    for (HWND h : {HWND_DESKTOP, HWND_OBJECT}) {
        if (windows.count(h)) continue;
        auto w = std::make_unique<Window>();
        w->handle = h;
        w->style = h == HWND_DESKTOP ? WS_VISIBLE : 0;
        windows.emplace(h, std::move(w));
    }
}

} // namespace win

namespace {

// Installing the toolkit wrongly is a fault of the program: it must not go on half on screen.
[[noreturn]] void installFault(const char* what) {
    std::fprintf(stderr, "memoleaf: %s\n", what);
    std::abort();
}

} // namespace

void WinInstallBackend(Backend& backend) {
    win::Lock lock(win::state().lock);
    if (win::state().backend) installFault("a second toolkit backend was installed");
    if (!win::state().queues.empty()) installFault("the toolkit backend was installed after a message queue");
    win::state().backend = &backend;
}

Backend* WinQueryBackend() {
    return win::state().backend;
}

ERRORID WinGetLastError(HAB) {
    win::apiEntry();
    return std::exchange(win::lastError, PMERR_OK);
}

PCSZ WinQueryClassName(HWND hwnd) {
    win::WindowEntry w(hwnd);
    return w && w->cls ? w->cls->name.c_str() : nullptr;
}

void WinRefreshView(HWND hwnd) {
    win::EntryLock entry;
    if (!win::findQuiet(hwnd)) return;
    win::state().refreshes.insert(hwnd);
    win::markDirty(hwnd);
}
