// The controls on a real X display with a window manager: typing with xdotool into an edit
// control, a pop-up menu opened by a button-2 click and driven by the keyboard, and screenshots
// of a dialog and of a pop-up menu kept as test artefacts.
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "ControlFixture.h"
#include "platform/res/Templates.h"
#include "tests/support/PumpUntil.h"
#include "tests/support/Shell.h"

// Handed to posix_spawn so that the child inherits the environment, including the display the X
// tools connect to.
extern char** environ;

namespace {

constexpr ULONG WM_SHOOT = WM_USER + 1;

// The window procedure is a plain function without access to the fixture, so the frame and menu
// for the pop-up are shared here. Both must be set before the click that leads to WM_CONTEXTMENU.
HWND popupFrame = NULLHANDLE;
// Runs inside the message box's modal loop: what to do there.
std::function<void()> insideModalLoop;
HWND popupMenu = NULLHANDLE;

// Opens the pop-up, runs the modal callback and records what the tests count; everything else goes
// to the default procedure.
MRESULT clientProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
    case WM_CONTEXTMENU: {
        // The halves come out unsigned; the cast to SHORT keeps a negative coordinate negative.
        POINTL pt{static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))};
        // The message gives the point relative to the client, while the pop-up is placed relative
        // to popupFrame.
        WinMapWindowPoints(h, popupFrame, &pt, 1);
        WinPopupMenu(popupFrame, popupFrame, popupMenu, pt.x, pt.y, 0, 0x02C6);
        return TRUE;
    }
    // The callback must be set before this message is posted, as calling an empty std::function
    // throws.
    case WM_SHOOT: insideModalLoop(); return 0;
    case WM_COMMAND:
    case WM_CONTROL:
    case WM_MENUEND: notes().push_back({msg, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1)}); return 0;
    default: return WinDefWindowProc(h, msg, mp1, mp2);
    }
}

