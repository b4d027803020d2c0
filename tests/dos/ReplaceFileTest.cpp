// Replacing a file whole: the old or the new content, never a torn file, and links kept.
#include "platform/dos/Dos.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/FileText.h"
#include "tests/support/RootOnly.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// stat follows links, so this is the mode of the file a link leads to. The mask drops the file
// type and keeps the permission bits; a missing file gives 0.
mode_t modeOf(const fs::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// Each test works in a directory of its own that is removed afterwards, so entries() counts only
// what the test and DosReplaceFile made.
class ReplaceFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("dos-replace-" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    APIRET replace(const fs::path& path, const std::string& text) {
        return DosReplaceFile(path.c_str(), text.data(), static_cast<ULONG>(text.size()));
    }

    // directory_iterator skips only "." and "..", so a temporary file with a leading dot is
    // counted too.
    std::size_t entries() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }

    fs::path dir;
};

TEST_F(ReplaceFile, NewFileIsPrivateAndAReplacedOneKeepsItsMode) {
    const fs::path note = dir / "NOTE1";
    ASSERT_EQ(replace(note, "first"), NO_ERROR);
    EXPECT_EQ(readFile(note), "first");
    EXPECT_EQ(modeOf(note), 0600u);
    ::chmod(note.c_str(), 0640);
    // 0640 differs from the 0600 of a new file, so a replacement that did not carry the old mode
    // over would show.
    ASSERT_EQ(replace(note, "second"), NO_ERROR);
    EXPECT_EQ(readFile(note), "second");
    EXPECT_EQ(modeOf(note), 0640u);
    EXPECT_EQ(entries(), 1u) << "no temporary file stays behind";
}

// A file size limit makes the write fail as a full disk does.
TEST_F(ReplaceFile, AFailedWriteLeavesTheOldContentWholeAndNoTemporaryFile) {
    const fs::path note = dir / "NOTE2";
    ASSERT_EQ(replace(note, "old text"), NO_ERROR);
    APIRET rc;
    {
        // The limit lets 4096 of the 100000 bytes through, so the write breaks off partway. It
        // applies inside this block only, before the checks begin.
        const FileSizeLimit limit(4096);
        rc = replace(note, std::string(100000, 'x'));
    }
    EXPECT_NE(rc, NO_ERROR);
    EXPECT_EQ(readFile(note), "old text");
    EXPECT_EQ(entries(), 1u);
}

TEST_F(ReplaceFile, WritesThroughSymbolicLinksAlsoWhenTheyDangle) {
    fs::create_directories(dir / "real");
    // A relative link is resolved from the directory it lies in, so this one leads to
    // dir/real/NOTE3, which does not exist yet. The first replace has to create it and the second
    // finds it there. A rename onto the link itself would turn the link into a plain file, which
    // the is_symlink checks would catch.
    fs::create_symlink("real/NOTE3", dir / "NOTE3");
    ASSERT_EQ(replace(dir / "NOTE3", "through a dangling link"), NO_ERROR);
    EXPECT_TRUE(fs::is_symlink(dir / "NOTE3"));
    EXPECT_EQ(readFile(dir / "real" / "NOTE3"), "through a dangling link");
    ASSERT_EQ(replace(dir / "NOTE3", "again"), NO_ERROR);
    EXPECT_TRUE(fs::is_symlink(dir / "NOTE3"));
    EXPECT_EQ(readFile(dir / "real" / "NOTE3"), "again");
}

TEST_F(ReplaceFile, LinksInACircleAreRefused) {
    // A leads to B and B back to A, so following them never reaches a file. The call has to give
    // up with an error and leave the link in place.
    fs::create_symlink("B", dir / "A");
    fs::create_symlink("A", dir / "B");
    EXPECT_NE(replace(dir / "A", "x"), NO_ERROR);
    EXPECT_TRUE(fs::is_symlink(dir / "A"));
}

TEST_F(ReplaceFile, TheLeftoversOfAKilledWriterAreSweptAndNothingElse) {
    for (const char* name :
         {".NOTE3.tmp-a1B2c3", ".MEMOLEAF.INI.tmp-XyZ123", "NOTE3", ".hidden", ".NOTE4.tmp-1"})
        std::ofstream(dir / name) << "x";
    fs::create_directories(dir / ".NOTE5.tmp-abcdef");
    // Only the first two names count as leftovers: a dot, the file's name, ".tmp-" and six letters
    // or digits. ".NOTE4.tmp-1" has one character after the dash, and ".NOTE5.tmp-abcdef" fits but
    // is a directory. The return value is the number of files removed, here 2.
    EXPECT_EQ(DosRemoveReplacementLeftovers(dir.c_str()), 2u);
    for (const char* name : {"NOTE3", ".hidden", ".NOTE4.tmp-1", ".NOTE5.tmp-abcdef"})
        EXPECT_TRUE(fs::exists(dir / name)) << name;
    EXPECT_FALSE(fs::exists(dir / ".NOTE3.tmp-a1B2c3"));
}

