// Windows, classes, procedures, words, destruction, positions, focus and presentation parameters.
#include <algorithm>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

#include "MessageLog.h"
#include "platform/win/Win.h"

namespace {

// The object-framework pattern: one procedure for every class, the object in window word 0,
// bound at WM_CREATE from a "creating object" global.
struct Object {
    HWND boundTo = NULLHANDLE;
    // Starts as a non-null value, so the later check for nullptr passes only if WM_CREATE really
    // stored the word it read.
    PVOID wordAtCreate = reinterpret_cast<PVOID>(1);
    std::vector<ULONG> messages;
};
// Has to point to the object for the next window before that window is created, because commonProc
// dereferences it at WM_CREATE without a check.
Object* creating = nullptr;

// Finds the object of a window through word 0. At WM_CREATE the word is still null, so the object
// is taken from creating and stored there; later messages then find it without the global. Both
// windows can thus share one procedure and still keep separate message lists.
MRESULT commonProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
    auto* o = static_cast<Object*>(WinQueryWindowPtr(h, QWL_USER));
    if (!o && msg == WM_CREATE) {
        creating->wordAtCreate = WinQueryWindowPtr(h, QWL_USER);
        o = creating;
        WinSetWindowPtr(h, QWL_USER, o);
        o->boundTo = h;
    }
    // Messages that arrive while no object is bound get default processing and are not recorded.
    if (!o) return WinDefWindowProc(h, msg, mp1, mp2);
    o->messages.push_back(msg);
    return WinDefWindowProc(h, msg, mp1, mp2);
}

TEST_F(WinTest, BindsEachObjectAtCreateThroughWindowWordZero) {
    auto a = std::make_unique<Object>(), b = std::make_unique<Object>();
    HWND clients[2], frames[2];
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(WinRegisterClass(hab, "Framework", commonProc, CS_SIZEREDRAW, 4)); // repeated: accepted
        // Switched before each creation, since WM_CREATE arrives inside the call below. Setting it
        // afterwards would bind the client to the wrong object or to none.
        creating = i == 0 ? a.get() : b.get();
        ULONG flags = FCF_TITLEBAR;
        frames[i] = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "Framework", "t", 0, 0, 11000, &clients[i]);
        ASSERT_TRUE(frames[i]);
    }
    for (auto [o, client] : {std::pair{a.get(), clients[0]}, std::pair{b.get(), clients[1]}}) {
        EXPECT_EQ(o->boundTo, client);
        EXPECT_EQ(o->wordAtCreate, nullptr) << "words start at zero";
        ASSERT_FALSE(o->messages.empty());
        EXPECT_EQ(o->messages.front(), WM_CREATE) << "WM_CREATE is the first message, inside creation";
        EXPECT_EQ(WinQueryWindowPtr(client, QWL_USER), o) << "word 0 holds the whole pointer";
    }
    for (HWND f : frames)
        WinDestroyWindow(f); // while the objects still live: their clients get WM_DESTROY
}

TEST_F(WinTest, WindowWordsAndStyleBits) {
    HWND w = recorded(HWND_DESKTOP);
    EXPECT_EQ(WinQueryWindowULong(w, QWL_USER), 0u);
    EXPECT_TRUE(WinSetWindowULong(w, QWL_USER, 0xDEADBEEF));
    EXPECT_EQ(WinQueryWindowULong(w, QWL_USER), 0xDEADBEEFu);
    // Offset 4 starts just past the 4 extra bytes that SetUp registered for this class, so the
    // write has to be refused and an error left for the next line.
    EXPECT_FALSE(WinSetWindowULong(w, 4, 1)) << "the class registered only 4 bytes";
    EXPECT_EQ(WinGetLastError(hab), PMERR_INVALID_PARAMETER);
    // The third argument holds the new bits and the fourth the mask of bits to change. Data 0x40
    // under mask 0x40 sets the bit; data 0 under the same mask, below, clears it.
    EXPECT_TRUE(WinSetWindowBits(w, QWL_STYLE, 0x40, 0x40));
    EXPECT_EQ(WinQueryWindowULong(w, QWL_STYLE) & 0x40, 0x40u);
    EXPECT_TRUE(WinSetWindowBits(w, QWL_STYLE, 0, 0x40));
    EXPECT_EQ(WinQueryWindowULong(w, QWL_STYLE) & 0x40, 0u);
}