class ScreenTest : public ControlTest {
protected:
    // Runs the base set-up first, then registers the client class that frame() names. Pictures go
    // to the directory from the environment, or to artifacts under the working directory.
    void SetUp() override {
        ControlTest::SetUp();
        ASSERT_TRUE(WinRegisterClass(hab, "ScreenClient", clientProc, CS_SIZEREDRAW, 4));
        artifacts = std::getenv("MEMOLEAF_ARTIFACT_DIR") ? std::getenv("MEMOLEAF_ARTIFACT_DIR") : "artifacts";
        std::filesystem::create_directories(artifacts);
    }
    // Creates the frame hidden, gives it its place and size, and shows it last, so it does not
    // appear at a default size first. Here x and y name the lower-left corner, with y counted
    // upwards.
    HWND frame(const char* title, HWND* client, LONG x, LONG y) {
        ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_HIDEMAX;
        HWND f = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "ScreenClient", title, 0, NULLHANDLE, 0, client);
        WinSetWindowPos(f, NULLHANDLE, x, y, 360, 240, SWP_MOVE | SWP_SIZE);
        WinShowWindow(f, TRUE);
        return f;
    }
    // Runs a command while the thread keeps serving its messages; returns its exit status. A command
    // that hangs (a window that never shows) is stopped after a while.
    int run(const std::string& command) {
        pid_t pid;
        // The command is placed inside double quotes, so it may use single quotes but not double
        // ones, and the outer shell expands variables and backquotes in it first. The 15 seconds
        // run out before the 20 of the wait below, and timeout then exits with a non-zero status.
        const std::string bounded = "timeout 15 sh -c \"" + command + "\"";
        const char* argv[] = {"/bin/sh", "-c", bounded.c_str(), nullptr};
        if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return -1;
        int status = 0;
        // WNOHANG keeps the wait from blocking: the windows a command acts on belong to this
        // thread, which has to handle their events while the command runs. The call that returns
        // pid also reaps the child.
        if (!PumpUntil(
                hab, [&] { return waitpid(pid, &status, WNOHANG) == pid; }, std::chrono::seconds(20))) {
            kill(pid, SIGKILL);
            // After SIGKILL a blocking wait is short, and it keeps the child from staying behind
            // as a zombie.
            waitpid(pid, &status, 0);
            return -1;
        }
        // A child ended by a signal has no exit status and counts as -1, the same as one that
        // could not be started.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Serves the queue until cond holds; false after ten seconds.
    template <class Cond>
    bool until(Cond cond) {
        return PumpUntil(hab, cond);
    }
    // Makes the frame titled title the active window on X and in the model, asking the window
    // manager again every half second while it is not; the queue is served meanwhile.
    bool activate(HWND f, const std::string& title) {
        const std::string id = xWindow(title);
        if (id.empty()) {
            ADD_FAILURE() << "no visible window titled " << title << "; on the screen:\n"
                          << windowsOnScreen();
            return false;
        }
        // The clock's epoch lies long before now, so the first round asks at once instead of after
        // half a second.
        auto asked = std::chrono::steady_clock::time_point();
        const bool active = PumpUntil(
            hab,
            [&] {
                // The X server and the model change at different moments: X may name the window
                // active before its event has been served here. Both have to agree before a test
                // sends keys.
                if (activeXWindow() == id && WinQueryActiveWindow(HWND_DESKTOP) == f) return true;
                if (std::chrono::steady_clock::now() - asked > std::chrono::milliseconds(500)) {
                    commandOutput("xdotool windowactivate " + id + " 2>/dev/null");
                    asked = std::chrono::steady_clock::now();
                }
                return false;
            },
            std::chrono::seconds(15), std::chrono::milliseconds(20));
        if (!active)
            ADD_FAILURE() << title << " did not become active; on the screen:\n" << windowsOnScreen();
        return active;
    }
    // The X id of the visible window titled title, once there is one (the queue is served).
    std::string xWindow(const std::string& title) {
        std::string id;
        PumpUntil(
            hab,
            [&] {
                // The name is a regular expression, and the anchors keep a title from matching a
                // longer one that contains it. Characters with a meaning in such expressions keep
                // it when they occur in a title.
                id = commandOutput("xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null");
                // Cuts the trailing line end. For empty output find_last_not_of gives npos, which
                // plus 1 is 0, so the string stays empty.
                id.erase(id.find_last_not_of('\n') + 1);
                // One line means one window; while several windows bear the title the wait goes
                // on.
                return !id.empty() && id.find('\n') == std::string::npos;
            },
            std::chrono::seconds(15), std::chrono::milliseconds(20));
        return id;
    }
    static std::string activeXWindow() {
        std::string id = commandOutput("xdotool getactivewindow 2>/dev/null");
        id.erase(id.find_last_not_of('\n') + 1);
        return id;
    }
    // The centre of a window (moved right by dx) relative to the top-left corner of its top-level
    // frame, in X's orientation (y down): the window manager decides where the frame itself lies.
    static std::string centreIn(HWND frame, HWND hwnd, LONG dx = 0) {
        SWP swp{}, top{};
        WinQueryWindowPos(hwnd, &swp);
        WinQueryWindowPos(frame, &top);
        POINTL pt{swp.cx / 2 + dx, swp.cy / 2};
        WinMapWindowPoints(hwnd, frame, &pt, 1);
        return std::to_string(pt.x) + " " + std::to_string(top.cy - pt.y);
    }
    std::string screenshot(const char* name) {
        std::string path = (artifacts / name).string();
        // run serves the queue while the picture is taken, so windows can still paint themselves
        // during it.
        EXPECT_EQ(run("import -window root " + path), 0);
        return path;
    }
    // A picture of one window, taken once it has been drawn (more than a few colours).
    void windowShot(const std::string& title, const char* name) {
        const std::string id = xWindow(title), path = (artifacts / name).string();
        // A window can be on the screen before its contents are painted, so the picture is taken
        // again until it holds more than four colours. Each attempt overwrites the file, and the
        // last one stays.
        EXPECT_TRUE(until([&] {
            return run("import -window " + id + " " + path) == 0 && pictureColours(path) > 4;
        })) << name;
    }
    // Makes a single export, which is enough for texts of up to 4096 bytes. Line ends come out as
    // CR LF, the control's default format.
    std::string exportText(HWND mle) {
        std::string buffer(4096, '\0');
        WinSendMsg(mle, MLM_SETIMPORTEXPORT, MPFROMP(buffer.data()), MPFROMLONG(4096));
        IPT pos = 0, left = LONGFROMMR(WinSendMsg(mle, MLM_QUERYTEXTLENGTH, 0, 0));
        LONG n = LONGFROMMR(WinSendMsg(mle, MLM_EXPORT, MPFROMP(&pos), MPFROMP(&left)));
        return buffer.substr(0, static_cast<size_t>(n));
    }
    std::filesystem::path artifacts;
};

