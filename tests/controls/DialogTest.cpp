// Dialogs and message boxes: templates, the modal loop, the default dialog procedure's keys and
// the test hooks.
#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "ControlFixture.h"
#include "platform/res/Templates.h"

namespace {

// These messages go to the helper window and do their work while the test body is blocked inside a
// modal call, so the modal loop itself has to dispatch them.
constexpr ULONG WM_WORK = WM_USER + 1;
constexpr ULONG WM_FINISH = WM_USER + 2;
constexpr ULONG WM_PRESS = WM_USER + 3;
constexpr ULONG WM_KILLOWNER = WM_USER + 4;

// Shared between helperProc and the test bodies. It has no lock: helperProc writes it on the
// thread that owns the helper window, and the tests read the results once the modal call has
// returned.
struct Helper {
    int worked = 0;
    bool ownerDisabledMeanwhile = false;
    HWND dialog = NULLHANDLE;
    HWND ownerFrame = NULLHANDLE;
    // Second parameter of the WM_CHAR that WM_PRESS sends, with the virtual key in the high word,
    // as in MPFROM2SHORT(0, VK_ESC).
    MPARAM key = 0;
};
Helper helper;

// Another window of the thread: counts work, ends the dialog, or types a key into the focus window.
MRESULT helperProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_WORK:
        ++helper.worked;
        helper.ownerDisabledMeanwhile = !WinIsWindowEnabled(helper.ownerFrame);
        // The running count makes the answer to a sent WM_WORK nonzero, so a sender can tell a
        // served message from a failed send however many posts were handled before it.
        return MRFROMLONG(helper.worked);
    // 42 is the id of no control in findTemplate, so this result can only have come from here and
    // not from a pressed button.
    case WM_FINISH: WinDismissDlg(helper.dialog, 42); return 0;
    case WM_KILLOWNER:
        WinDestroyWindow(helper.ownerFrame);
        // Posted, not called directly, so that the loop first gets to notice the lost owner. If
        // the dialog outlives its owner, this message ends the loop; otherwise the loop has to end
        // by itself.
        WinPostMsg(h, WM_FINISH, 0, 0);
        return 0;
    case WM_PRESS:
        // The test does not know the handles inside a message box, so the key goes to whatever
        // window holds the focus at the time of dispatch.
        WinSendMsg(WinQueryFocus(HWND_DESKTOP), WM_CHAR, MPFROM2SHORT(KC_VIRTUALKEY, 0), helper.key);
        return 0;
    default: return WinDefWindowProc(h, msg, mp1, mp2);
    }
}

std::vector<USHORT> dialogCommands;
std::string readBack;

// Records a command before WinDefDlgProc acts on it. The entry field is read for DID_OK only, so a
// later DID_CANCEL leaves readBack as it was.
MRESULT recordingDlgProc(HWND dlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_COMMAND) dialogCommands.push_back(SHORT1FROMMP(mp1));
    if (msg == WM_COMMAND && SHORT1FROMMP(mp1) == DID_OK) {
        char text[64];
        WinQueryDlgItemText(dlg, 302, sizeof text, text);
        readBack = text;
    }
    return WinDefDlgProc(dlg, msg, mp1, mp2);
}

// Sets the focus itself during WM_INITDLG and returns TRUE to say so. With FALSE, the first tab
// stop, field 302, would get the focus instead of button 305.
MRESULT focusingDlgProc(HWND dlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_INITDLG) {
        WinSetFocus(HWND_DESKTOP, WinWindowFromID(dlg, 305));
        return TRUE;
    }
    return WinDefDlgProc(dlg, msg, mp1, mp2);
}