// One global is enough while the subclassed windows share a class procedure. It has to be set
// before swallowingSubclass gets a message that it passes on.
PFNWP oldProc = nullptr;
MRESULT swallowingSubclass(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // Answered here and not passed on, so recordingProc never logs it. The value 77 lets the
    // sender tell this answer from the default one.
    if (msg == WM_USER + 1) return 77;
    return oldProc(h, msg, mp1, mp2);
}

TEST_F(WinTest, SubclassingAffectsOneWindowAndReturnsTheClassProcedure) {
    HWND a = recorded(HWND_DESKTOP), b = recorded(HWND_DESKTOP);
    oldProc = WinSubclassWindow(a, swallowingSubclass);
    EXPECT_EQ(oldProc, &recordingProc);
    EXPECT_EQ(WinSubclassWindow(b, swallowingSubclass), oldProc) << "one saved value serves every window";
    // Puts the class procedure back on b, so that from here on only a is subclassed.
    WinSubclassWindow(b, oldProc);
    MessageLog::instance().clear();
    EXPECT_EQ(WinSendMsg(a, WM_USER + 1, 0, 0), 77u);
    WinSendMsg(a, WM_USER + 2, 0, 0);
    WinSendMsg(b, WM_USER + 1, 0, 0);
    // Three messages were sent but two are logged: a swallows WM_USER + 1 and passes on WM_USER +
    // 2, while b, no longer subclassed, logs its own WM_USER + 1.
    expectSequence({{a, WM_USER + 2, 0, 0}, {b, WM_USER + 1, 0, 0}}, "subclass");
}

TEST_F(WinTest, DestroySendsWmDestroyParentFirstAndLeavesDeadHandlesFailing) {
    HWND top = recorded(HWND_DESKTOP);
    HWND child = recorded(top), grandchild = recorded(child), second = recorded(top);
    HWND detached = recorded(top);
    // Once moved under HWND_OBJECT this window is no longer a descendant of top, so destroying top
    // must neither send it WM_DESTROY nor make its handle invalid.
    ASSERT_TRUE(WinSetParent(detached, HWND_OBJECT, FALSE));
    // Setting the filter also empties the log, which drops what the creations and the change of
    // parent left there.
    MessageLog::instance().only({WM_DESTROY});
    ASSERT_TRUE(WinDestroyWindow(top));
    // Children are linked topmost first: second was created last.
    expectSequence({{top, WM_DESTROY, 0, 0},
                    {second, WM_DESTROY, 0, 0},
                    {child, WM_DESTROY, 0, 0},
                    {grandchild, WM_DESTROY, 0, 0}},
                   "destroy");
    EXPECT_TRUE(WinIsWindow(hab, detached)) << "a control moved to HWND_OBJECT outlives its frame";

    // Reads and so clears any earlier error, so that the one checked below can come only from the
    // calls that follow.
    WinGetLastError(hab);
    // A send to a dead handle returns 0, which a live window may return as well; the last error is
    // what tells the two apart.
    EXPECT_EQ(WinSendMsg(child, WM_USER, 0, 0), 0u);
    EXPECT_TRUE(WinIsWindowEnabled(detached)) << "a successful call in between";
    EXPECT_EQ(WinGetLastError(hab), PMERR_INVALID_HWND);
    EXPECT_EQ(WinGetLastError(hab), PMERR_OK) << "reading clears it";
    EXPECT_FALSE(WinDestroyWindow(top)) << "harmless on a dead handle";
    EXPECT_FALSE(WinPostMsg(grandchild, WM_USER, 0, 0));

    const HWND fresh = recorded(HWND_DESKTOP);
    for (HWND dead : {top, child, grandchild, second})
        EXPECT_NE(fresh, dead) << "handles are not reused";
}