TEST_F(ScreenTest, TypedTextArrivesInTheEditControl) {
    HWND client = NULLHANDLE;
    HWND f = frame("Typing", &client, 100, 500);
    SWP swp{};
    WinQueryWindowPos(client, &swp);
    // The control is a child of the frame like the client, so the client's position and size can
    // be used unchanged to cover it. Its owner is the client, which gets its notifications.
    HWND mle = WinCreateWindow(f, WC_MLE, "", WS_VISIBLE | MLS_VSCROLL, swp.x, swp.y, swp.cx, swp.cy, client,
                               HWND_TOP, 100, nullptr, nullptr);
    WinSetFocus(HWND_DESKTOP, mle);
    ASSERT_TRUE(activate(f, "Typing"));
    // Activation can move the focus, so the keys are held back until the edit control has it.
    ASSERT_TRUE(until([&] { return WinQueryFocus(HWND_DESKTOP) == mle; }))
        << "the edit control has the focus";
    // The commands are joined by semicolons, so the status checked is that of the last one.
    ASSERT_EQ(
        run("xdotool type --delay 30 'Hello notes'; xdotool key Return; xdotool type --delay 30 'line two'"),
        0);
    // xdotool may end before its last keys have been served here, hence the wait for the whole
    // text.
    EXPECT_TRUE(until([&] { return exportText(mle) == "Hello notes\r\nline two"; })) << exportText(mle);
    screenshot("controls-edit.png");
}

TEST_F(ScreenTest, PopUpMenuFromButtonTwoIsChosenByKeyboard) {
    MenuTemplate t;
    t.id = 1;
    t.items = {{"~New Note\tF2", 1, MIS_TEXT, 0, {}},
               {"", 65535, MIS_SEPARATOR, MIA_DISABLED, {}},
               {"Word~wrap\tF4", 9, MIS_TEXT, MIA_CHECKED, {}},
               {"~Hide",
                8,
                MIS_TEXT | MIS_SUBMENU,
                0,
                {{"Hide ~All", 14, MIS_TEXT, 0, {}}, {"Hide All ~But This", 15, MIS_TEXT, 0, {}}}},
               {"~Close & Delete Note", 3, MIS_TEXT, 0, {}}};
    HWND client = NULLHANDLE;
    popupFrame = frame("Pop-up", &client, 500, 500);
    popupMenu = WinCreateMenu(popupFrame, t);
    MENUITEM cascade{};
    // The cascade's style and default item belong to the submenu window, so its handle is fetched
    // from item 8 first.
    WinSendMsg(popupMenu, MM_QUERYITEM, MPFROM2SHORT(8, FALSE), MPFROMP(&cascade));
    WinSetWindowBits(cascade.hwndSubMenu, QWL_STYLE, MS_CONDITIONALCASCADE, MS_CONDITIONALCASCADE);
    WinSendMsg(cascade.hwndSubMenu, MM_SETDEFAULTITEMID, MPFROMSHORT(14), 0);
    ASSERT_TRUE(activate(popupFrame, "Pop-up"));
    // In xdotool %1 stands for the first window found, and mousemove takes its coordinates
    // relative to that window. X numbers the right button 3, which is button 2 for the program.
    ASSERT_EQ(run("xdotool search --onlyvisible --name '^Pop-up$' mousemove --window %1 " +
                  centreIn(popupFrame, client) + " click 3"),
              0);
    ASSERT_TRUE(until([&] { return WinTestOpenPopupMenu() == popupMenu; })) << "button 2 opened the pop-up";
    screenshot("controls-popup-menu.png");
    // Down to the cascade item (past the separator), then Enter runs its default item.
    ASSERT_EQ(run("xdotool key Down Down Down Return"), 0);
    EXPECT_TRUE(until([&] { return count(WM_MENUEND, 0) == 1; }));
    EXPECT_EQ(commands(), std::vector<USHORT>{14});
    EXPECT_EQ(WinTestOpenPopupMenu(), NULLHANDLE);

    // Right on the cascade item opens its submenu, whose second item is then chosen. The click lands
    // elsewhere than the first, which would otherwise make the two a double click.
    ASSERT_EQ(run("xdotool search --onlyvisible --name '^Pop-up$' mousemove --window %1 " +
                  centreIn(popupFrame, client, 60) + " click 3"),
              0);
    ASSERT_TRUE(until([&] { return WinTestOpenPopupMenu() == popupMenu; }));
    ASSERT_EQ(run("xdotool key Down Down Down Right"), 0);
    screenshot("controls-popup-cascade.png");
    ASSERT_EQ(run("xdotool key Down Down Return"), 0);
    // The record is not cleared between the two rounds, so the second end makes two and the
    // commands read 14, then 15.
    EXPECT_TRUE(until([&] { return count(WM_MENUEND, 0) == 2; }));
    EXPECT_EQ(commands(), (std::vector<USHORT>{14, 15}));
}

