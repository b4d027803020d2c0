// Private to the window core: the records it keeps and where each internal function lives.
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/win/Backend.h"
#include "platform/win/SwitchList.h"
#include "platform/win/Win.h"
#include "platform/win/WindowClass.h"

namespace dos {
class SemWait;
}

namespace win {

struct MessageQueue;

struct WindowClass {
    std::string name;
    PFNWP proc;         // the class procedure
    ULONG style;        // CS_*
    ULONG cbWindowData; // bytes of window words the program asked for
    bool system;        // a class of the layer
};

struct Rect {
    LONG x, y, cx, cy;
};

struct Window {
    HWND handle;
    const WindowClass* cls;
    PFNWP proc;                                    // current procedure: the class's or the latest subclass
    HWND parent;                                   // HWND_DESKTOP, HWND_OBJECT or a window
    HWND owner;                                    // NULLHANDLE when none
    std::vector<HWND> children;                    // z-order, topmost first
    ULONG id;                                      // QWS_ID, FID_* for frame controls
    ULONG style;                                   // WS_* in the high half, class styles in the low half
    LONG x, y;                                     // lower-left corner, PM coordinates relative to the parent
    LONG cx, cy;                                   // size, pels
    std::vector<std::uintptr_t> words;             // window words: each 4-byte slot widened to hold a pointer
    std::string text;                              // window text, UTF-8
    std::map<ULONG, std::vector<BYTE>> presParams; // the window's own values, bytes as set
    MessageQueue* queue;                           // the owner thread's queue; null for desktop and object
    std::unique_ptr<ClassData> classData;
    Rect restore{};                    // place and size before SWP_MAXIMIZE, parent coordinates
    bool destroying = false;           // WM_DESTROY has been sent
    bool invalid = false;              // WinInvalidateRect marked it; WinUpdateWindow sends it WM_PAINT
    bool viewDirty = false;            // a top-level window in State::dirty
    mutable std::size_t placeHint = 0; // where it last stood among its siblings; checked before use,
                                       // written by lookups, which hold the lock
    // Frames only.
    HWND lastFocus = NULLHANDLE;     // the window inside that had the focus last
    HACCEL accel = NULLHANDLE;       // the accelerator table (WinSetAccelTable)
    HACCEL loadedAccel = NULLHANDLE; // the table it loaded itself (FCF_ACCELTABLE), freed with it
    HPOINTER icon = NULLHANDLE;      // its FCF_ICON icon, freed with it
};

struct SentMessage {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1, mp2;
    MRESULT result = 0;
    bool done = false;
    bool awaited = false;             // a sender blocks on it; else a notification
    std::condition_variable* replyTo; // woken when done (sender's queue or a private one)
};

struct MessageQueue {
    HMQ handle;
    HAB hab;
    std::thread::id thread;
    bool toolkit;                                  // the toolkit runs its events on this thread
    std::deque<QMSG> posted;                       // FIFO
    std::deque<std::shared_ptr<SentMessage>> sent; // sends from other threads, FIFO
    std::condition_variable wakeup;                // waited on with State::lock held
    dos::SemWait* sleeper = nullptr;               // the owner's semaphore wait, woken with the queue
};

struct Accelerators {
    std::vector<ACCEL> entries;
};

struct State {
    std::mutex lock;
    std::unordered_map<HWND, std::unique_ptr<Window>> windows;
    std::unordered_map<HWND, std::vector<HWND>> owned; // the windows each window owns
    std::map<std::string, std::unique_ptr<WindowClass>> classes;
    std::unordered_map<HMQ, std::unique_ptr<MessageQueue>> queues;
    std::unordered_map<HACCEL, Accelerators> accelTables;
    // The switch list in the order of its entries, and where each frame's entry is in it.
    std::map<ULONG, SwitchEntry> switchList;
    std::unordered_map<HWND, ULONG> switchSlots;
    ULONG nextSwitchSlot = 0;
    std::set<HWND> dirty;     // views to bring in step, on the toolkit thread
    std::set<HWND> refreshes; // views to reload from the model
    HWND focus = NULLHANDLE;
    HWND active = NULLHANDLE; // top-level frame holding the focus
    bool focusDirty = false;  // the toolkit has not yet been told where the focus is
    Backend* backend = nullptr;
    LHANDLE nextLocalHandle = 0x100;
};

State& state();

#ifdef MEMOLEAF_THREAD_CHECKS
// The layer's lock held by one scope, which knows whether the calling thread holds it, so that
// the table can insist on it. A condition variable's wait releases it unseen, but the waiting
// thread runs nothing meanwhile.
class Lock : public std::unique_lock<std::mutex> {
public:
    explicit Lock(std::mutex& mutex);
    ~Lock();
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    void lock();
    void unlock();
};
void requireLock(); // ends the program unless the calling thread holds the layer's lock
#else
using Lock = std::unique_lock<std::mutex>;
inline void requireLock() {}
#endif

// ---- Handles.cpp
HWND allocateWindowHandle(); // with the lock held
// Whether the handle may name a window of another of the user's processes: no window here has
// it, and this process never gave it out (a window of its own that has gone names nothing
// anywhere, and asking the others about it would wait on each of them). Takes the lock.
bool foreignHandle(HWND hwnd);
LHANDLE allocateLocalHandle(); // with the lock held

// ---- WindowTable.cpp
void setError(ERRORID error); // the calling thread's WinGetLastError
void apiEntry();              // every API entry, before it takes the lock
// The rest with the lock held.
Window* find(HWND hwnd);      // null for dead handles; records PMERR_INVALID_HWND
Window* findQuiet(HWND hwnd); // null, no error
MessageQueue* currentQueue(); // the calling thread's queue, or null
bool ownedByCaller(const Window& w);
HWND topLevelOf(HWND hwnd); // the ancestor whose parent is the desktop; NULLHANDLE if none
HWND frameOf(HWND hwnd);    // nearest WC_FRAME ancestor or self; NULLHANDLE if none
bool isFrame(const Window& w);
// The sibling `step` places below (1) or above (-1) w in its parent's stacking; NULLHANDLE if none.
HWND siblingOf(const Window& w, int step);
bool isVisibleTree(HWND hwnd); // the window and all its ancestors up to the desktop are visible
void markDirty(HWND hwnd);     // its top-level tree needs a view sync
// Keeps State::owned in step when a window's owner changes (NULLHANDLE: none).
void setOwner(Window& w, HWND owner);
const std::vector<HWND>& ownedBy(HWND owner);
void wakeQueue(MessageQueue& q);
void installDesktop(); // HWND_DESKTOP and HWND_OBJECT records

// The start of every API entry that works on the model: the critical-section gate, then the
// layer's lock, held for the entry's life.
class EntryLock {
public:
    EntryLock() : lock_((apiEntry(), state().lock)) {}
    Lock& lock() { return lock_; }

private:
    Lock lock_;
};

// The start of an API entry on one window: the entry's lock, then the window. It stands for the
// window as a pointer does, null for a dead handle (with PMERR_INVALID_HWND recorded).
class WindowEntry : public EntryLock {
public:
    explicit WindowEntry(HWND hwnd) : window_(find(hwnd)) {}
    explicit operator bool() const { return window_ != nullptr; }
    Window& operator*() const { return *window_; }
    Window* operator->() const { return window_; }
    Window* get() const { return window_; }

private:
    Window* window_;
};

// ---- MessageQueue.cpp
void flushViews(); // toolkit thread, lock not held
// Queues a timer's WM_TIMER to its window; lock not held. False when the window is gone.
bool postTimerTick(HWND hwnd, ULONG id);

// ---- Timers.cpp
// Whether the window's timer runs. With the lock held: it takes the timers' own lock, after the
// layer's and never before.
bool timerRunning(HWND hwnd, ULONG id);
// ---- Send.cpp (lock not held)
MRESULT callProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Sends when the caller owns the window, else queues the message to the owner thread without
// waiting. For notifications of changes made from another thread.
void notify(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Serves every pending send to the caller's queue; the lock is held on entry and exit.
void serveSentMessages(Lock& lock, MessageQueue& q);
void failSentMessages(MessageQueue& q); // lock held: the queue goes away

// ---- SystemClasses.cpp
void registerSystemClasses();

// ---- Frame.cpp
void registerFrameClass();
void formatFrame(HWND frame); // lock not held
// Keeps a size asked for within the frame's own tracking sizes; lock held.
void keepFrameTrackSize(const Window& f, SWP& swp);
// The virtual screen, from the backend (headless: a fixed size); takes no lock.
Rect desktopRect();
void frameTitleChanged(HWND frame);

// ---- FrameControls.cpp
void registerFrameControlClasses();

// ---- Accelerators.cpp (lock not held)
// When the key matches the table of target's frame, posts the command and returns TRUE.
bool translateAccelerator(HWND target, MPARAM mp1, MPARAM mp2);

// ---- PresParams.cpp
// Adds the values of a PRESPARAMS buffer (null: none) to out; false when a record runs past its cb.
bool readPresParams(const void* presParams, std::map<ULONG, std::vector<BYTE>>& out);

// ---- Focus.cpp
void windowGoing(HWND hwnd); // lock held: clears focus and activation held inside hwnd's tree

// ---- SwitchList.cpp (lock held)
void addSwitchEntry(HWND frame, const std::string& title);
void updateSwitchEntry(HWND frame, const std::string& title);
void removeSwitchEntry(HWND frame);

// ---- SystemTexts.cpp
std::string systemText(ULONG id); // a SYSTXT_* text as last set

} // namespace win