TEST_F(WinTest, PostedMessagesComeInOrderAndNeverReachDeadWindows) {
    HWND a = recorded(HWND_DESKTOP), b = recorded(HWND_DESKTOP);
    WinPostMsg(a, WM_USER + 1, 1, 0);
    WinPostMsg(b, WM_USER + 2, 2, 0);
    WinPostMsg(a, WM_USER + 3, 3, 0);
    // The message with mp1 = 2 is still queued for b at this point. It has to vanish with the
    // window, while those for a before and after it stay in order.
    WinDestroyWindow(b);
    // WinGetMsg returns FALSE for WM_QUIT, which ends the loop below. Being posted last, it comes
    // after both messages for a.
    WinPostMsg(a, WM_QUIT, 0, 0);
    // SetUp left the filter empty, so creation and destruction were logged too. Without this the
    // comparison below would also see those messages.
    MessageLog::instance().clear();
    QMSG m;
    while (WinGetMsg(hab, &m, NULLHANDLE, 0, 0))
        WinDispatchMsg(hab, &m);
    expectSequence({{a, WM_USER + 1, 1, 0}, {a, WM_USER + 3, 3, 0}}, "posted");
    EXPECT_EQ(m.msg, WM_QUIT);
    // SetUp has already created the queue of this thread, so a second one is refused.
    EXPECT_EQ(WinCreateMsgQueue(hab, 0), NULLHANDLE) << "one queue per thread";
}

TEST_F(WinTest, DefaultCloseEndsTheMessageLoop) {
    HWND w = recorded(HWND_DESKTOP);
    WinPostMsg(w, WM_CLOSE, 0, 0);
    QMSG m;
    int dispatched = 0;
    // The count is a stop for the case that WM_QUIT never comes: the loop gives up after ten
    // dispatched messages instead of running on.
    while (WinGetMsg(hab, &m, NULLHANDLE, 0, 0) && dispatched < 10)
        WinDispatchMsg(hab, &m), ++dispatched;
    EXPECT_EQ(m.msg, WM_QUIT);
    // The single dispatched message is WM_CLOSE. Default processing answers it with WM_QUIT, which
    // ends the loop without being dispatched.
    EXPECT_EQ(dispatched, 1);
}

