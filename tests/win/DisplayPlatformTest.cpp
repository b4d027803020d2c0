// The toolkit platform memoleaf's windows go to: X11 (XWayland in a Wayland session), where it
// can place them, unless QT_QPA_PLATFORM names another; told once in a Wayland session.
#include "platform/win/DisplayPlatform.h"

#include <gtest/gtest.h>

TEST(DisplayPlatform, X11UnlessTheUserChoseAndOneLineInAWaylandSession) {
    struct Case {
        const char* requested;
        const char* display;
        const char* wayland;
        const char* platform;
        const char* notice; // a part of it; "" for none
    } const cases[] = {
        {"", ":0", "", "xcb", ""},
        {"", ":0", "wayland-0", "xcb", "memoleaf: runs on X11 through XWayland"},
        {"", "", "wayland-0", "", "has no XWayland"},
        {"wayland", ":0", "wayland-0", "", "QT_QPA_PLATFORM=wayland names, where notes cannot keep"},
        {"xcb", ":0", "wayland-0", "", "QT_QPA_PLATFORM=xcb names"},
        {"offscreen", "", "", "", ""},
        {"", "", "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.requested) + "|" + c.display + "|" + c.wayland);
        const DisplayPlatformChoice choice =
            ChooseDisplayPlatform("memoleaf", c.requested, c.display, c.wayland);
        EXPECT_EQ(choice.platform, c.platform);
        if (*c.notice)
            EXPECT_NE(choice.notice.find(c.notice), std::string::npos) << choice.notice;
        else
            EXPECT_EQ(choice.notice, "");
        EXPECT_EQ(choice.notice.find('\n'), std::string::npos) << "one line";
    }
}