TEST_F(ScreenTest, ListBoxClicksSelectAndDoubleClickEnters) {
    HWND client = NULLHANDLE;
    HWND f = frame("List", &client, 150, 400);
    SWP swp{};
    WinQueryWindowPos(client, &swp);
    // LS_NOADJUSTPOS keeps the list box from trimming its height to whole lines; the click point
    // is worked out from swp.cy and relies on that height.
    HWND box = WinCreateWindow(f, WC_LISTBOX, "", WS_VISIBLE | LS_NOADJUSTPOS, swp.x, swp.y, swp.cx, swp.cy,
                               client, HWND_TOP, 200, nullptr, nullptr);
    for (const char* t : {"Note 1", "Note 2", "Note 3"})
        WinSendMsg(box, LM_INSERTITEM, MPFROMLONG(LIT_END), MPFROMP(t));
    ASSERT_TRUE(activate(f, "List"));
    // A few pels below the top edge: the first line in any font.
    POINTL pt{20, swp.cy - 6};
    WinMapWindowPoints(box, f, &pt, 1);
    SWP top{};
    WinQueryWindowPos(f, &top);
    // The same turn to X's downward y as in centreIn, for a point that is not the centre.
    const std::string at = std::to_string(pt.x) + " " + std::to_string(top.cy - pt.y);
    // Two clicks 80 ms apart at one place count as a double click, which the list box reports as
    // LN_ENTER.
    ASSERT_EQ(run("xdotool search --onlyvisible --name '^List$' mousemove --window %1 " + at +
                  " click --repeat 2 --delay 80 1"),
              0);
    EXPECT_TRUE(until([&] { return count(WM_CONTROL, LN_ENTER) == 1; }));
    EXPECT_EQ(LONGFROMMR(WinSendMsg(box, LM_QUERYSELECTION, MPFROMLONG(LIT_FIRST), 0)), 0);
    // The number of selection notices is left open, as a double click may report the selection
    // more than once; LN_ENTER has to come exactly once.
    EXPECT_GE(count(WM_CONTROL, LN_SELECT), 1u);
    EXPECT_EQ(count(WM_CONTROL, LN_ENTER), 1u);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), box);
}

TEST_F(ScreenTest, SystemMenuButtonOpensThePullDown) {
    HWND client = NULLHANDLE;
    HWND f = frame("System menu", &client, 200, 300);
    HWND sysMenu = WinWindowFromID(f, FID_SYSMENU);
    MENUITEM item{};
    // The system menu holds one item, SC_SYSMENU, and what opens on the screen is that item's
    // submenu.
    WinSendMsg(sysMenu, MM_QUERYITEM, MPFROM2SHORT(SC_SYSMENU, FALSE), MPFROMP(&item));
    ASSERT_TRUE(activate(f, "System menu"));
    ASSERT_EQ(run("xdotool search --onlyvisible --name '^System menu$' mousemove --window %1 " +
                  centreIn(f, sysMenu) + " click 1"),
              0);
    ASSERT_TRUE(until([&] { return WinTestOpenPopupMenu() == item.hwndSubMenu; }));
    screenshot("controls-system-menu.png");
    ASSERT_EQ(run("xdotool key Escape"), 0);
    EXPECT_TRUE(until([&] { return WinTestOpenPopupMenu() == NULLHANDLE; }));
    // Had Escape chosen an item such as Hide or Close, the frame would be gone from the screen.
    EXPECT_TRUE(WinIsWindowVisible(f)) << "closing the menu chose nothing";
}