TEST_F(WinTest, WindowPositionsInPmCoordinates) {
    HWND parent = recorded(HWND_DESKTOP);
    WinSetWindowPos(parent, NULLHANDLE, 10, 20, 300, 200, SWP_MOVE | SWP_SIZE);
    HWND w = recorded(parent);
    WinSetWindowPos(w, NULLHANDLE, 5, 6, 70, 80, SWP_MOVE | SWP_SIZE);
    // The cases build on each other, each starting from the rectangle the one before left. From 5,
    // 6, 70, 80 the first changes only the size, to 40 by 30; the second moves to -15, -25 and
    // ignores its size of 1 by 1; the third sets all four values. Reordering them, or adding one,
    // changes what the later ones and the raw layout check expect.
    struct Case {
        const char* name;
        LONG x, y, cx, cy;
        ULONG flags;
        LONG ex, ey, ecx, ecy;
    } cases[] = {
        {"size alone keeps the lower-left corner", 99, 99, 40, 30, SWP_SIZE, 5, 6, 40, 30},
        {"move alone keeps the size", -15, -25, 1, 1, SWP_MOVE, -15, -25, 40, 30},
        {"insert-behind is ignored without SWP_ZORDER", 1, 2, 3, 4, SWP_MOVE | SWP_SIZE, 1, 2, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set again in each pass so that the log holds only the WM_SIZE of this case.
        MessageLog::instance().only({WM_SIZE});
        MessageLog::instance().clear();
        SWP before{};
        WinQueryWindowPos(w, &before);
        // HWND_BOTTOM is passed in each case although none sets SWP_ZORDER, so it must have no
        // effect.
        ASSERT_TRUE(WinSetWindowPos(w, HWND_BOTTOM, c.x, c.y, c.cx, c.cy, c.flags));
        SWP swp{};
        ASSERT_TRUE(WinQueryWindowPos(w, &swp));
        EXPECT_EQ(swp.x, c.ex);
        EXPECT_EQ(swp.y, c.ey);
        EXPECT_EQ(swp.cx, c.ecx);
        EXPECT_EQ(swp.cy, c.ecy);
        EXPECT_EQ(swp.hwnd, w);
        // WM_SIZE carries the old size in mp1 and the new one in mp2: 70 by 80 and 40 by 30 in the
        // first case. The second case keeps the size, so the log is not compared for it.
        if (before.cx != swp.cx || before.cy != swp.cy)
            expectSequence({{w, WM_SIZE, MPFROM2SHORT(before.cx, before.cy), MPFROM2SHORT(swp.cx, swp.cy)}},
                           c.name);
    }
    // The record's raw layout, as profiles store it: cy before cx, y before x.
    SWP swp{};
    WinQueryWindowPos(w, &swp);
    // The last case left x, y, cx, cy at 1, 2, 3, 4. Four different values make a swapped pair of
    // fields show up: elements 1 to 4 have to read 4, 3, 2, 1.
    LONG raw[9];
    std::memcpy(raw, &swp, sizeof raw);
    EXPECT_EQ(raw[1], 4);
    EXPECT_EQ(raw[2], 3);
    EXPECT_EQ(raw[3], 2);
    EXPECT_EQ(raw[4], 1);

    SWP desk{};
    ASSERT_TRUE(WinQueryWindowPos(HWND_DESKTOP, &desk));
    EXPECT_GT(desk.cx, 0);
    EXPECT_GT(desk.cy, 0);
}

// Every window's neighbours, as each sees them, follow the stacking through restacks, creations
// and destructions; each is asked before and after every change.
TEST_F(WinTest, NeighboursFollowTheStackingAsItChanges) {
    HWND parent = recorded(HWND_DESKTOP, 0, NULLHANDLE, WS_VISIBLE);
    // A model of the stacking kept beside the real one. Each step changes both, and expectOrder
    // then compares them.
    std::vector<HWND> order; // topmost first, as it should be
    for (ULONG id = 1; id <= 6; ++id)
        order.insert(order.begin(), recorded(parent, id));
    // Checks the same order in three ways: the parent's top and bottom child, the window each one
    // reports being behind, and the previous and next neighbour of each. A failed ASSERT leaves
    // only this lambda, so the test goes on with the next step.
    const auto expectOrder = [&](const char* step) {
        SCOPED_TRACE(step);
        ASSERT_EQ(WinQueryWindow(parent, QW_TOP), order.front());
        ASSERT_EQ(WinQueryWindow(parent, QW_BOTTOM), order.back());
        for (std::size_t i = 0; i < order.size(); ++i) {
            SWP swp{};
            ASSERT_TRUE(WinQueryWindowPos(order[i], &swp));
            // The topmost window has no sibling above it and reports HWND_TOP here, whereas
            // QW_PREV reports NULLHANDLE for the same window.
            EXPECT_EQ(swp.hwndInsertBehind, i == 0 ? HWND_TOP : order[i - 1]) << i;
            EXPECT_EQ(WinQueryWindow(order[i], QW_PREV), i == 0 ? NULLHANDLE : order[i - 1]) << i;
            EXPECT_EQ(WinQueryWindow(order[i], QW_NEXT), i + 1 < order.size() ? order[i + 1] : NULLHANDLE)
                << i;
        }
    };
    // Applies one restack to the windows and to the model. The window is erased from the model
    // before the place of behind is looked up, because erasing moves the elements after it. A
    // behind that is a window has to be in order and differ from w.
    const auto restack = [&](HWND w, HWND behind) {
        WinSetWindowPos(w, behind, 0, 0, 0, 0, SWP_ZORDER);
        std::erase(order, w);
        if (behind == HWND_TOP)
            order.insert(order.begin(), w);
        else if (behind == HWND_BOTTOM)
            order.push_back(w);
        else
            order.insert(std::find(order.begin(), order.end(), behind) + 1, w);
    };
    expectOrder("as created");
    // The handle is passed by value, so it stays valid while restack erases its element. The ids
    // now read 1 6 5 4 3 2.
    restack(order.back(), HWND_TOP);
    expectOrder("bottom one raised");
    // Brings the order back to 6 5 4 3 2 1.
    restack(order.front(), HWND_BOTTOM);
    expectOrder("top one lowered");
    // Moves id 5 behind id 2, giving 6 4 3 2 5 1. This is a move down past several siblings, so
    // links in the middle of the list change as well as those at its ends.
    restack(order[1], order[4]);
    expectOrder("second put behind the fifth");
    // Destroys id 3, leaving 6 4 2 5 1. The handle has to be used before the next line erases it
    // from the model.
    WinDestroyWindow(order[2]);
    order.erase(order.begin() + 2);
    expectOrder("third destroyed");
    // The order ends as 7 6 4 2 5 1, which shows that a new window still goes on top after all the
    // changes.
    order.insert(order.begin(), recorded(parent, 7));
    expectOrder("one more created on top");
}

TEST_F(WinTest, ZOrderMaximiseRestoreAndVisibility) {
    HWND parent = recorded(HWND_DESKTOP, 0, NULLHANDLE, WS_VISIBLE);
    HWND a = recorded(parent, 1), b = recorded(parent, 2);
    EXPECT_EQ(WinQueryWindow(parent, QW_TOP), b);
    WinSetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
    EXPECT_EQ(WinQueryWindow(parent, QW_TOP), a);
    WinSetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_ZORDER);
    EXPECT_EQ(WinQueryWindow(parent, QW_BOTTOM), a);
    // The lookup by id has to find b whatever the stacking; both children have just been restacked
    // around it.
    EXPECT_EQ(WinWindowFromID(parent, 2), b);

    // Sets the rectangle that SWP_RESTORE has to bring back below. The zeros passed with
    // SWP_MAXIMIZE and SWP_RESTORE are not taken as a position or size.
    WinSetWindowPos(parent, NULLHANDLE, 30, 40, 200, 100, SWP_MOVE | SWP_SIZE);
    WinSetWindowPos(parent, NULLHANDLE, 0, 0, 0, 0, SWP_MAXIMIZE);
    SWP swp{}, desk{};
    WinQueryWindowPos(parent, &swp);
    WinQueryWindowPos(HWND_DESKTOP, &desk);
    EXPECT_EQ(swp.cx, desk.cx);
    EXPECT_EQ(swp.cy, desk.cy);
    EXPECT_TRUE(swp.fl & SWP_MAXIMIZE);
    WinSetWindowPos(parent, NULLHANDLE, 0, 0, 0, 0, SWP_RESTORE);
    WinQueryWindowPos(parent, &swp);
    EXPECT_EQ((std::vector<LONG>{swp.x, swp.y, swp.cx, swp.cy}), (std::vector<LONG>{30, 40, 200, 100}));

    HWND child = recorded(parent, 3, NULLHANDLE, WS_VISIBLE);
    EXPECT_TRUE(WinIsWindowVisible(child));
    // Only the parent is hidden; the child is not touched. That is why it counts as visible again
    // below without being shown itself.
    WinShowWindow(parent, FALSE);
    EXPECT_FALSE(WinIsWindowVisible(child)) << "hiding hides the whole tree";
    WinShowWindow(parent, TRUE);
    EXPECT_TRUE(WinIsWindowVisible(child));
}