// Shaped like the find dialog: entry field, two check boxes, Find (default), Find Next, Dismiss.
DialogTemplate findTemplate() {
    DialogTemplate t;
    t.id = 300;
    t.title = "Find";
    t.style = WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER;
    t.frameFlags = FCF_TITLEBAR | FCF_SYSMENU;
    // Dialog units, not pels: x counts quarters of the character width and y eighths of its
    // height. With an 8 by 16 font, cy 80 gives 160 pels, and the title bar's height is added to
    // that.
    t.x = 40, t.y = 40, t.cx = 200, t.cy = 80;
    // The order here becomes both the sibling order and the tab order, so 306 stands before DID_OK
    // on purpose of the order check. The static text has no WS_TABSTOP, which makes 302 the first
    // stop. Positions count from the bottom, so y 60 lies above the buttons at y 4.
    t.items = {
        {WC_STATIC, "~Text:", WS_VISIBLE | SS_TEXT | DT_RIGHT | DT_BOTTOM, 301, 4, 60, 30, 8, {}},
        {WC_ENTRYFIELD, "", WS_VISIBLE | WS_TABSTOP | ES_AUTOSCROLL | ES_MARGIN, 302, 40, 60, 150, 8, {}},
        {WC_BUTTON, "~Search all Notes", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 303, 4, 44, 90, 10, {}},
        {WC_BUTTON, "~Ignore Case", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 306, 100, 44, 90, 10, {}},
        {WC_BUTTON,
         "~Find",
         WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_PUSHBUTTON | BS_DEFAULT,
         DID_OK,
         4,
         4,
         50,
         14,
         {}},
        {WC_BUTTON, "Find ~Next", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 305, 60, 4, 50, 14, {}},
        {WC_BUTTON, "Dismiss", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, DID_CANCEL, 116, 4, 50, 14, {}},
    };
    return t;
}

class DialogTest : public ControlTest {
protected:
    void SetUp() override {
        ControlTest::SetUp();
        ASSERT_TRUE(WinRegisterClass(hab, "Helper", helperProc, 0, 0));
        // A child of HWND_OBJECT is not shown and takes no part in focus changes, so it receives
        // messages without disturbing the focus checks.
        helperWindow = WinCreateWindow(HWND_OBJECT, "Helper", "", 0, 0, 0, 0, 0, NULLHANDLE, HWND_TOP, 0,
                                       nullptr, nullptr);
        ULONG flags = FCF_TITLEBAR | FCF_SYSMENU;
        // The frame style is 0, so the frame starts hidden, and tests that need it on screen show
        // it themselves.
        noteFrame =
            WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "Owner", "Note 1", 0, NULLHANDLE, 0, &noteClient);
        // The globals outlive a single test, so they are reset here. The owner's handle is filled
        // in after the reset, which would otherwise wipe it.
        helper = Helper{};
        helper.ownerFrame = noteFrame;
        dialogCommands.clear();
        readBack.clear();
    }
    // Sends the key straight to the target, then pumps the queue, so that commands the key caused
    // to be posted have been handled before the caller checks anything.
    void key(HWND target, USHORT vk, USHORT flags = 0) {
        WinSendMsg(target, WM_CHAR, MPFROM2SHORT(KC_VIRTUALKEY | flags, 0), MPFROM2SHORT(0, vk));
        pump();
    }
    HWND helperWindow = NULLHANDLE, noteFrame = NULLHANDLE, noteClient = NULLHANDLE;
};

TEST_F(DialogTest, AMessageBoxOwnedByTheDesktopGivesTheFocusBackToWhereItWas) {
    WinShowWindow(noteFrame, TRUE);
    WinSetFocus(HWND_DESKTOP, noteClient);
    helper.key = MPFROM2SHORT(0, VK_ESC);
    // Posted before the box opens because WinMessageBox does not return until it is answered. The
    // message waits in the queue until the box's own loop takes it out and Esc reaches the box.
    WinPostMsg(helperWindow, WM_PRESS, 0, 0);
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Could not find the search text.", "Not Found", 0,
                            MB_OK | MB_ERROR | MB_MOVEABLE),
              MBID_OK);
    // The box's owner is the desktop, so the owner cannot tell where the focus belongs; the window
    // that had it before must be remembered.
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), noteClient);
}

