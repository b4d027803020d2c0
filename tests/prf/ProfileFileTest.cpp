// What reaches the disk: genuine files written back unchanged, damaged files kept aside,
// gathered writes, permissions, links and failed writes.
#include "platform/prf/Prf.h"

#include "platform/prf/ProfileFormat.h"
#include "platform/prf/ProfileService.h"
#include "tests/prf/TestFiles.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/Wait.h"

#include <chrono>
#include <gtest/gtest.h>
#include <sys/stat.h>

using prf::Bytes;
using prf::ProfileService;
namespace fs = std::filesystem;

namespace {

// The caller owns the handle and has to close it; until then the changes may be in memory only.
HINI open(const fs::path& path) {
    return PrfOpenProfile(NULLHANDLE, path.c_str());
}

// Reads and parses the file itself, past the profile service, so a test sees what was really
// written and not what an open profile remembers. A file that does not parse fails the test, which
// goes on with the image it got.
prf::ProfileImage imageOnDisk(const fs::path& path) {
    prf::ParseResult parsed = prf::parseProfile(prftest::readBytes(path));
    EXPECT_TRUE(parsed.ok()) << parsed.error;
    return parsed.image;
}

// Keeps only the permission bits. If the file cannot be examined the result is 0, which matches
// none of the modes expected here.
unsigned modeOf(const fs::path& path) {
    struct stat info {};
    ::stat(path.c_str(), &info);
    return info.st_mode & 0777;
}

// The file is checked while the profile is still open and nothing has been written to it: opening
// alone must create a complete empty profile, readable by its owner only.
TEST(ProfileFile, MissingFileIsCreatedPrivate) {
    prftest::TempDir dir;
    HINI hini = open(dir / "MEMOLEAF.INI");
    ASSERT_NE(hini, NULLHANDLE);
    EXPECT_EQ(prftest::readBytes(dir / "MEMOLEAF.INI"), prf::serializeProfile({}));
    EXPECT_EQ(modeOf(dir / "MEMOLEAF.INI"), 0600u);
    PrfCloseProfile(hini);
}

// Writing every value again with its own bytes, and adding and removing an application, goes
// through a real file write that must reproduce the OS/2 file exactly.
TEST(ProfileFile, GenuineFilesAreWrittenBackByteForByte) {
    for (const fs::path& original : prftest::os2Profiles()) {
        SCOPED_TRACE(original.filename().string());
        prftest::TempDir dir;
        // Works on a copy, so the genuine file stays as it is and can serve for the comparison at
        // the end.
        fs::copy_file(original, dir / "OS2.INI");
        HINI hini = open(dir / "OS2.INI");
        ASSERT_NE(hini, NULLHANDLE);
        prf::ProfileImage content = imageOnDisk(original);
        // An empty value is passed as "" with length 0, because the data pointer of an empty
        // vector may be null, and null data asks for the key to be deleted.
        for (const auto& app : content.apps())
            for (const auto& key : app.keys)
                ASSERT_TRUE(
                    PrfWriteProfileData(hini, app.name.c_str(), key.name.c_str(),
                                        key.value.empty() ? "" : static_cast<const void*>(key.value.data()),
                                        static_cast<ULONG>(key.value.size())));
        ASSERT_TRUE(PrfWriteProfileString(hini, "Scratch", "Key", "value"));
        // A null key removes the whole application, so the content is again that of the original.
        ASSERT_TRUE(PrfWriteProfileData(hini, "Scratch", nullptr, nullptr, 0));
        ASSERT_TRUE(ProfileService::instance().flush(hini));
        // All the calls above must have been gathered into a single write.
        EXPECT_EQ(ProfileService::instance().fileWrites(hini), 1u);
        EXPECT_TRUE(PrfCloseProfile(hini));
        EXPECT_EQ(prftest::readBytes(dir / "OS2.INI"), prftest::readBytes(original));
    }
}

TEST(ProfileFile, DamagedFileIsKeptAsideAndNeverOverwritten) {
    const auto genuine = prftest::os2Profiles();
    ASSERT_FALSE(genuine.empty());
    prftest::TempDir dir;
    Bytes damaged = prftest::readBytes(genuine.front());
    // One changed byte is enough to make the reader refuse the file.
    damaged[4] = 0x13;
    for (int round = 0; round < 2; ++round) {
        // The second round puts the damaged bytes over the sound file left by the first, so the
        // next open has to find another name for its copy.
        prftest::writeBytes(dir / "MEMOLEAF.INI", damaged);
        HINI hini = open(dir / "MEMOLEAF.INI");
        ASSERT_NE(hini, NULLHANDLE);
        ULONG cb = 0;
        // Without an application this asks for the size of the list of application names; an empty
        // list is just its ending zero byte, hence 1.
        EXPECT_TRUE(PrfQueryProfileSize(hini, nullptr, nullptr, &cb));
        EXPECT_EQ(cb, 1u) << "an empty profile is used";
        ASSERT_TRUE(PrfWriteProfileString(hini, "Memoleaf", "SaveToIni", "YES"));
        ASSERT_TRUE(PrfCloseProfile(hini));
    }
    std::vector<std::string> names = dir.names();
    // The profile and one copy for each of the two rounds. The names are sorted, and the plain
    // name comes before the longer ones that begin with it.
    ASSERT_EQ(names.size(), 3u) << "each damaged file gets its own name";
    EXPECT_EQ(names[0], "MEMOLEAF.INI");
    for (std::size_t i = 1; i < names.size(); ++i) {
        EXPECT_TRUE(names[i].starts_with("MEMOLEAF.INI.corrupt-")) << names[i];
        EXPECT_EQ(prftest::readBytes(dir / names[i]), damaged);
    }
    EXPECT_NE(imageOnDisk(dir / "MEMOLEAF.INI").findKey("Memoleaf", "SaveToIni"), nullptr);
}

TEST(ProfileFile, ADamagedFileSaysWhereItWasKeptAndItsReplacementKeepsItsMode) {
    const auto genuine = prftest::os2Profiles();
    ASSERT_FALSE(genuine.empty());
    prftest::TempDir dir;
    Bytes damaged = prftest::readBytes(genuine.front());
    damaged[0] = 0;
    prftest::writeBytes(dir / "MEMOLEAF.INI", damaged);
    // Set before the profile is opened, and different from the 0600 of a newly created one, so the
    // check below can tell a kept mode from the default.
    fs::permissions(dir / "MEMOLEAF.INI", fs::perms(0640));
    HINI hini = open(dir / "MEMOLEAF.INI");
    ASSERT_NE(hini, NULLHANDLE);
    char kept[512] = {};
    ASSERT_TRUE(PrfQueryDamagedCopy(hini, kept, sizeof kept));
    EXPECT_EQ(prftest::readBytes(kept), damaged);
    EXPECT_EQ(modeOf(dir / "MEMOLEAF.INI"), 0640u);
    ASSERT_TRUE(PrfCloseProfile(hini));

    // The copy is reported only by the open that found the damage; this one reads the replacement.
    hini = open(dir / "MEMOLEAF.INI");
    EXPECT_FALSE(PrfQueryDamagedCopy(hini, kept, sizeof kept)) << "the replacement is sound";
    PrfCloseProfile(hini);
}

TEST(ProfileFile, ADanglingLinkIsWrittenThrough) {
    prftest::TempDir dir;
    fs::create_directory(dir / "real");
    // The target is relative to the link's own directory and does not exist yet. Replacing the
    // link itself with a new file would lose it, so the write has to create the file it points to.
    fs::create_symlink("real/notes.ini", dir / "MEMOLEAF.INI");
    HINI hini = open(dir / "MEMOLEAF.INI");
    ASSERT_NE(hini, NULLHANDLE);
    ASSERT_TRUE(PrfWriteProfileString(hini, "App", "Key", "x"));
    ASSERT_TRUE(PrfCloseProfile(hini));
    EXPECT_TRUE(fs::is_symlink(dir / "MEMOLEAF.INI"));
    EXPECT_NE(imageOnDisk(dir / "real" / "notes.ini").findKey("App", "Key"), nullptr);
}

TEST(ProfileFile, AFlushReachesTheDiskAtOnce) {
    prftest::TempDir dir;
    HINI hini = open(dir / "MEMOLEAF.INI");
    ASSERT_TRUE(PrfWriteProfileString(hini, "NOTE1", "NoteText", "now"));
    EXPECT_TRUE(PrfFlushProfile(hini));
    // Read before the close, so the close cannot be what brought the value to the disk.
    EXPECT_NE(imageOnDisk(dir / "MEMOLEAF.INI").findKey("NOTE1", "NoteText"), nullptr);
    PrfCloseProfile(hini);
}

// Every profile written has a header: a file of no bytes lost its content, and whoever opened it
// may know where that content lives (the notes in their files), so it counts as damaged.
TEST(ProfileFile, AnEmptyFileIsKeptAsideAsADamagedOne) {
    prftest::TempDir dir;
    prftest::writeBytes(dir / "MEMOLEAF.INI", {});
    HINI hini = open(dir / "MEMOLEAF.INI");
    ASSERT_NE(hini, NULLHANDLE);
    char kept[512] = {};
    ASSERT_TRUE(PrfQueryDamagedCopy(hini, kept, sizeof kept));
    // The copy has no bytes either: the file is kept as it was found.
    EXPECT_EQ(fs::file_size(kept), 0u);
    EXPECT_TRUE(PrfCloseProfile(hini));
    EXPECT_TRUE(imageOnDisk(dir / "MEMOLEAF.INI").apps().empty()) << "a sound empty profile took its place";
}

// While the file cannot be written, the profile answers with the new value and the disk still
// holds the old one: what a rescue at exit must tell apart.
TEST(ProfileFile, TheStoredValueIsWhatTheDiskHolds) {
    prftest::TempDir dir;
    HINI hini = open(dir / "MEMOLEAF.INI");
    ASSERT_TRUE(PrfWriteProfileString(hini, "NOTE1", "NoteText", "old"));
    ASSERT_TRUE(PrfFlushProfile(hini));
    char value[32] = {};
    // The size goes in as the room in the buffer and comes back as the length of the value, so it
    // is set again before each call that passes the buffer.
    ULONG cb = sizeof value;
    {
        // Held while the disk is asked, so that no later retry of the write reaches it meanwhile.
        const FileSizeLimit limit(16);
        // The write itself succeeds because it changes the profile in memory; the flush then
        // fails, as the file cannot fit in 16 bytes.
        ASSERT_TRUE(PrfWriteProfileString(hini, "NOTE1", "NoteText", "new and longer"));
        EXPECT_FALSE(PrfFlushProfile(hini));
        // A null buffer asks for the length only: "old" and its zero byte make 4.
        ASSERT_TRUE(PrfQueryStoredData(hini, "NOTE1", "NoteText", nullptr, &cb));
        EXPECT_EQ(cb, 4u);
        cb = sizeof value;
        ASSERT_TRUE(PrfQueryStoredData(hini, "NOTE1", "NoteText", value, &cb));
        EXPECT_STREQ(value, "old");
        cb = sizeof value;
        EXPECT_FALSE(PrfQueryStoredData(hini, "NOTE2", "NoteText", value, &cb)) << "not on disk";
    }
    // The limit is gone, but the value still comes from the open profile, which kept it through
    // the failed flush.
    cb = sizeof value;
    PrfQueryProfileData(hini, "NOTE1", "NoteText", value, &cb);
    EXPECT_STREQ(value, "new and longer");
    EXPECT_TRUE(PrfCloseProfile(hini));
}

TEST(ProfileFile, BurstOfWritesReachesTheDiskOnceWithoutClose) {
    prftest::TempDir dir;
    HINI hini = open(dir / "MEMOLEAF.INI");
    for (int i = 0; i < 200; ++i)
        PrfWriteProfileString(hini, "NOTE1", std::to_string(i).c_str(), "value");
    // Depends on the 200 calls being over before the service's delayed write starts.
    EXPECT_EQ(ProfileService::instance().fileWrites(hini), 0u) << "nothing is written during the burst";
    // Neither a flush nor a close is called, so the write has to come from the service itself.
    EXPECT_TRUE(Eventually([&] { return ProfileService::instance().fileWrites(hini) > 0; }));
    EXPECT_EQ(ProfileService::instance().fileWrites(hini), 1u);
    // The keys are the numbers 0 to 199, all different, so one write must hold all 200.
    EXPECT_EQ(imageOnDisk(dir / "MEMOLEAF.INI").findApp("NOTE1")->keys.size(), 200u);
    PrfCloseProfile(hini);
}

TEST(ProfileFile, ReplacedFileKeepsItsPermissionsAndLinks) {
    prftest::TempDir dir;
    fs::create_directory(dir / "real");
    // A file of no bytes counts as damaged, so opening it already puts a replacement in its place.
    // The mode and the link have to outlast that as well as the write at the close.
    prftest::writeBytes(dir / "real" / "notes.ini", {});
    fs::permissions(dir / "real" / "notes.ini", fs::perms(0644));
    fs::create_symlink("real/notes.ini", dir / "MEMOLEAF.INI");
    HINI hini = open(dir / "MEMOLEAF.INI");
    ASSERT_TRUE(PrfWriteProfileString(hini, "App", "Key", "x"));
    ASSERT_TRUE(PrfCloseProfile(hini));
    EXPECT_TRUE(fs::is_symlink(dir / "MEMOLEAF.INI"));
    EXPECT_EQ(modeOf(dir / "real" / "notes.ini"), 0644u);
    EXPECT_NE(imageOnDisk(dir / "real" / "notes.ini").findKey("App", "Key"), nullptr);
}

// A file-size limit makes the write fail even for root; the old file must survive it and the
// data must still be stored once writing works again.
TEST(ProfileFile, FailedWriteKeepsTheOldFileAndTheData) {
    prftest::TempDir dir;
    HINI hini = open(dir / "MEMOLEAF.INI");
    ASSERT_TRUE(PrfWriteProfileString(hini, "App", "Old", "kept"));
    ASSERT_TRUE(ProfileService::instance().flush(hini));
    // The file as it stands after a good write, to be compared after the failed one.
    Bytes before = prftest::readBytes(dir / "MEMOLEAF.INI");

    Bytes big(5000, 'x');
    // The value alone has 5000 bytes, so the new file cannot fit under the limit of 1000.
    ASSERT_TRUE(PrfWriteProfileData(hini, "App", "Big", big.data(), static_cast<ULONG>(big.size())));
    bool stored;
    {
        const FileSizeLimit limit(1000);
        // The result is carried out of the block so that the checks, and the close that writes
        // again, run with the limit lifted.
        stored = ProfileService::instance().flush(hini);
    }

    EXPECT_FALSE(stored);
    EXPECT_EQ(prftest::readBytes(dir / "MEMOLEAF.INI"), before);
    // The failed attempt must clean up after itself: the profile is the only name in the
    // directory.
    EXPECT_EQ(dir.names(), std::vector<std::string>{"MEMOLEAF.INI"}) << "no temporary file is left";
    ASSERT_TRUE(PrfCloseProfile(hini));
    // The value was still held in memory, so the close could store it without the caller writing
    // it again.
    EXPECT_EQ(imageOnDisk(dir / "MEMOLEAF.INI").findKey("App", "Big")->value, big);
}

} // namespace
