// A note moved by hand, with the pauses people make, under the window manager the test runs with
// (MEMOLEAF_WM): by its title bar with button 1 and, without a title bar, by its text with
// button 2. The window manager's own keys for full screen and maximise never leave their geometry
// in the note's stored place.
#include "Journey.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <sstream>

namespace {

using namespace journey;

const std::string kWindowManager = [] {
    const char* wm = std::getenv("MEMOLEAF_WM");
    return std::string(wm && *wm ? wm : "openbox");
}();

// The mouse as a hand moves it: the button pressed where the pointer is, a rest (seconds, 0 for
// none) before moving, `steps` moves of (sx, sy) about 40 ms apart with a rest halfway, and the
// button let go a moment after the last move. The rests are on purpose: a drag by hand pauses, and
// the move must last until the button is let go.
std::string handMove(int button, int steps, int sx, int sy, double restBefore, double restMid) {
    std::ostringstream c;
    c << "xdotool mousedown " << button;
    if (restBefore > 0) c << " sleep " << restBefore;
    for (int step = 0; step < steps; ++step) {
        if (step == steps / 2 && restMid > 0) c << " sleep " << restMid;
        c << " sleep 0.04 mousemove_relative -- " << sx << " " << sy;
    }
    c << " sleep 0.3 mouseup " << button;
    return c.str();
}

// Points as a hand does, resting on the place a moment (as on a menu item before the click).
void pointAt(int x, int y) {
    commandOutput("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " sleep 0.3");
}

// Where the window stays: the same geometry over a second, once it has one (a note that snaps
// back does so after the move).
Geometry settledAt(const std::string& id) {
    Geometry last = geometry(id), now;
    for (int i = 0; i < 50; ++i) {
        commandOutput("sleep 0.4");
        now = geometry(id);
        if (now == last) {
            commandOutput("sleep 0.8");
            if (geometry(id) == now) return now;
        }
        last = now;
    }
    return now;
}

// Gives the note the focus as a person does, with a click into its text, where the window manager
// gave it to another window (fluxbox gives it to the window mapped last, the notes list).
testing::AssertionResult activated(const std::string& id) {
    if (activeWindow() != id) {
        const Geometry g = geometry(id);
        click(g.x + g.w / 2, g.y + g.h / 2);
    }
    if (becomesActive(id)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "window " << id << " does not become active\n" << windowsOnScreen();
}

int leafctlValue(const ProgramDirectory& dir, const std::string& command, int note) {
    const LeafctlRun run = dir.leafctl({command, std::to_string(note)});
    return run.finished ? std::atoi(run.output.c_str()) : -1;
}

// The note's place and size as memoleaf has them, in X's terms (top-down).
Geometry modelGeometry(const ProgramDirectory& dir, int note) {
    const int desktopHeight = leafctlValue(dir, "GETDESKTOPY", note);
    const int cy = leafctlValue(dir, "GETSIZEY", note);
    return {leafctlValue(dir, "GETPOSX", note), desktopHeight - leafctlValue(dir, "GETPOSY", note) - cy,
            leafctlValue(dir, "GETSIZEX", note), cy};
}

struct HandMove {
    const char* what;
    bool titleBar; // by the title bar with button 1; else by the text with button 2, without one
    double restBefore, restMid;
};

constexpr HandMove kMoves[] = {
    {"title bar, no rest", true, 0, 0},
    {"title bar, a rest before moving", true, 1.5, 0},
    {"title bar, a rest mid-move", true, 0, 1.5},
    {"text with button 2, no rest", false, 0, 0},
    {"text with button 2, a rest before moving", false, 1.5, 0},
    {"text with button 2, a rest mid-move", false, 0, 1.5},
};

TEST(Journey, MovesByHandEndWhereThePointerLeftTheNote) {
    ProgramDirectory dir;
    Memoleaf run(dir);
    const std::string note = window("^Note 1( |$)", 30s);
    ASSERT_FALSE(note.empty()) << "note 1 appears\n" << windowsOnScreen();
    ASSERT_TRUE(activated(note));
    type("moved by hand");
    constexpr int kSteps = 25, kStepX = 8, kStepY = 6;
    constexpr int kKeyStep = 8; // pels per arrow key of a frame's move
    bool titleBar = true;
    int sign = 1;
    for (const HandMove& move : kMoves) {
        SCOPED_TRACE(std::string(move.what) + " under " + kWindowManager);
        if (move.titleBar != titleBar) {
            keys("F5");
            titleBar = move.titleBar;
        }
        const Geometry before = settledAt(note);
        const int sx = sign * kStepX, sy = sign * kStepY;
        if (move.titleBar) {
            pointAt(before.x + before.w / 2, before.y + 8);
        } else {
            pointAt(before.x + before.w / 2, before.y + before.h / 2);
        }
        // Mouse button 2 of the note is X's button 3.
        commandOutput(handMove(move.titleBar ? 1 : 3, kSteps, sx, sy, move.restBefore, move.restMid));
        // Button 2 moves the note once the motion passes the drag threshold, with the pointer put
        // on the note's centre: the first step, which passes it, does not move the note.
        const int moved = move.titleBar ? kSteps : kSteps - 1;
        const Geometry want{before.x + moved * sx, before.y + moved * sy, before.w, before.h};
        EXPECT_EQ(settledAt(note), want);
        EXPECT_EQ(modelGeometry(dir, 1), want) << "memoleaf has the note where X has it";
        sign = -sign;
    }
    // The system menu's Move from the keyboard: arrows move the note, Enter ends the move where it
    // is, whatever time passes between the keys.
    if (!titleBar) keys("F5");
    const Geometry before = settledAt(note);
    ASSERT_TRUE(opensMenu("key shift+Escape")) << "the system menu opens\n" << windowsOnScreen();
    keys("m");
    // The hand rests between the keys on purpose: the move lasts until Enter, however long that is.
    commandOutput("sleep 1.5");
    keys("Right Right Right Down Down");
    commandOutput("sleep 1.5");
    keys("Return");
    const Geometry want{before.x + 3 * kKeyStep, before.y + 2 * kKeyStep, before.w, before.h};
    EXPECT_EQ(settledAt(note), want) << "moved from the keyboard under " << kWindowManager;
    EXPECT_EQ(modelGeometry(dir, 1), want);
    shoot("hands-" + kWindowManager + "-moved");
    keys("alt+x");
    EXPECT_TRUE(run.endsCleanly());
}

// Asks the window manager to put a window into a state or out of it (_NET_WM_STATE), as its own
// keys and menus do.
void requestState(const std::string& id, bool add, const std::vector<std::string>& states) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c));
    const auto atom = [c](const std::string& name) {
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
            c, xcb_intern_atom(c, 0, static_cast<uint16_t>(name.size()), name.c_str()), nullptr);
        const xcb_atom_t a = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(r);
        return a;
    };
    xcb_client_message_event_t e{};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = static_cast<xcb_window_t>(std::stoul(id));
    e.type = atom("_NET_WM_STATE");
    e.data.data32[0] = add ? 1 : 0;
    for (std::size_t i = 0; i < states.size() && i < 2; ++i)
        e.data.data32[1 + i] = atom("_NET_WM_STATE_" + states[i]);
    e.data.data32[3] = 2; // from a pager, as the user's request
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_void_cookie_t sent = xcb_send_event_checked(
        c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
        reinterpret_cast<const char*>(&e));
    xcb_generic_error_t* error = xcb_request_check(c, sent);
    EXPECT_EQ(error, nullptr) << "the request reached the X server";
    std::free(error);
    xcb_disconnect(c);
}