// A note's text is a control beside its client, and its boxes are owned by the client: after the
// box, typing goes on in the text.
TEST_F(DialogTest, AfterAModalBoxTheKeyboardIsBackInTheControlThatHadIt) {
    WinShowWindow(noteFrame, TRUE);
    const HWND text = WinCreateWindow(noteFrame, WC_ENTRYFIELD, "", WS_VISIBLE, 0, 0, 100, 20, noteFrame,
                                      HWND_TOP, 7, nullptr, nullptr);
    const std::function<void()> boxes[] = {
        [this] {
            EXPECT_EQ(WinMessageBox(HWND_DESKTOP, noteClient, "Delete this note?", "Note 1", 0,
                                    MB_YESNO | MB_ICONQUESTION | MB_MOVEABLE),
                      MBID_NO);
        },
        [this] {
            // The visible dialog takes the focus on creation, before WinProcessDlg starts, so the
            // control to return to has to be noted by then.
            const HWND dlg = WinCreateDlg(HWND_DESKTOP, noteClient, WinDefDlgProc, findTemplate(), nullptr);
            EXPECT_EQ(WinProcessDlg(dlg), DID_CANCEL);
            WinDestroyWindow(dlg);
        },
    };
    for (const auto& box : boxes) {
        // Set again in each round, so that the dialog's round does not depend on the message box
        // having restored the focus.
        WinSetFocus(HWND_DESKTOP, text);
        helper.key = MPFROM2SHORT(0, VK_ESC);
        WinPostMsg(helperWindow, WM_PRESS, 0, 0);
        box();
        EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), text);
    }
    WinSetFocus(HWND_DESKTOP, text);
    const HWND dlg = WinCreateDlg(HWND_DESKTOP, noteClient, WinDefDlgProc, findTemplate(), nullptr);
    // The control loses the focus to the dialog and is destroyed before the loop runs, so the
    // remembered handle is dead when the dialog ends. The key is still the Esc set in the last
    // round.
    WinDestroyWindow(text);
    WinPostMsg(helperWindow, WM_PRESS, 0, 0);
    WinProcessDlg(dlg);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), noteClient) << "the owner, where the control went meanwhile";
}

TEST_F(DialogTest, ModalLoopServesOtherThreadsPostsAndSendsToOtherWindows) {
    HWND dlg = WinCreateDlg(HWND_DESKTOP, noteClient, WinDefDlgProc, findTemplate(), nullptr);
    ASSERT_NE(dlg, NULLHANDLE);
    // Must be set before the thread starts, since WM_FINISH reads it to know which dialog to
    // dismiss.
    helper.dialog = dlg;
    std::atomic<LONG> sentResult{0};
    std::thread other([&] {
        // Message queues belong to threads, so this one needs its own to send and post, and gives
        // it back before it ends.
        HAB h = WinInitialize(0);
        HMQ q = WinCreateMsgQueue(h, 0);
        for (int i = 0; i < 500; ++i)
            WinPostMsg(helperWindow, WM_WORK, 0, 0);
        // The send holds this thread until helperProc has answered, so WM_FINISH is posted after
        // all the work. It also queues behind the 500 posts, hence 500 + 1 = 501 when the loop
        // ends.
        sentResult = LONGFROMMR(WinSendMsg(helperWindow, WM_WORK, 0, 0));
        WinPostMsg(helperWindow, WM_FINISH, 0, 0);
        WinDestroyMsgQueue(q);
        WinTerminate(h);
    });
    ULONG result = WinProcessDlg(dlg);
    // Joining before WinProcessDlg would deadlock: the other thread's send waits for this thread
    // to serve it.
    other.join();
    EXPECT_EQ(result, 42u);
    EXPECT_EQ(helper.worked, 501);
    EXPECT_GT(sentResult, 0) << "the send from the other thread was served inside the loop";
    EXPECT_TRUE(helper.ownerDisabledMeanwhile) << "the owner's frame is disabled while the dialog runs";
    EXPECT_TRUE(WinIsWindowEnabled(noteFrame));
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), noteClient);
    EXPECT_FALSE(WinIsWindowVisible(dlg)) << "dismissed, not destroyed";
    EXPECT_TRUE(WinIsWindow(hab, dlg));
    WinDestroyWindow(dlg);
    // A destroyed handle and a null one are both answered at once with DID_ERROR instead of
    // entering a loop that nothing could end.
    EXPECT_EQ(WinProcessDlg(dlg), DID_ERROR);
    EXPECT_EQ(WinProcessDlg(NULLHANDLE), DID_ERROR);
}