TEST_F(ScreenTest, SystemMenuOpensFromTheKeyboardInTheEditControl) {
    HWND client = NULLHANDLE;
    HWND f = frame("Keyboard menu", &client, 300, 400);
    HWND sysMenu = WinWindowFromID(f, FID_SYSMENU);
    MENUITEM item{};
    WinSendMsg(sysMenu, MM_QUERYITEM, MPFROM2SHORT(SC_SYSMENU, FALSE), MPFROMP(&item));
    MENUITEM wrap{MIT_END, MIS_TEXT, 0, 9, NULLHANDLE, 0};
    // The tilde marks W as the mnemonic, which the key w uses further down.
    WinSendMsg(item.hwndSubMenu, MM_INSERTITEM, MPFROMP(&wrap), MPFROMP("~Wordwrap"));
    SWP c{};
    WinQueryWindowPos(client, &c);
    HWND mle = WinCreateWindow(f, WC_MLE, "", WS_VISIBLE, c.x, c.y, c.cx, c.cy, client, HWND_TOP, 100,
                               nullptr, nullptr);
    WinSetFocus(HWND_DESKTOP, mle);
    ASSERT_TRUE(activate(f, "Keyboard menu"));
    ASSERT_TRUE(until([&] { return WinQueryFocus(HWND_DESKTOP) == mle; }));
    // Alt+Space is the window manager's own on most desktops; Shift+Esc reaches the program.
    ASSERT_EQ(run("xdotool key shift+Escape"), 0);
    ASSERT_TRUE(until([&] { return WinTestOpenPopupMenu() == item.hwndSubMenu; }));
    screenshot("controls-system-menu-keyboard.png");
    ASSERT_EQ(run("xdotool key w"), 0);
    EXPECT_TRUE(until([&] { return commands() == std::vector<USHORT>{9}; })) << "the mnemonic chose the item";
    // Waits for the menu to close; otherwise the next wait for an open menu could be met by this
    // one before the second Shift+Esc arrives.
    ASSERT_TRUE(until([&] { return WinTestOpenPopupMenu() == NULLHANDLE; }));

    // The first item that can be chosen is selected: Move, which then goes on by keyboard.
    SWP before{};
    WinQueryWindowPos(f, &before);
    ASSERT_EQ(run("xdotool key shift+Escape"), 0);
    ASSERT_TRUE(until([&] { return WinTestOpenPopupMenu() == item.hwndSubMenu; }));
    // The first Return chooses Move, each Right shifts the frame by 8 pels, and the last Return
    // ends the move. That makes 16 to the right in all, with y unchanged.
    ASSERT_EQ(run("xdotool key --delay 100 Return Right Right Return"), 0);
    EXPECT_TRUE(until([&] {
        SWP now{};
        WinQueryWindowPos(f, &now);
        return now.x == before.x + 16 && now.y == before.y;
    })) << "moved right by two steps of the keyboard";

    // Once the typed x has arrived, so has the Shift+Esc before it.
    WinSetParent(sysMenu, HWND_OBJECT, FALSE);
    // Tells the frame that its system menu has gone, as the keyboard test in MenuTest does.
    WinSendMsg(f, WM_UPDATEFRAME, FCF_SYSMENU, 0);
    // Keys are served in order, so the x doubles as a marker: without it, a menu that has not
    // opened could also mean that Shift+Esc is still on its way.
    ASSERT_EQ(run("xdotool key shift+Escape; xdotool type x"), 0);
    EXPECT_TRUE(until([&] { return exportText(mle) == "x"; }))
        << "only the x reached the edit control: " << exportText(mle);
    EXPECT_EQ(WinTestOpenPopupMenu(), NULLHANDLE) << "a detached system menu does not open";
}