TEST_F(WinTest, PresentationParametersRoundTripAndInherit) {
    ULONG flags = FCF_TITLEBAR;
    HWND client;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "Recorded", "t", 0, 0, 0, &client);
    // Like the note's edit control: a child of the frame, owned by the client.
    HWND edit = recorded(frame, 100, client);
    // Also empties the log, so the messages of creating the windows don't count.
    MessageLog::instance().only({WM_PRESPARAMCHANGED});
    const char font[] = "8.Helv";
    // sizeof includes the closing NUL, so 7 bytes are stored, and the query below has to return 7
    // as well.
    ASSERT_TRUE(WinSetPresParam(client, PP_FONTNAMESIZE, sizeof font, font));
    expectSequence(
        {{client, WM_PRESPARAMCHANGED, PP_FONTNAMESIZE, 0}, {edit, WM_PRESPARAMCHANGED, PP_FONTNAMESIZE, 0}},
        "the owner's change reaches the window inheriting from it");

    char buf[255] = {};
    ULONG found = 0;
    EXPECT_EQ(WinQueryPresParam(edit, PP_FONTNAMESIZE, 0, &found, sizeof buf, buf, 0), sizeof font);
    EXPECT_STREQ(buf, "8.Helv");
    EXPECT_EQ(found, PP_FONTNAMESIZE);
    // The font reaches edit only by inheritance, so a query limited to its own parameters finds
    // nothing.
    EXPECT_EQ(WinQueryPresParam(edit, PP_FONTNAMESIZE, 0, nullptr, sizeof buf, buf, QPF_NOINHERIT), 0u);

    const BYTE bgr[3] = {0x10, 0x20, 0x30};
    WinSetPresParam(frame, PP_BACKGROUNDCOLOR, 3, bgr);
    BYTE got[3] = {};
    // Two ids are asked for at once. No foreground colour is set at this point, so the second id
    // answers, and found tells which one it was. The search goes from edit to its owner, the
    // client, and from there to the frame.
    EXPECT_EQ(WinQueryPresParam(edit, PP_FOREGROUNDCOLOR, PP_BACKGROUNDCOLOR, &found, 3, got, 0), 3u)
        << "inherited from the client's parent, the frame";
    EXPECT_EQ(found, PP_BACKGROUNDCOLOR);
    EXPECT_EQ(std::memcmp(got, bgr, 3), 0);

    WinSetPresParam(edit, PP_FONTNAMESIZE, 10, "12.Courier"); // without its NUL: kept as given
    // The result is 10, the length given, so no NUL was added. QPF_NOINHERIT makes sure this is
    // the font of edit itself and not the client's.
    EXPECT_EQ(WinQueryPresParam(edit, PP_FONTNAMESIZE, 0, nullptr, sizeof buf, buf, QPF_NOINHERIT), 10u);
    WinSetPresParam(edit, PP_FONTNAMESIZE, 0, nullptr);
    EXPECT_EQ(WinQueryPresParam(edit, PP_FONTNAMESIZE, 0, nullptr, sizeof buf, buf, QPF_NOINHERIT), 0u)
        << "a zero-length font leaves no font of its own";
    // After this neither edit, the client nor the frame has a font, so the inheriting query below
    // has nothing left to find.
    WinRemovePresParam(client, PP_FONTNAMESIZE);
    EXPECT_EQ(WinQueryPresParam(edit, PP_FONTNAMESIZE, 0, nullptr, sizeof buf, buf, 0), 0u);

    // Without an owner the edit control inherits from its parent; given one again, from that.
    WinSetOwner(edit, NULLHANDLE);
    // Clears only the entries; the filter for WM_PRESPARAMCHANGED stays in force.
    MessageLog::instance().clear();
    WinSetPresParam(frame, PP_FONTNAMESIZE, sizeof font, font);
    WinSetPresParam(client, PP_FOREGROUNDCOLOR, 3, bgr);
    // The client has had no font of its own since the removal above, so it inherits from the frame
    // and is told too. The frame's own message is missing from the list because its procedure
    // doesn't record.
    expectSequence({{client, WM_PRESPARAMCHANGED, PP_FONTNAMESIZE, 0},
                    {edit, WM_PRESPARAMCHANGED, PP_FONTNAMESIZE, 0},
                    {client, WM_PRESPARAMCHANGED, PP_FOREGROUNDCOLOR, 0}},
                   "the parent's change reaches it, the former owner's does not");
    WinSetOwner(edit, client);
    MessageLog::instance().clear();
    WinSetPresParam(client, PP_FOREGROUNDCOLOR, 3, bgr);
    // The same change that passed edit by a moment ago now reaches it, since the client is its
    // owner again.
    expectSequence({{client, WM_PRESPARAMCHANGED, PP_FOREGROUNDCOLOR, 0},
                    {edit, WM_PRESPARAMCHANGED, PP_FOREGROUNDCOLOR, 0}},
                   "owned again");
}