bool inState(const std::string& id, const std::string& state) {
    return commandOutput("xprop -id " + id + " _NET_WM_STATE 2>/dev/null").find("_NET_WM_STATE_" + state) !=
           std::string::npos;
}

// Asks for the state until the window manager has put the note into it (or out of it): one that
// is still busy with the window may drop a request.
testing::AssertionResult entersState(const std::string& id, const std::vector<std::string>& request,
                                     bool in) {
    const std::string& state = request.front();
    for (int tries = 0; tries < 5; ++tries) {
        requestState(id, in, request);
        if (EventuallyOnScreen([&] { return inState(id, state) == in; }, 3s))
            return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "the window manager " << (in ? "did not put" : "kept")
                                       << " the note " << (in ? "into " : "in ") << state;
}

// The window manager's full screen and maximise, asked for as its menus and keys ask, change the
// note on the screen, never the note's place; the place stored at exit while the note is full
// screen is its normal place. xfwm4 and fluxbox take Alt+F11 (the note's Hide) for their full
// screen: there the key does it.
TEST(Journey, TheWindowManagersFullScreenAndMaximiseAreNotStored) {
    if (kWindowManager == "none") GTEST_SKIP() << "no window manager";
    ProgramDirectory dir;
    Geometry normal;
    {
        Memoleaf run(dir);
        const std::string note = window("^Note 1( |$)", 30s);
        ASSERT_FALSE(note.empty()) << "note 1 appears\n" << windowsOnScreen();
        ASSERT_TRUE(activated(note));
        type("kept in its place");
        normal = settledAt(note);
        const std::pair<std::string, std::vector<std::string>> states[] = {
            {"FULLSCREEN", {"FULLSCREEN"}}, {"MAXIMIZED_VERT", {"MAXIMIZED_VERT", "MAXIMIZED_HORZ"}}};
        for (const auto& [state, request] : states) {
            SCOPED_TRACE(state + " under " + kWindowManager);
            ASSERT_TRUE(entersState(note, request, true));
            EXPECT_NE(settledAt(note), normal) << "the window manager changed the note on the screen";
            EXPECT_EQ(modelGeometry(dir, 1), normal) << "memoleaf keeps the note's place";
            ASSERT_TRUE(entersState(note, request, false));
            EXPECT_EQ(settledAt(note), normal) << "the note is back in its place";
        }
        if (kWindowManager == "xfwm4" || kWindowManager == "fluxbox") {
            keys("alt+F11");
            EXPECT_TRUE(EventuallyOnScreen([&] { return inState(note, "FULLSCREEN"); }))
                << "Alt+F11 is the window manager's full screen";
        }
        ASSERT_TRUE(entersState(note, {"FULLSCREEN"}, true));
        shoot("hands-" + kWindowManager + "-full-screen");
        keys("alt+x");
        ASSERT_TRUE(run.endsCleanly());
    }
    Memoleaf again(dir);
    ASSERT_EQ(leafctl(dir, {"WAIT"}), 0);
    EXPECT_EQ(modelGeometry(dir, 1), normal) << "the stored place is the note's normal place";
}

std::vector<std::string> memoleafWindows() {
    std::istringstream ids(commandOutput("xdotool search --onlyvisible --class memoleaf 2>/dev/null"));
    std::vector<std::string> windows;
    for (std::string id; ids >> id;)
        windows.push_back(id);
    return windows;
}

// The pop-up menus on the screen: memoleaf's windows that were not there before.
std::vector<std::string> menusShown(const std::vector<std::string>& before) {
    std::vector<std::string> menus;
    for (const std::string& id : memoleafWindows())
        if (std::find(before.begin(), before.end(), id) == before.end()) menus.push_back(id);
    return menus;
}

// The pixels of one row or column of a screenshot, from its start, as "is it the highlight colour"
// (blue well above red: the menu's highlighted item).
std::vector<bool> highlighted(const fs::path& shot, int x, int y, int cx, int cy) {
    std::istringstream pixels(commandOutput("convert '" + shot.string() + "' -crop " + std::to_string(cx) +
                                            "x" + std::to_string(cy) + "+" + std::to_string(x) + "+" +
                                            std::to_string(y) + " -depth 8 txt:- | sed 1d"));
    std::vector<bool> out;
    for (std::string line; std::getline(pixels, line);) {
        const auto hash = line.find('#');
        if (hash == std::string::npos) continue;
        out.push_back(std::stoi(line.substr(hash + 5, 2), nullptr, 16) -
                          std::stoi(line.substr(hash + 1, 2), nullptr, 16) >=
                      0x40);
    }
    return out;
}

// Where the highlighted item of the menu shows its cascade arrow, as a person sees it: the
// rightmost mark drawn on the item's highlight, in the middle of the item. {-1, -1} when no item
// is highlighted.
std::pair<int, int> highlightedArrow(const Geometry& menu) {
    const fs::path shot = shoot("hands-" + kWindowManager + "-menu");
    const std::vector<bool> column = highlighted(shot, menu.x + 8, menu.y, 1, menu.h);
    const auto first = std::find(column.begin(), column.end(), true);
    if (first == column.end()) return {-1, -1};
    const auto last = std::find(first, column.end(), false);
    const int row = static_cast<int>((first - column.begin()) + (last - column.begin()) - 1) / 2;
    const std::vector<bool> line = highlighted(shot, menu.x, menu.y + row, menu.w, 1);
    // From inside the menu's border leftwards: the highlight, then the arrow's marks.
    int x = static_cast<int>(line.size()) - 5;
    while (x >= 0 && line[x])
        --x;
    const int right = x;
    while (x >= 0 && !line[x])
        --x;
    const int left = x + 1;
    if (right < 0 || left <= 0) return {-1, -1};
    return {menu.x + (left + right) / 2, menu.y + row};
}

// "Hide All Notes" of the note's pop-up menu, highlighted from the keyboard: its arrow opens the
// cascade, its text runs the default item (Hide All).
TEST(Journey, TheHideAllCascadeOpensFromItsArrowAndRunsItsDefaultFromItsText) {
    ProgramDirectory dir;
    Memoleaf run(dir);
    const std::string note = window("^Note 1( |$)", 30s);
    ASSERT_FALSE(note.empty()) << "note 1 appears\n" << windowsOnScreen();
    ASSERT_TRUE(activated(note));
    const Geometry g = geometry(note);
    const std::vector<std::string> before = memoleafWindows();
    const auto menusShown = [&before] { return ::menusShown(before); };
    const auto openHideAllNotes = [&] {
        EXPECT_TRUE(opensMenu("mousemove " + std::to_string(g.x + g.w / 2) + " " +
                              std::to_string(g.y + g.h / 2) + " click 3"));
        keys("Down Down Down Down Down Down Down Down"); // past Colour and Font
        // A moment for a cascade that must not open by itself, then the menus are counted.
        commandOutput("sleep 0.3");
        const std::vector<std::string> menus = menusShown();
        return menus.size() == 1 ? geometry(menus.front()) : Geometry{};
    };
    Geometry menu = openHideAllNotes();
    ASSERT_GT(menu.w, 0) << "one pop-up menu\n" << windowsOnScreen();
    const auto [arrowX, row] = highlightedArrow(menu);
    ASSERT_GT(row, menu.y) << "Hide All Notes is highlighted, with an arrow";
    pointAt(arrowX - 30, row);
    pointAt(arrowX, row);
    commandOutput("xdotool click 1");
    EXPECT_TRUE(EventuallyOnScreen([&] { return menusShown().size() == 2; }))
        << "the arrow opens the cascade";
    EXPECT_EQ(windowsMatching("^Note 1( |$)").size(), 1u) << "and runs no command";
    keys("Escape Escape");
    ASSERT_TRUE(EventuallyOnScreen([&] { return menusShown().empty(); }));

    menu = openHideAllNotes();
    ASSERT_GT(menu.w, 0);
    const int textRow = highlightedArrow(menu).second;
    ASSERT_GT(textRow, menu.y);
    pointAt(menu.x + 40, textRow);
    commandOutput("xdotool click 1");
    EXPECT_TRUE(gone("^Note 1( |$)")) << "the text runs Hide All";
    EXPECT_EQ(leafctl(dir, {"SHOW", "1"}), 0);
    ASSERT_TRUE(activated(window("^Note 1( |$)")));
    keys("alt+x");
    EXPECT_TRUE(run.endsCleanly());
}

// After each modal box the keys typed go on into the note's text: the Confirm Delete box of
// Alt+F4 answered No, and the About box.
TEST(Journey, TypingGoesOnInTheNoteAfterEachModalBox) {
    ProgramDirectory dir;
    {
        Memoleaf run(dir);
        const std::string note = window("^Note 1( |$)", 30s);
        ASSERT_FALSE(note.empty()) << "note 1 appears\n" << windowsOnScreen();
        ASSERT_TRUE(activated(note));
        type("one");
        const Geometry g = geometry(note);
        const std::pair<const char*, std::function<void()>> boxes[] = {
            {"^Note 1 - Confirm Delete$", [] { keys("alt+F4"); }},
            {"^About Memoleaf$",
             [&g] {
                 EXPECT_TRUE(opensMenu("mousemove " + std::to_string(g.x + g.w / 2) + " " +
                                       std::to_string(g.y + g.h / 2) + " click 3"));
                 keys("m a");
             }},
        };
        const char* typed[] = {" two", " three"};
        for (std::size_t i = 0; i < std::size(boxes); ++i) {
            SCOPED_TRACE(std::string(boxes[i].first) + " under " + kWindowManager);
            boxes[i].second();
            const std::string box = window(boxes[i].first);
            ASSERT_FALSE(box.empty()) << windowsOnScreen();
            shoot("hands-" + kWindowManager + "-box-" + std::to_string(i + 1));
            keys("Escape");
            ASSERT_TRUE(gone(boxes[i].first));
            EXPECT_TRUE(becomesActive(note)) << "the note is active again";
            type(typed[i]);
        }
        keys("alt+x");
        ASSERT_TRUE(run.endsCleanly());
    }
    EXPECT_EQ(readFile(dir.path() / "NOTE1"), "one two three") << "every key went into the note";
}

// The window manager's work area (_NET_WORKAREA): the screen less its panels.
Geometry workArea() {
    const std::string line = commandOutput("xprop -root _NET_WORKAREA 2>/dev/null");
    Geometry area{0, 0, 1280, 1024};
    if (const auto at = line.find(" = "); at != std::string::npos)
        std::sscanf(line.c_str() + at + 3, "%d, %d, %d, %d", &area.x, &area.y, &area.w, &area.h);
    return area;
}

// fluxbox keeps its toolbar at the bottom of the screen: note 1 and the notes list start where
// no panel covers them.
TEST(Journey, DefaultPlacesLieInTheWorkArea) {
    ProgramDirectory dir;
    Memoleaf run(dir);
    const Geometry free = workArea();
    for (const char* pattern : {"^Note 1( |$)", "^Memoleaf - Notes List$"}) {
        SCOPED_TRACE(std::string(pattern) + " under " + kWindowManager);
        const std::string id = window(pattern, 30s);
        ASSERT_FALSE(id.empty()) << windowsOnScreen();
        const Geometry g = settledAt(id);
        EXPECT_GE(g.x, free.x);
        EXPECT_GE(g.y, free.y);
        EXPECT_LE(g.x + g.w, free.x + free.w);
        EXPECT_LE(g.y + g.h, free.y + free.h) << "the work area is " << free;
    }
    EXPECT_EQ(leafctl(dir, {"EXIT"}), 0);
    EXPECT_TRUE(run.endsCleanly());
}

} // namespace