TEST_F(ScreenTest, DialogShowsItsControls) {
    DialogTemplate t;
    t.id = 300;
    t.title = "Find";
    t.style = WS_VISIBLE | WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER;
    t.frameFlags = FCF_TITLEBAR | FCF_SYSMENU;
    // Positions and sizes in a dialog template are dialog units, scaled with the system font, not
    // pels.
    t.x = 100, t.y = 60, t.cx = 220, t.cy = 100;
    // A presentation parameter is handed over as raw bytes, so the closing zero has to be listed
    // with the text.
    const std::vector<BYTE> bold{'1', '0', '.', 'H', 'e', 'l', 'v', '.', 'B', 'o', 'l', 'd', 0};
    t.items = {
        {WC_STATIC, "Search ~text:", WS_VISIBLE | SS_TEXT | DT_RIGHT | DT_BOTTOM, 301, 4, 70, 50, 10, {}},
        {WC_ENTRYFIELD,
         "apples",
         WS_VISIBLE | WS_TABSTOP | ES_AUTOSCROLL | ES_MARGIN,
         302,
         60,
         70,
         150,
         10,
         {}},
        {WC_STATIC, "Options", WS_VISIBLE | SS_GROUPBOX, 310, 4, 24, 206, 40, {{PP_FONTNAMESIZE, bold}}},
        {WC_BUTTON, "~Search all Notes", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 303, 10, 42, 90, 10, {}},
        {WC_BUTTON, "~Ignore Case", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 306, 110, 42, 90, 10, {}},
        {WC_BUTTON, "One", WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON, 311, 10, 28, 60, 10, {}},
        {WC_BUTTON, "Two", WS_VISIBLE | BS_AUTORADIOBUTTON, 312, 80, 28, 60, 10, {}},
        {WC_LISTBOX, "", WS_VISIBLE | LS_MULTIPLESEL, 313, 150, 26, 56, 16, {}},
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
    HWND dlg = WinCreateDlg(HWND_DESKTOP, HWND_DESKTOP, WinDefDlgProc, t, nullptr);
    ASSERT_NE(dlg, NULLHANDLE);
    WinSendDlgItemMsg(dlg, 306, BM_SETCHECK, MPFROMSHORT(1), 0);
    // A click rather than BM_SETCHECK: an automatic radio button checks itself and clears the
    // others of its group.
    WinSendDlgItemMsg(dlg, 311, BM_CLICK, 0, 0);
    for (const char* item : {"Note 1", "Note 2", "Note 3"})
        WinSendDlgItemMsg(dlg, 313, LM_INSERTITEM, MPFROMLONG(LIT_END), MPFROMP(item));
    // The index counts from 0, so Note 2 is the selected line in the picture.
    WinSendDlgItemMsg(dlg, 313, LM_SELECTITEM, MPFROMLONG(1), MPFROMLONG(TRUE));
    windowShot("Find", "controls-dialog.png");
    // Enter in the entry field presses the default button.
    ASSERT_TRUE(activate(dlg, "Find"));
    ASSERT_EQ(run("xdotool key Return"), 0);
    // The default dialog procedure dismisses the dialog on the button's command. Dismissing hides
    // the window without destroying it, so visibility is the thing to check.
    EXPECT_TRUE(until([&] { return !WinIsWindowVisible(dlg); }));
}

TEST_F(ScreenTest, MessageBoxShowsItsTextAndAnswersFromTheKeyboard) {
    HWND client = NULLHANDLE;
    HWND f = frame("Note 7", &client, 300, 300);
    // Set before the message is posted, because WinMessageBox does not return until it is
    // answered, and its own loop has to run these steps.
    insideModalLoop = [&] {
        windowShot("Delete Note", "controls-message-box.png");
        // Inside the loop the message box is the active window in the model; its handle is not
        // available any other way here, as the call that made it is still running.
        EXPECT_TRUE(activate(WinQueryActiveWindow(HWND_DESKTOP), "Delete Note"));
        run("xdotool key Right Return");
    };
    // Posted, not sent: a sent message would run the steps at once, before there is a message box
    // to find.
    WinPostMsg(client, WM_SHOOT, 0, 0);
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, client, "Do you really want to delete this note and its text?",
                            "Delete Note", 0, MB_YESNO | MB_ICONQUESTION | MB_MOVEABLE),
              MBID_NO)
        << "Right moved to No";
    // The box disables its owner's frame while it is open and has to enable it again, or the note
    // would stay dead to input.
    EXPECT_TRUE(WinIsWindowEnabled(f));
}

} // namespace
