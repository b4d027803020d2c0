// Notes dragged between the notes list and the file managers people use, driven as a person
// drives the mouse (small steps, rests): a file from the folder becomes a note, a plain drag
// copies a note into the folder and leaves it, Shift moves it and deletes the note only once the
// file is in the folder, a drag let go on the bare desktop changes nothing, the clipboard keeps
// working afterwards, and links planted under the drag file's name are never followed.
#include "Journey.h"

namespace {

using namespace journey;

struct FileManager {
    const char* name;
    bool otherFilesystem; // the folder on another filesystem than the drag's file: a move copies and deletes
    std::string (*title)(const fs::path& folder); // its window's name pattern
    Point firstIcon;                              // of a window at kPlace, 640 x 480
};

// Each file manager runs in its own session bus, as in a desktop session.
const FileManager kFileManagers[] = {
    {"pcmanfm", false, [](const fs::path& f) { return "^" + f.filename().string() + "$"; }, {206, 95}},
    {"thunar",
     true,
     [](const fs::path& f) { return "^" + f.filename().string() + " - Thunar$"; },
     {222, 142}},
};
constexpr Point kPlace{600, 100};   // clear of the notes and of the notes list
constexpr Point kDesktop{300, 650}; // bare desktop

std::string clipboard() {
    return commandOutput("xclip -o -selection clipboard 2>&1");
}

class FileManagers : public testing::TestWithParam<FileManager> {
protected:
    void SetUp() override {
        const std::string name = GetParam().name;
        const bool present = std::system(("command -v " + name + " >/dev/null").c_str()) == 0;
        // CI installs them (scripts/deps): a missing one fails there instead of passing unseen.
        if (!present && std::getenv("CI")) FAIL() << name << " is not installed (scripts/deps)";
        if (!present) GTEST_SKIP() << name << " is not installed (scripts/deps)";
    }

    // The file manager showing `folder`, at kPlace; its window id.
    std::string openFolder(const fs::path& folder) {
        manager_ = std::make_unique<TestProcess>(
            std::vector<std::string>{"/bin/sh", "-c",
                                     "exec dbus-run-session -- " + std::string(GetParam().name) + " '" +
                                         folder.string() + "' 2>/dev/null"});
        const std::string id = window(GetParam().title(folder), 30s);
        if (id.empty()) return id;
        commandOutput("xdotool windowmove --sync " + id + " " + coordinates(kPlace) + " windowsize --sync " +
                      id + " 640 480");
        EventuallyOnScreen([&] { return geometry(id).x == kPlace.x && geometry(id).y == kPlace.y; });
        return id;
    }
    // Where a drop goes into the folder: its view, right of the side pane.
    Point intoFolder(const std::string& id) const {
        const Geometry g = geometry(id);
        return {g.x + g.w * 2 / 3, g.y + g.h * 2 / 3};
    }
    Point firstIcon(const std::string& id) const {
        const Geometry g = geometry(id);
        return {g.x + GetParam().firstIcon.x, g.y + GetParam().firstIcon.y};
    }

