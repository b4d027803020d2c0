// The window-object framework against the real window layer (offscreen).
#include "core/Framework.h"
#include "core/ProfileRoutines.h"
#include "core/Strings.h"
#include "platform/Pm.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <vector>

namespace {

// Exercises window objects against real windows: binding to the client, disposal, profile storage
// of settings and window state, system menu additions and string resources. RecordingWindow logs
// each message with the handles the object held at that moment, so a test can check afterwards
// what was known when. FrameworkTest initializes the application object that the tests share, and
// ProfileTest adds a new profile file and one window for each test.
struct Seen {
    ULONG msg;
    HWND hwnd;
    HWND frameAtThatTime;
    HWND clientAtThatTime;
};

class RecordingWindow : public WindowObject {
public:
    // The default frame has only a title bar. A test that looks up FID_SYSMENU must pass
    // FCF_SYSMENU too.
    void Init(ULONG flags = FCF_TITLEBAR) { WindowObject::Init("Recording", "RecordingWindow", flags); }
    MRESULT WindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) override {
        // The handles are copied before the message is handled, so later changes to the object do
        // not alter the record.
        seen.push_back({msg, hwnd, FrameWindow, ClientWindow});
        // The offset marks the reply as coming from this procedure: sending 1 returns 1001.
        if (msg == WM_USER) return 1000 + mp1;
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    // Returns the earliest record of the message, or null if it never arrived. The pointer goes
    // into the vector, so it must not be kept across further messages, which may reallocate it.
    const Seen* first(ULONG msg) const {
        for (const Seen& s : seen)
            if (s.msg == msg) return &s;
        return nullptr;
    }
    std::vector<Seen> seen;
};

class FrameworkTest : public ::testing::Test {
protected:
    // Once per process: a second message queue for this thread would end it with 254.
    static void SetUpTestSuite() {
        if (!MessageQueue) application.Init();
    }
    static ApplicationObject application;
};
ApplicationObject FrameworkTest::application;

class ProfileTest : public FrameworkTest {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time apart. Tests within one
        // process share the path, so the file is removed both before opening and after closing.
        path = std::filesystem::temp_directory_path() / ("framework-" + std::to_string(getpid()) + ".ini");
        std::filesystem::remove(path);
        profile = PrfOpenProfile(AnchorBlock, path.c_str());
        ASSERT_NE(profile, NULLHANDLE);
        window = MakeObject<RecordingWindow>();
    }
    void TearDown() override {
        DisposeObject(window);
        PrfCloseProfile(profile);
        std::filesystem::remove(path);
    }
    std::filesystem::path path;
    HINI profile = NULLHANDLE;
    RecordingWindow* window = nullptr;
};

} // namespace

TEST_F(FrameworkTest, EachObjectIsBoundToItsClientFromCreateOn) {
    RecordingWindow* one = MakeObject<RecordingWindow>();
    RecordingWindow* two = MakeObject<RecordingWindow>();
    for (RecordingWindow* w : {one, two}) {
        const Seen* create = w->first(WM_CREATE);
        ASSERT_NE(create, nullptr);
        EXPECT_EQ(create->hwnd, w->ClientWindow);
        // WM_CREATE arrives while the window is still being created, before the object's handle
        // members are set. Code handling it must use the hwnd argument instead.
        EXPECT_EQ(create->frameAtThatTime, NULLHANDLE);
        EXPECT_EQ(create->clientAtThatTime, NULLHANDLE);
        // The window's user pointer leads back to its object, which is how two windows of the same
        // kind reach different objects.
        EXPECT_EQ(WinQueryWindowPtr(w->ClientWindow, QWL_USER), w);
        EXPECT_FALSE(WinIsWindowVisible(w->FrameWindow));
    }
    EXPECT_NE(one->ClientWindow, two->ClientWindow);
    EXPECT_EQ(WinSendMsg(one->ClientWindow, WM_USER, 1, 0), 1001u);
    EXPECT_EQ(WinSendMsg(two->ClientWindow, WM_USER, 2, 0), 1002u);
    DisposeObject(one);
    DisposeObject(two);
}