TEST_F(ReplaceFile, AFifoIsNeitherAFileNorADirectory) {
    ASSERT_EQ(::mkfifo((dir / "NOTE6").c_str(), 0600), 0);
    FILESTATUS3 info{};
    // The query has to manage without a plain open for reading, which would block on a fifo until
    // a writer came.
    ASSERT_EQ(DosQueryPathInfo((dir / "NOTE6").c_str(), FIL_STANDARD, &info, sizeof info), NO_ERROR);
    EXPECT_EQ(info.attrFile, FILE_SPECIAL);
}

// A link in the program directory is written through only when nobody but the user (or root)
// could have made it or could change where it leads; otherwise nothing is written anywhere.
TEST_F(ReplaceFile, OnlyALinkNobodyElseCanChangeIsWrittenThrough) {
    struct Case {
        const char* what;
        bool needsRoot;
        // Changes a finished layout, in which the link place/NOTE1 leads to place/kept/NOTE1, into
        // the one the row describes. The first row leaves it as it is.
        std::function<void(const fs::path& link, const fs::path& target)> plant;
        APIRET expected;
    };
    constexpr uid_t other = 65534;
    const std::vector<Case> cases = {
        {"the user's link into the user's folder", false, [](const fs::path&, const fs::path&) {}, NO_ERROR},
        {"the user's link into a folder anyone can write", false,
         [](const fs::path&, const fs::path& target) { ::chmod(target.parent_path().c_str(), 0777); },
         ERROR_NOT_OWNER},
        {"the user's link into a folder the group can write", false,
         [](const fs::path&, const fs::path& target) { ::chmod(target.parent_path().c_str(), 0775); },
         ERROR_NOT_OWNER},
        {"a link another user made", true,
         [other](const fs::path& link, const fs::path&) {
             // lchown changes the owner of the link itself; chown would follow it and change the
             // target instead.
             ASSERT_EQ(::lchown(link.c_str(), other, other), 0);
         },
         ERROR_NOT_OWNER},
        {"the user's link into another user's folder", true,
         [other](const fs::path&, const fs::path& target) {
             ASSERT_EQ(::chown(target.parent_path().c_str(), other, other), 0);
         },
         ERROR_NOT_OWNER},
        {"the user's link through a link another user made", true,
         [other](const fs::path& link, const fs::path& target) {
             // Rebuilds the path as NOTE1 to hop/NOTE1 to kept/NOTE1. The final link and the
             // folder still belong to the user and only the hop between them does not, so checking
             // just the two ends would miss it.
             const fs::path hop = link.parent_path() / "hop";
             fs::create_symlink(target.parent_path(), hop);
             ASSERT_EQ(::lchown(hop.c_str(), other, other), 0);
             fs::remove(link);
             fs::create_symlink(hop / target.filename(), link);
         },
         ERROR_NOT_OWNER},
    };
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Giving files to another user takes root, so such rows are skipped elsewhere. In CI a
        // skip counts as a failure, or these rows could go unrun without anyone noticing.
        if (c.needsRoot && ::geteuid() != 0) {
            if (RunningInCi()) ADD_FAILURE() << "CI runs as root, yet this runs as uid " << ::geteuid();
            continue;
        }
        // A numbered folder for each row keeps the owners and modes one row sets from reaching the
        // next.
        const fs::path place = dir / std::to_string(++row);
        // The mode of "kept" is set outright, because a loose umask could leave the folder
        // writable by the group and make the first row fail.
        fs::create_directories(place / "kept");
        ::chmod((place / "kept").c_str(), 0700);
        const fs::path target = place / "kept" / "NOTE1";
        writeFile(target, "old");
        fs::create_symlink(target, place / "NOTE1");
        c.plant(place / "NOTE1", target);
        EXPECT_EQ(replace(place / "NOTE1", "new"), c.expected);
        // The return code alone is not enough: a refused replace must also have left the old text
        // in the target.
        EXPECT_EQ(readFile(target), c.expected == NO_ERROR ? "new" : "old");
        EXPECT_TRUE(fs::is_symlink(place / "NOTE1"));
        // The query has to give the same verdict as the write, so a caller can learn beforehand
        // whether a replace would be refused.
        EXPECT_EQ(DosQueryStoredFile((place / "NOTE1").c_str()), c.expected);
    }
}

// What a start may do with a note's file, said without reading it.
TEST_F(ReplaceFile, AStoredFileSaysWhetherItCanBeRead) {
    writeFile(dir / "plain", "text");
    ::mkfifo((dir / "fifo").c_str(), 0600);
    // The folder the link leads into is missing as well, which gives ERROR_PATH_NOT_FOUND, while a
    // note that simply is not there gives ERROR_FILE_NOT_FOUND. A caller can thus tell an
    // unreachable place from an absent note.
    fs::create_symlink(dir / "unmounted" / "NOTE1", dir / "dangling");
    fs::create_directories(dir / "folder");
    EXPECT_EQ(DosQueryStoredFile((dir / "plain").c_str()), NO_ERROR);
    EXPECT_EQ(DosQueryStoredFile((dir / "missing").c_str()), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(DosQueryStoredFile((dir / "folder").c_str()), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(DosQueryStoredFile((dir / "fifo").c_str()), ERROR_OPEN_FAILED);
    EXPECT_EQ(DosQueryStoredFile((dir / "dangling").c_str()), ERROR_PATH_NOT_FOUND);
}

} // namespace
