/*
 * Runs real drags between separate processes: a test starts the programs through TestProcess,
 * reads their window positions from READY lines, moves the pointer with dragWithPointer and
 * compares what each side prints. Each waitFor searches on from the line after its previous match,
 * so the order of the calls also checks the order of the output. The processes are locals of the
 * test body and have ended before TearDown removes the directory they worked in.
 */
#include "tests/platform/qt/drg/TestProcess.h"
#include "tests/support/Shell.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

struct Point {
    int x, y;
};

// "READY a b c d" as points.
std::vector<Point> readyPoints(const std::string& line) {
    // Skips the six characters of "READY ", so "READY 10 20 30 40" gives (10,20) and (30,40); an
    // incomplete last pair is dropped.
    std::istringstream in(line.substr(6));
    std::vector<Point> points;
    for (Point p; in >> p.x >> p.y;)
        points.push_back(p);
    return points;
}

std::string bin(const char* name) {
    return std::string(std::getenv("MEMOLEAF_TEST_BIN")) + "/" + name;
}

class DragEndToEnd : public testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("memoleaf-drag-e2e-" + std::to_string(getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    // The probe reports READY before the window manager has put its window on the screen.
    static std::vector<Point> probeReady(TestProcess& probe) {
        const auto points = readyPoints(probe.waitFor("READY"));
        // EXPECT rather than ASSERT, because ASSERT needs a function returning void.
        EXPECT_FALSE(shownWindow("Desk Probe").empty()) << "the probe's window is on the screen";
        return points;
    }

    fs::path dir_;
};

TEST_F(DragEndToEnd, AListLineDraggedOutArrivesAsAFileInAnotherProgram) {
    TestProcess probe({bin("desk-probe"), dir_.string()});
    TestProcess target({bin("xdnd-peer"), "target"});
    const auto list = probeReady(probe);
    const auto drop = readyPoints(target.waitFor("READY"));
    ASSERT_EQ(list.size(), 2u);
    ASSERT_EQ(drop.size(), 1u);

    ASSERT_TRUE(dragWithPointer(3, list[0].x, list[0].y, drop[0].x, drop[0].y));
    EXPECT_EQ(target.waitFor("DROPPED"),
              "DROPPED " + (dir_ / "Note 12").string() + "|text of note twelve|copy");
    // Asking for END before DRAGGED proves the order: had DRAGGED been printed first, the next
    // search would start behind it and time out.
    EXPECT_EQ(probe.waitFor("END"), "END 1 1 1") << "a finished copy, before DrgDrag returned";
    EXPECT_EQ(probe.waitFor("DRAGGED"), "DRAGGED 1");
}

TEST_F(DragEndToEnd, FilesAndTextFromAnotherProgramArriveAsDrops) {
    const fs::path file = dir_ / "incoming.txt";
    std::ofstream(file) << "hello from outside";
    TestProcess probe({bin("desk-probe"), dir_.string()});
    const auto list = probeReady(probe);
    ASSERT_EQ(list.size(), 2u);
    {
        // The block ends this peer before the next one starts, as both place their window at 100,
        // 500.
        TestProcess source({bin("xdnd-peer"), "source", file.string()});
        const auto from = readyPoints(source.waitFor("READY"));
        ASSERT_EQ(from.size(), 1u);
        ASSERT_TRUE(dragWithPointer(1, from[0].x, from[0].y, list[0].x, list[0].y));
        EXPECT_EQ(probe.waitFor("DROP"), "DROP " + dir_.string() + "/|incoming.txt|1|hello from outside");
        EXPECT_EQ(source.waitFor("SOURCE"), "SOURCE copy");
    }
    TestProcess source({bin("xdnd-peer"), "text-source", "plain words"});
    const auto from = readyPoints(source.waitFor("READY"));
    ASSERT_EQ(from.size(), 1u);
    ASSERT_TRUE(dragWithPointer(1, from[0].x, from[0].y, list[0].x, list[0].y));
    const std::string drop = probe.waitFor("DROP");
    ASSERT_FALSE(drop.empty());
    EXPECT_TRUE(drop.ends_with("|1|plain words")) << drop;
    // The search position counts from the start of the line, hence the second 5. "DROP
    // /tmp/|x.txt|1|plain words" leaves "/tmp/|x.txt", which becomes "/tmp/x.txt" without the bar.
    const std::string temporary = drop.substr(5, drop.find("|1|") - 5);
    const fs::path written =
        temporary.substr(0, temporary.find('|')) + temporary.substr(temporary.find('|') + 1);
    // Polled, since the deletion happens in the probe's process at its own pace.
    EXPECT_TRUE(Eventually([&] { return !fs::exists(written); }))
        << written << " goes with the end of the conversation";
}

} // namespace
