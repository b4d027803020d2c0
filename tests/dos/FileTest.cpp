/*
 * Exercises the file calls on real files: open actions, sharing, short reads, path queries,
 * deletes, standard output and the clock. The fixture gives each file test an empty directory of
 * its own and removes it afterwards. Files are prepared and inspected through the standard
 * library, so the calls under test are not checked by themselves. The last two tests need no
 * directory and temporarily change process-wide state, namely the captured output and the time
 * zone.
 */
#include "platform/dos/Dos.h"
#include "tests/support/FileText.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr ULONG createOrReplace = OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_REPLACE_IF_EXISTS;
// The mirror image of the flags above: a missing file is an error, and an existing one keeps its
// content.
constexpr ULONG openExisting = OPEN_ACTION_FAIL_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS;
// Both modes deny nothing to others, which lets a reader and a writer hold the same file open
// together.
constexpr ULONG writeMode = OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYNONE;
constexpr ULONG readMode = OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE;

class Files : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("dos-files-" + std::to_string(getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    APIRET openFile(const fs::path& path, ULONG flags, ULONG mode, HFILE& hf, ULONG& action) {
        return DosOpen(path.c_str(), &hf, &action, 0, FILE_NORMAL, flags, mode, nullptr);
    }

    void writeFile(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }

    fs::path dir;
};

TEST_F(Files, OpenActionsOnExistingAndMissingFiles) {
    // In contentAfter, an empty string means that the file exists with no bytes, while a null
    // pointer means that it must not exist at all.
    struct Case {
        const char* what;
        bool exists;
        ULONG flags;
        APIRET rc;
        ULONG action;
        const char* contentAfter;
    } cases[] = {
        {"create or replace, missing", false, createOrReplace, NO_ERROR, FILE_CREATED, ""},
        {"create or replace, existing", true, createOrReplace, NO_ERROR, FILE_TRUNCATED, ""},
        {"open existing", true, openExisting, NO_ERROR, FILE_EXISTED, "old"},
        {"open existing, missing", false, openExisting, ERROR_FILE_NOT_FOUND, 0, nullptr},
        {"create only, existing", true, OPEN_ACTION_CREATE_IF_NEW, ERROR_OPEN_FAILED, 0, "old"},
    };
    for (const Case& c : cases) {
        fs::path path = dir / "NOTE1";
        // All cases use the same path, so whatever the previous one left is removed before the
        // file is set up again.
        fs::remove(path);
        if (c.exists) writeFile(path, "old");
        HFILE hf = 0;
        ULONG action = 0;
        EXPECT_EQ(openFile(path, c.flags, writeMode, hf, action), c.rc) << c.what;
        // The action and the handle are looked at only after a successful open; a failed case has
        // nothing to close.
        if (c.rc == NO_ERROR) {
            EXPECT_EQ(action, c.action) << c.what;
            EXPECT_EQ(DosClose(hf), NO_ERROR);
        }
        if (c.contentAfter) {
            EXPECT_EQ(readFile(path), c.contentAfter) << c.what;
        } else {
            EXPECT_FALSE(fs::exists(path)) << c.what;
        }
    }
}

TEST_F(Files, ReadersShareWithAWriterAndSeeShortReadsAtTheEnd) {
    HFILE writer = 0, reader = 0;
    ULONG action = 0, done = 0;
    ASSERT_EQ(openFile(dir / "NOTE2", createOrReplace, writeMode, writer, action), NO_ERROR);
    ASSERT_EQ(DosWrite(writer, "hello", 5, &done), NO_ERROR);
    EXPECT_EQ(done, 5u);
    // The writer is still open here, so the five bytes must be visible to a reader without a close
    // first.
    ASSERT_EQ(openFile(dir / "NOTE2", openExisting, readMode, reader, action), NO_ERROR);
    char buffer[32768];
    ASSERT_EQ(DosRead(reader, buffer, sizeof buffer, &done), NO_ERROR);
    EXPECT_EQ(std::string(buffer, done), "hello");
    // The first read asked for 32768 bytes and got 5. At the end of the file a read still succeeds
    // and reports 0 bytes, so callers must detect the end by the count, not by the return code.
    ASSERT_EQ(DosRead(reader, buffer, sizeof buffer, &done), NO_ERROR);
    EXPECT_EQ(done, 0u);

    // Each handle allows only the access it was opened with, even though the same process holds
    // both.
    EXPECT_EQ(DosRead(writer, buffer, 1, &done), ERROR_ACCESS_DENIED);
    EXPECT_EQ(DosWrite(reader, "x", 1, &done), ERROR_ACCESS_DENIED);
    EXPECT_EQ(DosClose(reader), NO_ERROR);
    EXPECT_EQ(DosClose(writer), NO_ERROR);
    // No file is opened between the closes and these calls, so the old handle values cannot have
    // been given out again.
    EXPECT_EQ(DosClose(writer), ERROR_INVALID_HANDLE);
    EXPECT_EQ(DosRead(reader, buffer, 1, &done), ERROR_INVALID_HANDLE);
}

TEST_F(Files, DirectoriesAreNotFiles) {
    writeFile(dir / "NOTE3", "12345");
    fs::create_directory(dir / "FOLDER");
    FILESTATUS3 info{};
    ASSERT_EQ(DosQueryPathInfo((dir / "NOTE3").c_str(), FIL_STANDARD, &info, sizeof info), NO_ERROR);
    EXPECT_EQ(info.attrFile, FILE_NORMAL);
    EXPECT_EQ(info.cbFile, 5u);
    ASSERT_EQ(DosQueryPathInfo((dir / "FOLDER").c_str(), FIL_STANDARD, &info, sizeof info), NO_ERROR);
    EXPECT_EQ(info.attrFile, FILE_DIRECTORY);
    // A missing last part of the path and a missing directory before it give different codes.
    EXPECT_EQ(DosQueryPathInfo((dir / "NONE").c_str(), FIL_STANDARD, &info, sizeof info),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(DosQueryPathInfo((dir / "NODIR" / "X").c_str(), FIL_STANDARD, &info, sizeof info),
              ERROR_PATH_NOT_FOUND);

    HFILE hf = 0;
    ULONG action = 0;
    EXPECT_EQ(openFile(dir / "FOLDER", openExisting, readMode, hf, action), ERROR_ACCESS_DENIED);
    EXPECT_EQ(openFile(dir / "NODIR" / "X", createOrReplace, writeMode, hf, action), ERROR_PATH_NOT_FOUND);
    // The refusal must also leave the folder in place, which the next check confirms.
    EXPECT_EQ(DosDelete((dir / "FOLDER").c_str()), ERROR_ACCESS_DENIED);
    EXPECT_TRUE(fs::is_directory(dir / "FOLDER"));
    EXPECT_EQ(DosDelete((dir / "NOTE3").c_str()), NO_ERROR);
    EXPECT_FALSE(fs::exists(dir / "NOTE3"));
    EXPECT_EQ(DosDelete((dir / "NOTE3").c_str()), ERROR_FILE_NOT_FOUND);
}

TEST(StandardOutput, WritesReachTheProcessOutput) {
    ::testing::internal::CaptureStdout();
    ULONG done = 0;
    // The length counts each carriage return and newline: 2 + 7 + 2 = 11 bytes, which must arrive
    // without any translation.
    EXPECT_EQ(DosWrite(HF_STDOUT, "\r\nleafctl\r\n", 11, &done), NO_ERROR);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "\r\nleafctl\r\n");
    EXPECT_EQ(done, 11u);
}

TEST(DateTime, MatchesTheLocalClock) {
    setenv("TZ", "UTC-1", 1); // one hour ahead of UTC, with no zone database needed
    tzset();
    DATETIME dt{};
    time_t before = time(nullptr);
    ASSERT_EQ(DosGetDateTime(&dt), NO_ERROR);
    // The C structure counts years from 1900 and months from 0, so March 2024 becomes 124 and 2.
    tm local{};
    local.tm_year = dt.year - 1900;
    local.tm_mon = dt.month - 1;
    local.tm_mday = dt.day;
    local.tm_hour = dt.hours;
    local.tm_min = dt.minutes;
    local.tm_sec = dt.seconds;
    // mktime also fills in tm_wday from the date, which gives an independent value for the weekday
    // check below.
    time_t reported = mktime(&local);
    // The clock may pass into the next second between the two readings, so a difference of one is
    // accepted.
    EXPECT_LE(std::llabs(static_cast<long long>(reported - before)), 1);
    EXPECT_EQ(dt.weekday, local.tm_wday);
    EXPECT_LT(dt.hundredths, 100);
    // The field counts minutes west of UTC, so a zone one hour ahead gives -60.
    EXPECT_EQ(dt.timezone, -60);
    // Drops the test's zone again so that it does not affect tests that run later in this process.
    unsetenv("TZ");
    tzset();
}

} // namespace