TEST_F(DialogTest, OwnerDestroyedWhileTheModalDialogRuns) {
    HWND dlg = WinCreateDlg(HWND_DESKTOP, noteClient, WinDefDlgProc, findTemplate(), nullptr);
    helper.dialog = dlg;
    WinPostMsg(helperWindow, WM_KILLOWNER, 0, 0);
    ULONG result = WinProcessDlg(dlg);
    EXPECT_FALSE(WinIsWindow(hab, noteFrame));
    // Both outcomes are accepted: the dialog may survive its owner and be dismissed with 42, or go
    // with it. What matters is that WinProcessDlg returns.
    if (WinIsWindow(hab, dlg)) {
        EXPECT_EQ(result, 42u);
        WinDestroyWindow(dlg);
    } else {
        EXPECT_EQ(result, DID_ERROR) << "a dialog that went with its owner ends the loop";
    }
}

TEST_F(DialogTest, BuildsControlsInTemplateOrderWithDialogUnits) {
    HWND dlg = WinCreateDlg(HWND_DESKTOP, noteClient, WinDefDlgProc, findTemplate(), nullptr);
    ASSERT_NE(dlg, NULLHANDLE);
    EXPECT_TRUE(WinIsWindowVisible(dlg));
    EXPECT_EQ(WinQueryWindowUShort(dlg, QWS_ID), 300);
    std::vector<USHORT> order;
    // Walks the siblings from the top down. The filter drops the frame's own controls, such as the
    // title bar, whose ids start at FID_SYSMENU.
    for (HWND w = WinQueryWindow(dlg, QW_TOP); w; w = WinQueryWindow(w, QW_NEXT))
        if (USHORT id = WinQueryWindowUShort(w, QWS_ID); id < FID_SYSMENU) order.push_back(id);
    EXPECT_EQ(order, (std::vector<USHORT>{301, 302, 303, 306, DID_OK, 305, DID_CANCEL}));
    SWP swp{};
    WinQueryWindowPos(WinWindowFromID(dlg, 302), &swp);
    // 40 units across give 80 pels, and 8 units of height give 16.
    EXPECT_EQ(swp.x, 40 * 8 / 4); // headless system font: 8 by 16 pels
    EXPECT_EQ(swp.cy, 8 * 16 / 8);
    SWP title{};
    ASSERT_TRUE(WinQueryWindowPos(WinWindowFromID(dlg, FID_TITLEBAR), &title));
    for (USHORT id : order) {
        WinQueryWindowPos(WinWindowFromID(dlg, id), &swp);
        EXPECT_LE(swp.y + swp.cy, title.y) << "control " << id << " stays clear of the title bar";
    }
    WinQueryWindowPos(dlg, &swp);
    EXPECT_EQ(swp.cy, 80 * 16 / 8 + title.cy) << "the title bar row is added above the template's rectangle";
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), WinWindowFromID(dlg, 302))
        << "FALSE from WM_INITDLG: first tab stop";
    EXPECT_TRUE(WinSetDlgItemText(dlg, 302, "needle"));
    char text[16];
    EXPECT_EQ(WinQueryDlgItemText(dlg, 302, sizeof text, text), 6u);
    EXPECT_EQ(WinSendDlgItemMsg(dlg, 303, BM_QUERYCHECK, 0, 0), 0u);
    EXPECT_EQ(WinQueryDlgItemText(dlg, 999, sizeof text, text), 0u);

    HWND focused = WinCreateDlg(HWND_DESKTOP, noteClient, focusingDlgProc, findTemplate(), nullptr);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), WinWindowFromID(focused, 305)) << "TRUE: the procedure chose";
}