TEST_F(FrameworkTest, DisposingDestroysTheFrameWhileTheObjectStillHearsIt) {
    struct Watched : RecordingWindow {
        // This destructor body runs before the base class's message list is destroyed, so the list
        // can still be searched. The result goes to a variable outside the object because the
        // object is gone when the test checks it.
        ~Watched() override { *destroyedSeen = first(WM_DESTROY) != nullptr; }
        bool* destroyedSeen = nullptr;
    };
    bool destroyedSeen = false;
    Watched* w = MakeObject<Watched>();
    w->destroyedSeen = &destroyedSeen;
    // Both handles are copied first, since w must not be read after disposal.
    const HWND frame = w->FrameWindow;
    const HWND client = w->ClientWindow;
    DisposeObject(w);
    EXPECT_TRUE(destroyedSeen);
    EXPECT_FALSE(WinIsWindow(AnchorBlock, frame));
    EXPECT_FALSE(WinIsWindow(AnchorBlock, client));
}

// The default counts only when the key is missing. A stored value decides by exact comparison, so
// "yes", "YES " with a trailing space and an empty string all give false even with a default of
// true.
TEST_F(ProfileTest, ReadYesNoIsTrueOnlyForExactlyYES) {
    struct Case {
        const char* stored; // null: key missing
        bool defaultValue;
        bool result;
    } const cases[] = {
        {nullptr, true, true}, {nullptr, false, false}, {"YES", false, true},  {"NO", true, false},
        {"yes", true, false},  {"Yes", true, false},    {"YES ", true, false}, {"", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "(missing)");
        // Writing a null value deletes the key, which produces the missing case.
        PrfWriteProfileString(profile, "App", "Key", c.stored);
        EXPECT_EQ(ReadYesNo(profile, "App", "Key", c.defaultValue), c.result);
    }
    WriteYesNo(profile, "App", "On", true);
    WriteYesNo(profile, "App", "Off", false);
    char text[8] = {};
    PrfQueryProfileString(profile, "App", "On", "", text, sizeof text);
    EXPECT_STREQ(text, "YES");
    PrfQueryProfileString(profile, "App", "Off", "", text, sizeof text);
    EXPECT_STREQ(text, "NO");
}

TEST_F(ProfileTest, RestoreWindowPosMovesAndSizesButKeepsTheShowState) {
    const HWND frame = window->FrameWindow;
    WinSetWindowPos(frame, NULLHANDLE, 10, 20, 200, 150, SWP_MOVE | SWP_SIZE);
    // A missing key must leave the window where it is.
    RestoreWindowPos(profile, frame, "App", "Missing");
    SWP swp{};
    WinQueryWindowPos(frame, &swp);
    EXPECT_EQ(std::vector<LONG>({swp.x, swp.y, swp.cx, swp.cy}), std::vector<LONG>({10, 20, 200, 150}));

    SaveWindowPos(profile, frame, "App", "Pos");
    ULONG size = 0;
    PrfQueryProfileSize(profile, "App", "Pos", &size);
    EXPECT_EQ(size, 36u);
    // Moves the window well away from the saved place, so the next check passes only if the
    // restore really moves and sizes it.
    WinSetWindowPos(frame, NULLHANDLE, 300, 310, 50, 60, SWP_MOVE | SWP_SIZE);
    RestoreWindowPos(profile, frame, "App", "Pos");
    WinQueryWindowPos(frame, &swp);
    EXPECT_EQ(std::vector<LONG>({swp.x, swp.y, swp.cx, swp.cy}), std::vector<LONG>({10, 20, 200, 150}));
    // The frame was never shown, and restoring its position must not show it.
    EXPECT_FALSE(WinIsWindowVisible(frame));

    // A record too short to hold a size is treated as missing.
    PrfWriteProfileData(profile, "App", "Short", "\x03\0\0\0\x10\0\0\0", 8);
    RestoreWindowPos(profile, frame, "App", "Short");
    WinQueryWindowPos(frame, &swp);
    EXPECT_EQ(swp.cx, 200);
}