    std::unique_ptr<TestProcess> manager_;
};

TEST_P(FileManagers, NotesGoIntoTheFolderAndAFileComesBack) {
    ProgramDirectory dir;
    std::string other = "/dev/shm/memoleaf-folder-XXXXXX";
    const fs::path base =
        GetParam().otherFilesystem && mkdtemp(other.data()) ? fs::path(other) : dir.path().parent_path();
    const fs::path folder = base / ("folder of " + std::string(GetParam().name));
    fs::create_directories(folder);
    writeFile(folder / "incoming.txt", "from the folder");
    // A user's own file under a drag file's name, and links planted where the drag file might go.
    const fs::path victim = dir.path().parent_path() / "victim";
    writeFile(victim, "the victim's text");
    Memoleaf run(dir);
    ASSERT_FALSE(window("^Note 1( |$)", 30s).empty()) << windowsOnScreen();
    fs::create_symlink(victim, dir.path() / "Note 1");
    fs::create_directories(dragParent(dir));
    fs::permissions(dragParent(dir), fs::perms::owner_all);
    fs::remove(dragParent(dir) / "Note 1");
    fs::create_symlink(victim, dragParent(dir) / "Note 1");
    ASSERT_EQ(leafctl(dir, {"APPENDTEXT", "1", "copied by hand"}), 1);
    ASSERT_EQ(leafctl(dir, {"CREATE", "2"}), 2);
    ASSERT_EQ(leafctl(dir, {"APPENDTEXT", "2", "moved by hand"}), 2);
    ASSERT_EQ(leafctl(dir, {"SHOW", "2"}), 0);
    const std::string manager = openFolder(folder);
    ASSERT_FALSE(manager.empty()) << windowsOnScreen();
    shoot(std::string("file-manager-") + GetParam().name);

    // From the folder onto the list: a new note with the lowest free number; the file stays.
    humanDrag(1, firstIcon(manager), listLine(2));
    EXPECT_FALSE(window("^Note 3 - \"from the folder\"$").empty()) << windowsOnScreen();
    EXPECT_EQ(readFile(folder / "incoming.txt"), "from the folder");

    // A plain drag copies: the file arrives, the note stays and nothing is asked.
    humanDrag(3, listLine(0), intoFolder(manager));
    EXPECT_TRUE(EventuallyOnScreen([&] { return readFile(folder / "Note 1") == "copied by hand"; }))
        << "the copy arrives whole";
    EXPECT_TRUE(windowsMatching("Confirm Delete").empty()) << windowsOnScreen();
    EXPECT_EQ(leafctl(dir, {"EXIST", "1"}), 1);
    shoot(std::string("file-manager-copied-") + GetParam().name);

    // The clipboard still takes a copy from a note after the folder has taken the drop.
    const std::string one = window("^Note 1 - ");
    ASSERT_FALSE(one.empty()) << windowsOnScreen();
    commandOutput("xdotool windowactivate --sync " + one);
    ASSERT_TRUE(becomesActive(one)) << windowsOnScreen();
    keys("ctrl+a ctrl+c");
    EXPECT_TRUE(EventuallyOnScreen([] { return clipboard() == "copied by hand"; })) << clipboard();

    // Shift held as the drag starts moves: the note is asked about only once its file is in the
    // folder, and goes with Yes.
    humanDrag(3, listLine(1), intoFolder(manager), true);
    const std::string question = window("^Note 2 - Confirm Delete$");
    ASSERT_FALSE(question.empty()) << windowsOnScreen();
    EXPECT_EQ(readFile(folder / "Note 2"), "moved by hand")
        << "the file is in the folder before the question";
    commandOutput("xdotool windowactivate --sync " + question + " key Return");
    EXPECT_TRUE(gone("^Note 2 - "));
    EXPECT_EQ(leafctl(dir, {"EXIST", "2"}), 0);
    EXPECT_EQ(readFile(folder / "Note 2"), "moved by hand");

    // Let go on the bare desktop: nothing changes and nothing is left behind.
    const std::vector<fs::path> before = entries(dragParent(dir));
    humanDrag(3, listLine(0), kDesktop);
    EXPECT_TRUE(windowsMatching("Confirm Delete").empty()) << windowsOnScreen();
    EXPECT_EQ(leafctl(dir, {"EXIST", "1"}), 1);
    EXPECT_EQ(entries(dragParent(dir)), before);

    EXPECT_EQ(readFile(victim), "the victim's text") << "no link was followed";
    EXPECT_TRUE(fs::is_symlink(dir.path() / "Note 1"));
    EXPECT_TRUE(fs::is_symlink(dragParent(dir) / "Note 1"));
    EXPECT_EQ(readFile(folder / "Note 1"), "copied by hand");

    commandOutput("xdotool windowclose " + manager);
    EXPECT_EQ(leafctl(dir, {"EXIT"}), 0);
    ASSERT_TRUE(run.endsCleanly());
    EXPECT_EQ(entries(dragParent(dir)), std::vector<fs::path>{dragParent(dir) / "Note 1"})
        << "the files kept for the folder go at exit";
    fs::remove(dragParent(dir) / "Note 1");
    if (base != dir.path().parent_path()) fs::remove_all(base);
}

INSTANTIATE_TEST_SUITE_P(Journey, FileManagers, testing::ValuesIn(kFileManagers),
                         [](const testing::TestParamInfo<FileManager>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