// What a window saw of its own presentation parameters while it was being created.
std::string fontAtCreate, colourAtCreate;
// Runs during creation and copies the window's own font and background colour into the two
// globals. QPF_NOINHERIT keeps values from a parent or owner out of the result.
MRESULT queryAtCreate(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CREATE) {
        char buf[255];
        const ULONG n = WinQueryPresParam(h, PP_FONTNAMESIZE, 0, nullptr, sizeof buf, buf, QPF_NOINHERIT);
        // Assigned with its length, so a NUL inside the value is kept. A missing parameter gives
        // length 0 and an empty string, which differs from the "unset" put there by the test.
        fontAtCreate.assign(buf, n);
        const ULONG m = WinQueryPresParam(h, PP_BACKGROUNDCOLOR, 0, nullptr, sizeof buf, buf, QPF_NOINHERIT);
        colourAtCreate.assign(buf, m);
    }
    return WinDefWindowProc(h, msg, mp1, mp2);
}

// A PRESPARAMS buffer: the total, then each record's id, length and bytes, packed. The total
// differs from the bytes of the records by skew; a positive skew adds that many zero bytes.
std::vector<BYTE> presParams(const std::vector<std::pair<ULONG, std::string>>& values, LONG skew = 0) {
    // Leaves room for the total, which is known only once the records are in and is copied over
    // these bytes at the end.
    std::vector<BYTE> out(sizeof(ULONG));
    const auto put = [&out](const void* p, size_t n) {
        const auto* b = static_cast<const BYTE*>(p);
        out.insert(out.end(), b, b + n);
    };
    for (const auto& [id, value] : values) {
        const auto cb = static_cast<ULONG>(value.size());
        put(&id, sizeof id);
        put(&cb, sizeof cb);
        put(value.data(), value.size());
    }
    // The total doesn't count its own field. A 7-byte font makes one record of 4 + 4 + 7 = 15
    // bytes; a skew of -1 announces 14, so the record seems to run past the end although its bytes
    // are all there.
    const auto total = static_cast<ULONG>(static_cast<LONG>(out.size() - sizeof(ULONG)) + skew);
    std::memcpy(out.data(), &total, sizeof total);
    // The added bytes keep the announced length inside the buffer, so code that trusts the total
    // doesn't read beyond it.
    if (skew > 0) out.resize(out.size() + static_cast<size_t>(skew));
    return out;
}