TEST_F(ProfileTest, FontsRoundTripByteForByte) {
    const HWND client = window->ClientWindow;
    SaveFontParam(profile, client, "App", "NoFont");
    // Starting from 99 shows that the query really wrote the 0: a window without a font of its own
    // stores an existing key with no data.
    ULONG size = 99;
    EXPECT_TRUE(PrfQueryProfileSize(profile, "App", "NoFont", &size));
    EXPECT_EQ(size, 0u);

    WinSetPresParam(client, PP_FONTNAMESIZE, 7, "8.Helv");
    SaveFontParam(profile, client, "App", "Font");
    PrfQueryProfileSize(profile, "App", "Font", &size);
    // Six characters of "8.Helv" plus the terminating null.
    EXPECT_EQ(size, 7u);

    // A second window without a font proves that the font found later came from the profile.
    RecordingWindow* other = MakeObject<RecordingWindow>();
    char font[32] = {};
    RestoreFontParam(profile, other->ClientWindow, "App", "Missing");
    RestoreFontParam(profile, other->ClientWindow, "App", "NoFont");
    // QPF_NOINHERIT limits the query to the window's own font, so 0 means that neither the missing
    // key nor the empty one set anything.
    EXPECT_EQ(
        WinQueryPresParam(other->ClientWindow, PP_FONTNAMESIZE, 0, nullptr, sizeof font, font, QPF_NOINHERIT),
        0u);
    RestoreFontParam(profile, other->ClientWindow, "App", "Font");
    EXPECT_EQ(
        WinQueryPresParam(other->ClientWindow, PP_FONTNAMESIZE, 0, nullptr, sizeof font, font, QPF_NOINHERIT),
        7u);
    EXPECT_STREQ(font, "8.Helv");
    DisposeObject(other);
}

TEST_F(FrameworkTest, AddSystemMenuItemAppendsToThePullDown) {
    RecordingWindow* w = MakeObject<RecordingWindow>(FCF_TITLEBAR | FCF_SYSMENU);
    const HWND sysMenu = WinWindowFromID(w->FrameWindow, FID_SYSMENU);
    ASSERT_NE(sysMenu, NULLHANDLE);
    // The first item of the system menu owns the pull-down, so its id is needed to query the item
    // and reach the submenu handle.
    const USHORT ownerId = SHORT1FROMMR(WinSendMsg(sysMenu, MM_ITEMIDFROMPOSITION, 0, 0));
    MENUITEM owner{};
    WinSendMsg(sysMenu, MM_QUERYITEM, MPFROM2SHORT(ownerId, FALSE), MPFROMP(&owner));
    const HWND pullDown = owner.hwndSubMenu;
    ASSERT_NE(pullDown, NULLHANDLE);
    const LONG before = LONGFROMMR(WinSendMsg(pullDown, MM_QUERYITEMCOUNT, 0, 0));

    // An empty text asks for a separator rather than a command.
    AddSystemMenuItem(77, "", w->ClientWindow);
    AddSystemMenuItem(78, "~Extra", w->ClientWindow);
    ASSERT_EQ(LONGFROMMR(WinSendMsg(pullDown, MM_QUERYITEMCOUNT, 0, 0)), before + 2);
    // Positions start at 0, so the old count is the position of the first added item: with 7 items
    // before, the separator is at 7 and the command at 8.
    const USHORT separatorId = SHORT1FROMMR(WinSendMsg(pullDown, MM_ITEMIDFROMPOSITION, before, 0));
    EXPECT_NE(separatorId, 77) << "a separator carries no id even when one is given";
    MENUITEM separator{};
    WinSendMsg(pullDown, MM_QUERYITEM, MPFROM2SHORT(separatorId, FALSE), MPFROMP(&separator));
    EXPECT_TRUE(separator.afStyle & MIS_SEPARATOR);
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(pullDown, MM_ITEMIDFROMPOSITION, before + 1, 0)), 78);
    char text[32] = {};
    WinSendMsg(pullDown, MM_QUERYITEMTEXT, MPFROM2SHORT(78, sizeof text), MPFROMP(text));
    EXPECT_STREQ(text, "~Extra");
    DisposeObject(w);
}

TEST_F(FrameworkTest, LoadResStringReadsTheProgramsOwnTable) {
    EXPECT_EQ(LoadResString(IDS_NEWNOTE_TITLE), "Memoleaf - New Note");
    EXPECT_EQ(LoadResString(IDS_NOTE_NAME), "Note ");
    // An id without a string gives an empty string.
    EXPECT_EQ(LoadResString(16), "");
}
