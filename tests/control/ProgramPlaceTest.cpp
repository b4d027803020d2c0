// Where a copy keeps its notes, and which language library it takes: one rule for memoleaf and
// leafctl.
#include "control/ProgramPlace.h"
#include "control/CommandLine.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

// The prefix must match as a whole directory name: /usr/bin and /usr/local/bin count as installed,
// while /usrx/bin does not and keeps its notes beside the program.
TEST(ProgramPlace, FollowsTheExecutableTheEnvironmentAndDir) {
    // The temporary directory may be named through a symbolic link; with the link resolved first,
    // the last row can expect the same text plus a slash.
    const std::string tmp = fs::weakly_canonical(fs::temp_directory_path()).string();
    struct Case {
        const char* executable;
        const char* dir;
        // A null pointer is an unset variable and "" one set to nothing; both fall back to
        // .local/share below home.
        const char* dataHome;
        const char* home;
        std::string directory;
    } const cases[] = {
        {"/home/ann/notes/memoleaf", "", "/home/ann/data", "/home/ann", "/home/ann/notes/"},
        // Installed: decided by the prefix, not by who may write there.
        {"/usr/bin/memoleaf", "", "/home/ann/data", "/home/ann", "/home/ann/data/memoleaf/"},
        {"/usr/local/bin/leafctl", "", nullptr, "/home/ann", "/home/ann/.local/share/memoleaf/"},
        // A relative XDG_DATA_HOME is no base directory.
        {"/usr/bin/memoleaf", "", "data", "/root", "/root/.local/share/memoleaf/"},
        {"/usr/bin/memoleaf", "", "", "/root/", "/root/.local/share/memoleaf/"},
        {"/usrx/bin/memoleaf", "", "/d", "/h", "/usrx/bin/"},
        // --dir wins, taken against the current directory and written one way.
        {"/usr/bin/memoleaf", "/home/ann/other", "/d", "/h", "/home/ann/other/"},
        {"/home/ann/notes/memoleaf", "sub/../work//", "/d", "/h", "/home/ann/cwd/work/"},
        {"/home/ann/notes/memoleaf", tmp.c_str(), "/d", "/h", tmp + "/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.executable) + " --dir " + c.dir);
        const ProgramPlace place =
            DecideProgramPlace({c.executable, c.dir, "/home/ann/cwd", c.dataHome, c.home});
        EXPECT_EQ(place.directory, c.directory);
        EXPECT_EQ(place.problem, "");
    }
    // Without a data home or a home an installed copy has no place: the directory stays empty and
    // the problem points to --dir.
    const ProgramPlace nowhere = DecideProgramPlace({"/usr/bin/memoleaf", "", "/", nullptr, nullptr});
    EXPECT_EQ(nowhere.directory, "");
    EXPECT_NE(nowhere.problem.find("--dir"), std::string::npos);
    // A relative --dir is joined to the current directory; with that empty, "rel" cannot become a
    // full path and no directory results.
    EXPECT_EQ(DecideProgramPlace({"/usr/bin/memoleaf", "rel", "", nullptr, nullptr}).directory, "");
}

// The installed library is chosen when three things hold together: the executable is installed,
// there is no own library, and the locale is German. The first three rows meet them all; the last
// four each break just one and get the path in the notes directory.
TEST(ProgramPlace, TheInstalledGermanLibraryServesOnlyWhereNoOwnIs) {
    struct Case {
        const char* executable;
        bool own;
        // The language is compared as a whole word: "de", "de_DE.UTF-8" and "de_AT@euro" count as
        // German, "dev" does not.
        const char* locale;
        const char* library;
    } const cases[] = {
        {"/usr/bin/memoleaf", false, "de_DE.UTF-8", "/usr/share/memoleaf/MEMOLEAF.DLL"},
        {"/usr/local/bin/memoleaf", false, "de", "/usr/local/share/memoleaf/MEMOLEAF.DLL"},
        {"/usr/bin/memoleaf", false, "de_AT@euro", "/usr/share/memoleaf/MEMOLEAF.DLL"},
        {"/usr/bin/memoleaf", true, "de_DE.UTF-8", "/home/ann/.local/share/memoleaf/MEMOLEAF.DLL"},
        {"/usr/bin/memoleaf", false, "en_GB.UTF-8", "/home/ann/.local/share/memoleaf/MEMOLEAF.DLL"},
        {"/usr/bin/memoleaf", false, "dev", "/home/ann/.local/share/memoleaf/MEMOLEAF.DLL"},
        {"/home/ann/notes/memoleaf", false, "de_DE.UTF-8", "/home/ann/.local/share/memoleaf/MEMOLEAF.DLL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.executable) + " " + c.locale);
        EXPECT_EQ(LanguageLibraryPath("/home/ann/.local/share/memoleaf/", c.executable, c.own, c.locale),
                  c.library);
    }
}

TEST(CommandLine, MemoleafAndLeafctlOptions) {
    const std::vector<std::string> args = {"--dir", "/a", "--show-all", "--notes-list"};
    const MemoleafOptions all = ParseMemoleafOptions(args);
    EXPECT_EQ(all.dir, "/a");
    EXPECT_TRUE(all.showAll && all.notesList && all.problem.empty());
    EXPECT_EQ(ParseMemoleafOptions(std::vector<std::string>{"--dir=/b"}).dir, "/b");
    // An empty value is refused because an empty dir already stands for no --dir; accepted, it
    // would quietly select the default place.
    EXPECT_NE(ParseMemoleafOptions(std::vector<std::string>{"--dir="}).problem, "");
    EXPECT_NE(ParseMemoleafOptions(std::vector<std::string>{"-x"}).problem, "");

    // Only options before the command word are leafctl's: a text "--dir" is the note's.
    const std::vector<std::string> words = {"--dir", "/a", "APPENDTEXT", "3", "--dir"};
    const LeafctlOptions split = SplitLeafctlOptions(words);
    EXPECT_EQ(split.dir, "/a");
    EXPECT_EQ(split.words, (std::vector<std::string>{"APPENDTEXT", "3", "--dir"}));
    // Here --dir is still an option and lacks its value; the same word after APPENDTEXT above was
    // plain text.
    EXPECT_NE(SplitLeafctlOptions(std::vector<std::string>{"--dir"}).problem, "");
}