TEST_F(WinTest, PresentationParametersGivenAtCreationAreTheWindowsOwnFromWmCreate) {
    ASSERT_TRUE(WinRegisterClass(hab, "QueryAtCreate", queryAtCreate, 0, 4));
    // The explicit length makes the closing NUL part of the font string, which has to come back as
    // the same 7 bytes.
    const std::string font("8.Helv\0", 7), colour("\x10\x20\x30", 3);
    // The font's odd length leaves the colour's record unaligned.
    std::vector<BYTE> pp = presParams({{PP_FONTNAMESIZE, font}, {PP_BACKGROUNDCOLOR, colour}});
    const HWND w = WinCreateWindow(HWND_DESKTOP, "QueryAtCreate", "", 0, 0, 0, 100, 50, NULLHANDLE, HWND_TOP,
                                   1, nullptr, pp.data());
    ASSERT_NE(w, NULLHANDLE);
    EXPECT_EQ(fontAtCreate, font);
    EXPECT_EQ(colourAtCreate, colour);
    char buf[255];
    // Created without parameters of its own, so the font it reports can come only from its parent.
    HWND child = recorded(w);
    EXPECT_EQ(WinQueryPresParam(child, PP_FONTNAMESIZE, 0, nullptr, sizeof buf, buf, 0), 7u)
        << "a child inherits them like any other";

    struct Case {
        const char* name;
        // Without a skew the total matches the records. In the last case a skew of 5 announces
        // five bytes where a record's id and length alone need eight, so there is no whole head to
        // read.
        const std::vector<BYTE> buffer;
        bool created;
        std::string font; // what WM_CREATE saw
    } cases[] = {
        {"no records", presParams({}), true, ""},
        {"a later record of the same id wins",
         presParams({{PP_FONTNAMESIZE, font}, {PP_FONTNAMESIZE, "9.Tms"}}), true, "9.Tms"},
        {"an empty value is no value", presParams({{PP_FONTNAMESIZE, ""}}), true, ""},
        {"a record running past the total", presParams({{PP_FONTNAMESIZE, font}}, -1), false, "unset"},
        {"a total too small for a record's head", presParams({}, 5), false, "unset"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A marker that WM_CREATE would overwrite, even with an empty font. If it is still there
        // after the call, the window never got that message.
        fontAtCreate = "unset";
        // The case is const, so a writable copy is made for the creation call.
        std::vector<BYTE> buffer = c.buffer;
        const HWND h = WinCreateWindow(HWND_DESKTOP, "QueryAtCreate", "", 0, 0, 0, 10, 10, NULLHANDLE,
                                       HWND_TOP, 2, nullptr, buffer.data());
        EXPECT_EQ(h != NULLHANDLE, c.created);
        EXPECT_EQ(fontAtCreate, c.font) << "a refused window never gets WM_CREATE";
        if (!c.created) {
            EXPECT_EQ(WinGetLastError(hab), PMERR_INVALID_PARAMETER);
        }
    }
}

// Set from frameA and used for frameB too, which works because both are standard frames with the
// same procedure. It has to be set before a subclassed frame gets a message.
PFNWP frameProcs = nullptr;
// Standard frames don't use recordingProc, so this subclass logs their messages and then leaves
// the work to the frame procedure.
MRESULT recordingFrame(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
    MessageLog::instance().add(h, msg, mp1, mp2);
    return frameProcs(h, msg, mp1, mp2);
}

TEST_F(WinTest, FocusChangeOrderAndFlags) {
    ULONG flags = FCF_TITLEBAR;
    HWND clientA, clientB;
    HWND frameA = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "Recorded", "A", 0, 0, 0, &clientA);
    HWND frameB = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "Recorded", "B", 0, 0, 0, &clientB);
    frameProcs = WinSubclassWindow(frameA, recordingFrame);
    WinSubclassWindow(frameB, recordingFrame);
    HWND edit = recorded(frameA, 100, clientA); // child of the hidden frame, owned by its client

    // Gives frameA a focus window to remember; the return to frameA further down depends on it.
    ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, edit));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), edit) << "a window of an invisible frame holds the focus";
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), frameA);

    // Set after the first focus change, so the log below holds only the move from edit to the
    // other frame.
    MessageLog::instance().only({WM_FOCUSCHANGE, WM_SETFOCUS, WM_ACTIVATE});
    MessageLog::instance().clear();
    ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, frameB));
    // The low word of mp2 says whether the focus is gained, the high word holds the flags, none
    // here. In both directions mp1 names the other window: clientB for the side losing the focus,
    // edit for the side gaining it.
    const MPARAM losing = MPFROM2SHORT(FALSE, 0), gaining = MPFROM2SHORT(TRUE, 0);
    // The losing side is finished first: WM_FOCUSCHANGE travels up from edit, then come
    // WM_SETFOCUS and the deactivation. Activation of frameB precedes the messages of its client.
    // The focus was asked for frameB, yet the messages name clientB, the window that ends up with
    // it.
    expectSequence(
        {
            {edit, WM_FOCUSCHANGE, clientB, losing},
            {clientA, WM_FOCUSCHANGE, clientB, losing}, // passed to the owner
            {frameA, WM_FOCUSCHANGE, clientB, losing},  // and on to the client's parent
            {edit, WM_SETFOCUS, clientB, FALSE},
            {frameA, WM_ACTIVATE, FALSE, frameA},
            {frameB, WM_ACTIVATE, TRUE, frameB},
            {clientB, WM_FOCUSCHANGE, edit, gaining},
            {frameB, WM_FOCUSCHANGE, edit, gaining},
            {clientB, WM_SETFOCUS, edit, TRUE},
        },
        "focus to another frame reaches its client");
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), clientB);

    WinSetFocus(HWND_DESKTOP, frameA);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), edit) << "a frame gives the focus back to where it was";
    EXPECT_FALSE(WinSetFocus(HWND_DESKTOP, NULLHANDLE));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), edit) << "a null target changes nothing";
    // edit is a child of this frame and goes with it while holding the focus, so the focus becomes
    // null rather than naming a dead window.
    WinDestroyWindow(frameA);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), NULLHANDLE);
}

} // namespace

