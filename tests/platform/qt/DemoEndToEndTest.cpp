// The demo program on a real X server with a window manager: its frames are found by title, a
// frame moved with WinSetWindowPos shows up at the converted X geometry, the frame that holds the
// focus is the window manager's active window and a typed key arrives there as WM_CHAR, and a
// screenshot keeps what the frames look like.
#include "tests/support/Shell.h"
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

struct Geometry {
    int x = -1, y = -1, w = -1, h = -1;
};

// The number after label in xwininfo's report, or -1.
int field(const std::string& info, const std::string& label) {
    const auto at = info.find(label);
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + label.size());
}

// The first visible X window with this title, or "".
std::string windowNamed(const std::string& title) {
    std::string id =
        commandOutput("xdotool search --onlyvisible --name '" + title + "' 2>/dev/null | head -n1");
    id.erase(id.find_last_not_of("\n") + 1);
    return id;
}

std::string activeWindow() {
    std::string id = commandOutput("xdotool getactivewindow 2>/dev/null");
    id.erase(id.find_last_not_of("\n") + 1);
    return id;
}

Geometry xGeometry(const std::string& id) {
    const std::string info = commandOutput("xwininfo -id " + id);
    return {field(info, "Absolute upper-left X:"), field(info, "Absolute upper-left Y:"),
            field(info, "Width:"), field(info, "Height:")};
}

std::string readFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(DemoEndToEnd, FramesMoveTakeKeysAndLookLikePmFrames) {
    const std::filesystem::path artifacts = std::getenv("MEMOLEAF_ARTIFACT_DIR");
    const std::filesystem::path program =
        std::filesystem::path(std::getenv("MEMOLEAF_PROGRAM_DIR")) / "memoleaf-demo";
    std::filesystem::create_directories(artifacts);
    const auto log =
        std::filesystem::temp_directory_path() / ("memoleaf-demo-" + std::to_string(getpid()) + ".log");
    setenv("MEMOLEAF_DEMO_LOG", log.c_str(), 1);
    FILE* demo = popen(program.c_str(), "w");
    ASSERT_NE(demo, nullptr);

    std::string id;
    ASSERT_TRUE(
        EventuallyOnScreen([&] { return !(id = windowNamed("Memoleaf demo - Frame 1")).empty(); }, 30s))
        << "the demo's first frame appears; on the screen:\n"
        << windowsOnScreen(); // a first start may build the font cache

    // WinSetWindowPos(frame, x 200, y 300, 420 x 310) from the demo's command thread; X counts
    // from the top of the 1024-pel screen.
    std::fputs("move 1 200 300 420 310\n", demo);
    std::fflush(demo);
    Geometry g;
    EXPECT_TRUE(EventuallyOnScreen([&] {
        g = xGeometry(id);
        return g.x == 200 && g.y == 1024 - 300 - 310 && g.w == 420 && g.h == 310;
    })) << "X geometry "
        << g.x << "," << g.y << " " << g.w << "x" << g.h;

    // The demo gave the first frame the focus at start-up: nothing here activates it.
    EXPECT_TRUE(EventuallyOnScreen([&] { return activeWindow() == id; })) << "active: " << activeWindow();
    commandOutput("xdotool type --delay 50 q");
    EXPECT_TRUE(EventuallyOnScreen([&] {
        return readFile(log).find("WM_CHAR frame=1 flags=0x0005 char=0x0071") != std::string::npos;
    })) << "log: "
        << readFile(log);

    const auto shot = artifacts / "demo-frames.png";
    // The active frame's title bar is drawn in the PM style: dark blue behind the title text.
    std::string titlePixel;
    EXPECT_TRUE(EventuallyOnScreen([&] {
        commandOutput("import -window root " + shot.string());
        titlePixel = commandOutput("convert " + shot.string() + " -format '%[pixel:p{" +
                                   std::to_string(g.x + 40) + "," + std::to_string(g.y + 6) + "}]' info:");
        return titlePixel.find("srgb(0,0,128)") != std::string::npos;
    })) << titlePixel;
    ASSERT_TRUE(std::filesystem::exists(shot));

    // The focus moved into the other shown frame from the demo's command thread.
    const std::string second = windowNamed("Memoleaf demo - Frame 2");
    ASSERT_FALSE(second.empty());
    std::fputs("focus 2\n", demo);
    std::fflush(demo);
    EXPECT_TRUE(EventuallyOnScreen([&] { return activeWindow() == second; })) << "active: " << activeWindow();
    commandOutput("xdotool type --delay 50 w");
    EXPECT_TRUE(EventuallyOnScreen([&] {
        return readFile(log).find("WM_CHAR frame=2 flags=0x0005 char=0x0077") != std::string::npos;
    })) << "log: "
        << readFile(log);

    std::fputs("quit\n", demo);
    std::fflush(demo);
    EXPECT_EQ(pclose(demo), 0);
    std::filesystem::remove(log);
}

} // namespace