TEST_F(DialogTest, KeysPressTheDefaultButtonCancelAndFollowTheTabOrder) {
    HWND dlg = WinCreateDlg(HWND_DESKTOP, noteClient, recordingDlgProc, findTemplate(), nullptr);
    HWND field = WinWindowFromID(dlg, 302);
    key(field, VK_TAB);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), WinWindowFromID(dlg, 303));
    key(WinQueryFocus(HWND_DESKTOP), VK_TAB, KC_SHIFT);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), field);
    // Going back from the first tab stop lands on the last one, DID_CANCEL; the static text 301 is
    // passed over.
    key(field, VK_BACKTAB);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), WinWindowFromID(dlg, DID_CANCEL)) << "the tab order wraps";

    WinSetDlgItemText(dlg, 302, "needle");
    WinSetFocus(HWND_DESKTOP, field);
    key(field, VK_NEWLINE);
    // Enter has already dismissed the dialog, but its windows still exist, so the field can take
    // Esc and a second command is recorded.
    key(field, VK_ESC);
    EXPECT_EQ(dialogCommands, (std::vector<USHORT>{DID_OK, DID_CANCEL}));
    EXPECT_EQ(readBack, "needle");
    EXPECT_FALSE(WinIsWindowVisible(dlg)) << "a modeless dialog is only hidden";
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), noteClient) << "the focus goes back to the owner";

    dialogCommands.clear();
    WinShowWindow(dlg, TRUE);
    // Sent without key(), because a mnemonic travels as a character in the low word with KC_CHAR
    // and KC_ALT, while key() fills in a virtual key in the high word.
    WinSendMsg(field, WM_CHAR, MPFROM2SHORT(KC_CHAR | KC_ALT, 0), MPFROM2SHORT('I', 0));
    pump();
    EXPECT_EQ(WinSendDlgItemMsg(dlg, 306, BM_QUERYCHECK, 0, 0), 1u) << "Alt+I reaches ~Ignore Case";
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), WinWindowFromID(dlg, 306));
    // The mnemonic toggles the check box and focuses it without sending a command, so the dialog
    // stays open for the next step.
    EXPECT_TRUE(dialogCommands.empty());
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(dlg, 305));
    key(WinWindowFromID(dlg, 305), VK_NEWLINE);
    EXPECT_EQ(dialogCommands, std::vector<USHORT>{305}) << "Enter on a push button presses that one";
}

TEST_F(DialogTest, ScriptedAnswersAreRecorded) {
    // One answer for two boxes: the first uses it up, and the second returns MBID_ERROR at once
    // instead of waiting for a user.
    WinTestSetMessageBoxAnswers({MBID_YES});
    EXPECT_EQ(
        WinMessageBox(HWND_DESKTOP, noteClient, "Delete this note?", "Note 1", 0, MB_YESNO | MB_ICONQUESTION),
        MBID_YES);
    EXPECT_EQ(
        WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Could not find the search text.", "Not Found", 0, 0x4040),
        MBID_ERROR)
        << "no answer left";

    // Pairs a result with an action that fills in the dialog as a user would. readBack shows that
    // the action runs first and that DID_OK then passes through the dialog procedure.
    WinTestSetDialogAnswers({{DID_OK, [](HWND dlg) { WinSetDlgItemText(dlg, 302, "typed"); }}});
    HWND dlg = WinCreateDlg(HWND_DESKTOP, noteClient, recordingDlgProc, findTemplate(), nullptr);
    EXPECT_EQ(WinProcessDlg(dlg), DID_OK);
    EXPECT_EQ(readBack, "typed");

    auto log = WinTestShownLog();
    // The box that found no answer is logged too, so two boxes and one dialog make three entries.
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].title, "Note 1");
    EXPECT_EQ(log[0].text, "Delete this note?");
    EXPECT_EQ(log[0].style, MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(log[1].style, MB_OK | MB_ERROR | MB_MOVEABLE);
    EXPECT_EQ(log[2].kind, "dialog");
    EXPECT_EQ(log[2].id, 300);
    EXPECT_EQ(log[2].title, "Find");
}

TEST_F(DialogTest, RealMessageBoxAnswersFromItsButtons) {
    // Enter takes the default button, here Yes. Esc means No in a Yes/No box, and OK where that is
    // the only button.
    struct Case {
        ULONG style;
        USHORT vk;
        ULONG expected;
    } cases[] = {
        {MB_YESNO | MB_WARNING, VK_NEWLINE, MBID_YES},
        {MB_YESNO | MB_WARNING, VK_ESC, MBID_NO},
        {MB_OK | MB_INFORMATION | MB_MOVEABLE, VK_ESC, MBID_OK},
    };
    for (const Case& c : cases) {
        helper.key = MPFROM2SHORT(0, c.vk);
        WinPostMsg(helperWindow, WM_PRESS, 0, 0);
        EXPECT_EQ(WinMessageBox(HWND_DESKTOP, noteClient, "Sure?", "Question", 0, c.style), c.expected);
    }
}

} // namespace