TEST_F(WinTest, AnInvalidatedWindowIsPaintedOnceWhenUpdatedParentFirst) {
    const HWND parent = recorded(HWND_DESKTOP, 0, NULLHANDLE, WS_VISIBLE);
    const HWND child = recorded(parent, 1, NULLHANDLE, WS_VISIBLE);
    // Created without WS_VISIBLE, so it has to be left out when the tree is painted.
    const HWND hidden = recorded(parent, 2);
    MessageLog::instance().only({WM_PAINT});

    EXPECT_TRUE(WinUpdateWindow(parent));
    expectSequence({}, "nothing is invalid yet");

    // FALSE leaves the children valid, so only the parent is painted by the update below.
    EXPECT_TRUE(WinInvalidateRect(parent, nullptr, FALSE));
    EXPECT_TRUE(WinUpdateWindow(parent));
    expectSequence({{parent, WM_PAINT, 0, 0}}, "without its children");

    MessageLog::instance().clear();
    EXPECT_TRUE(WinInvalidateRect(parent, nullptr, TRUE));
    EXPECT_TRUE(WinUpdateWindow(parent));
    // The second call must add nothing: recordingProc passes WM_PAINT to default processing, which
    // makes the window valid again.
    EXPECT_TRUE(WinUpdateWindow(parent));
    expectSequence({{parent, WM_PAINT, 0, 0}, {child, WM_PAINT, 0, 0}},
                   "the tree once, parent first; the hidden child is not painted");

    MessageLog::instance().clear();
    // This window got no WM_PAINT with the rest of the tree. Once it is shown, a single update has
    // to deliver it.
    EXPECT_TRUE(WinShowWindow(hidden, TRUE));
    EXPECT_TRUE(WinUpdateWindow(hidden));
    expectSequence({{hidden, WM_PAINT, 0, 0}}, "invalid until it could be painted");

    WinDestroyWindow(parent);
    // The handle is dead after the destruction, so both calls have to report failure.
    EXPECT_FALSE(WinInvalidateRect(parent, nullptr, TRUE));
    EXPECT_FALSE(WinUpdateWindow(parent));
}
