// Dialogs 100, 200 and 300 and pop-up menus 1 and 10 on a real display, in English and German,
// saved as PNG files under $MEMOLEAF_ARTIFACT_DIR/res. Each capture is cut from the screen at the
// place the layer put the window, so it also shows that the dialog units became the right pels.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "platform/Pm.h"
#include "platform/res/Module.h"
#include "platform/win/Backend.h"
#include "platform/win/TestHooks.h"
#include "tests/support/PumpUntil.h"

namespace fs = std::filesystem;

namespace {

MRESULT ownerProc(HWND h, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return WinDefWindowProc(h, msg, mp1, mp2);
}

// One anchor block and queue for the whole program: the toolkit is started once.
class WindowSystem : public ::testing::Environment {
public:
    void SetUp() override {
        hab = WinInitialize(0);
        hmq = WinCreateMsgQueue(hab, 0);
        WinRegisterClass(hab, "ShotOwner", ownerProc, 0, 4);
    }
    void TearDown() override {
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    }
    static inline HAB hab = NULLHANDLE;
    static inline HMQ hmq = NULLHANDLE;
};

const auto* const windowSystem = ::testing::AddGlobalTestEnvironment(new WindowSystem);

struct Language {
    const char* suffix;
    bool german;
};

class Screenshots : public ::testing::TestWithParam<Language> {
protected:
    void SetUp() override {
        ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "runs under tests/support/with-xvfb";
        hab_ = WindowSystem::hab;
        ASSERT_NE(WindowSystem::hmq, NULLHANDLE);
        ULONG flags = 0;
        frame_ = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, "ShotOwner", "", 0, NULLHANDLE, 0, &owner_);
        if (GetParam().german) {
            module_ = WinLoadLibrary(hab_, MEMOLEAF_GERMAN_IMAGE);
            ASSERT_NE(module_, NULLHANDLE);
        }
        dir_ = fs::path(std::getenv("MEMOLEAF_ARTIFACT_DIR") ? std::getenv("MEMOLEAF_ARTIFACT_DIR") : ".") /
               "res";
        fs::create_directories(dir_);
    }
    void TearDown() override {
        WinDeleteLibrary(hab_, module_);
        WinDestroyWindow(frame_);
    }

    // Cuts the window's rectangle out of the screen; returns the file, empty on failure.
    fs::path capture(HWND hwnd, const std::string& name) {
        SWP desk{}, swp{};
        WinQueryWindowPos(HWND_DESKTOP, &desk);
        WinQueryWindowPos(hwnd, &swp);
        fs::path file = dir_ / (name + "-" + GetParam().suffix + ".png");
        LONG top = desk.cy - (swp.y + swp.cy);
        std::string command = "import -window root -crop " + std::to_string(swp.cx) + "x" +
                              std::to_string(swp.cy) + "+" + std::to_string(swp.x) + "+" +
                              std::to_string(top) + " +repage " + file.string();
        return std::system(command.c_str()) == 0 ? file : fs::path();
    }

    // The screen cut to what is drawn on it: pop-up menus are the only windows shown then, on the
    // private display's black root.
    fs::path captureScreen(const std::string& name) {
        fs::path file = dir_ / (name + "-" + GetParam().suffix + ".png");
        std::string command = "import -window root -trim +repage " + file.string();
        return std::system(command.c_str()) == 0 ? file : fs::path();
    }

    static int width(const fs::path& file) { return query("identify -format %w " + file.string()); }

    // Captures until the picture has more than minColours colours (the window manager maps the
    // first window of the program late) or ten seconds have passed, serving the queue meanwhile;
    // returns the colours.
    template <typename Capture>
    int captureDrawn(Capture capture, int minColours, fs::path& shot) {
        int n = 0;
        PumpUntil(
            hab_,
            [&] {
                shot = capture();
                n = shot.empty() ? 0 : colours(shot);
                return n > minColours;
            },
            std::chrono::seconds(10), std::chrono::milliseconds(50));
        return n;
    }

    // How many colours the picture has: a window drawn with frame, text and controls has many.
    static int colours(const fs::path& file) { return query("identify -format %k " + file.string()); }

    static int query(const std::string& command) {
        FILE* pipe = ::popen(command.c_str(), "r");
        int n = 0;
        if (pipe && std::fscanf(pipe, "%d", &n) != 1) n = 0;
        if (pipe) ::pclose(pipe);
        return n;
    }

    HAB hab_ = NULLHANDLE;
    HWND frame_ = NULLHANDLE, owner_ = NULLHANDLE;
    HMODULE module_ = NULLHANDLE;
    fs::path dir_;
};

TEST_P(Screenshots, DialogsSizedInSystemFontUnits) {
    ASSERT_NE(WinQueryBackend(), nullptr) << "the toolkit adapter is installed";
    const auto [charCx, charCy] = WinQueryBackend()->systemCharSize();
    for (ULONG id : {100u, 200u, 300u}) {
        SCOPED_TRACE("dialog " + std::to_string(id));
        const DialogTemplate* t = ResFindDialog(module_, id);
        ASSERT_NE(t, nullptr);
        HWND dialog = WinLoadDlg(HWND_DESKTOP, owner_, WinDefDlgProc, module_, id, nullptr);
        ASSERT_NE(dialog, NULLHANDLE);
        SWP swp{};
        WinQueryWindowPos(dialog, &swp);
        EXPECT_GE(swp.cx, t->cx * charCx / 4);
        EXPECT_GE(swp.cy, t->cy * charCy / 8);
        for (const DialogItemTemplate& item : t->items) {
            SWP control{};
            ASSERT_TRUE(WinQueryWindowPos(WinWindowFromID(dialog, item.id), &control)) << item.id;
            EXPECT_EQ(control.cx, item.cx * charCx / 4) << item.id;
            EXPECT_EQ(control.cy, item.cy * charCy / 8) << item.id;
        }
        fs::path shot;
        EXPECT_GT(captureDrawn([&] { return capture(dialog, "dialog" + std::to_string(id)); }, 8, shot), 8)
            << shot;
        WinDestroyWindow(dialog);
    }
}

TEST_P(Screenshots, PopupMenus) {
    for (ULONG id : {1u, 10u}) {
        SCOPED_TRACE("menu " + std::to_string(id));
        HWND menu = WinLoadMenu(owner_, module_, id);
        ASSERT_NE(menu, NULLHANDLE);
        ASSERT_TRUE(WinPopupMenu(HWND_DESKTOP, owner_, menu, 200, 700, 0,
                                 PU_HCONSTRAIN | PU_VCONSTRAIN | PU_MOUSEBUTTON1 | PU_KEYBOARD));
        fs::path shot;
        EXPECT_GT(captureDrawn([&] { return captureScreen("menu" + std::to_string(id)); }, 4, shot), 4)
            << shot;
        EXPECT_LT(width(shot), 640) << "only the menu is on the screen";
        EXPECT_TRUE(WinTestChooseMenuItem(menu, 1));
        WinDestroyWindow(menu);
        EXPECT_TRUE(PumpUntil(hab_, [] { return query("import -window root -format %k info:") == 1; }))
            << "the menu has left the screen";
    }
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, Screenshots,
                         ::testing::Values(Language{"en", false}, Language{"de", true}),
                         [](const auto& info) { return std::string(info.param.suffix); });

} // namespace
