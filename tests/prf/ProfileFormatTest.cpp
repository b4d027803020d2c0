// The binary layout: the documented example, the genuine OS/2 files, and damaged files.
#include "platform/prf/ProfileFormat.h"

#include "tests/prf/TestFiles.h"

#include <gtest/gtest.h>

using prf::Bytes;
using prf::ProfileImage;

namespace {

// One application "Memoleaf": MaxNoteNumber = 03 00 00 00 as data, SaveToIni = "NO" as a string.
const Bytes kWorkedExample = {
    0xff, 0xff, 0xff, 0xff, 0x14, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x31, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x09, 0x00, 0x09, 0x00, 0x28, 0x00, 0x00, 0x00, 0x4d, 0x65, 0x6d, 0x6f, 0x6c, 0x65, 0x61, 0x66,
    0x00, 0x5b, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0e, 0x00, 0x0e, 0x00, 0x49, 0x00, 0x00,
    0x00, 0x04, 0x00, 0x04, 0x00, 0x57, 0x00, 0x00, 0x00, 0x4d, 0x61, 0x78, 0x4e, 0x6f, 0x74, 0x65,
    0x4e, 0x75, 0x6d, 0x62, 0x65, 0x72, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x0a, 0x00, 0x0a, 0x00, 0x73, 0x00, 0x00, 0x00, 0x03, 0x00, 0x03, 0x00, 0x7d,
    0x00, 0x00, 0x00, 0x53, 0x61, 0x76, 0x65, 0x54, 0x6f, 0x49, 0x6e, 0x69, 0x00, 0x4e, 0x4f, 0x00,
};

// Keys are kept in the order they are written, so MaxNoteNumber has to go first to match the order
// of the records in kWorkedExample. The string value carries its closing zero itself, which is why
// its stored length is 3 and not 2.
ProfileImage workedExampleImage() {
    ProfileImage image;
    image.write("Memoleaf", "MaxNoteNumber", Bytes{3, 0, 0, 0});
    image.write("Memoleaf", "SaveToIni", Bytes{'N', 'O', 0});
    return image;
}

// Works on a copy, so kWorkedExample stays intact for the next case. It overwrites in place and
// does not grow the file, so the new bytes must fit between at and the end. Numbers are
// little-endian: {0x00, 0x02} at 4 sets the first application's offset to 512.
Bytes patched(Bytes bytes, std::size_t at, std::vector<std::uint8_t> with) {
    std::copy(with.begin(), with.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    return bytes;
}

TEST(ProfileFormat, WorkedExampleIsWrittenAndReadByteForByte) {
    EXPECT_EQ(prf::serializeProfile(workedExampleImage()), kWorkedExample);
    prf::ParseResult parsed = prf::parseProfile(kWorkedExample);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    EXPECT_EQ(parsed.image, workedExampleImage());
}

// What a known file must contain. nameStart is a prefix of the file name, and keys is the total
// over its applications.
struct Os2File {
    const char* nameStart;
    std::size_t apps;
    std::size_t keys;
};

TEST(ProfileFormat, GenuineFilesReadAndWriteBackIdentically) {
    const Os2File expected[] = {{"DEV-SAMPLES", 13, 340},
                                {"APP-COM", 6, 64},
                                {"APP-PRODUCTIVITY", 1, 41},
                                {"GAME-PUZZLE", 1, 5},
                                {"UTIL-SYSTEM", 1, 1}};
    auto files = prftest::os2Profiles();
    ASSERT_EQ(files.size(), std::size(expected));
    for (const auto& path : files) {
        SCOPED_TRACE(path.filename().string());
        Bytes original = prftest::readBytes(path);
        prf::ParseResult parsed = prf::parseProfile(original);
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        // Equal content is not enough: records, names and values have to be placed as they are in
        // these files.
        EXPECT_EQ(prf::serializeProfile(parsed.image), original);
        auto known = std::find_if(std::begin(expected), std::end(expected), [&](const Os2File& f) {
            return path.filename().string().starts_with(f.nameStart);
        });
        ASSERT_NE(known, std::end(expected));
        std::size_t keys = 0;
        for (const auto& app : parsed.image.apps())
            keys += app.keys.size();
        EXPECT_EQ(parsed.image.apps().size(), known->apps);
        EXPECT_EQ(keys, known->keys);
    }
}

// A key's value, or a failure of the test (and "<missing>") when the file lacks it.
Bytes valueOf(const ProfileImage& image, std::string_view app, std::string_view key) {
    // The failure is non-fatal and a value still comes back, so the caller's comparison runs on
    // without a null pointer.
    if (const prf::ProfileKey* found = image.findKey(app, key)) return found->value;
    ADD_FAILURE() << "no key " << app << "/" << key;
    return prftest::bytesOf("<missing>");
}

TEST(ProfileFormat, GenuineFileDetailsSurviveTheRead) {
    auto read = [](const char* name) { return prf::parseProfile(prftest::os2ProfileBytes(name)).image; };
    ProfileImage tools = read("APP-COM-ComScope__DIST___COMsuite__OS_TOOLS.INI");
    ASSERT_FALSE(tools.apps().empty());
    EXPECT_EQ(tools.apps().front().name, "Utilities");
    EXPECT_TRUE(std::any_of(tools.apps().begin(), tools.apps().end(), [](const prf::ProfileApp& app) {
        return std::any_of(app.keys.begin(), app.keys.end(),
                           [](const prf::ProfileKey& key) { return key.name == "DLL\r\nDD Config Help"; });
    })) << "names are arbitrary bytes";
    // The explicit length of 10 keeps the closing zero, which a view made from the plain literal
    // would drop. SoundFile below is stored without one: a closing zero is part of the data.
    EXPECT_EQ(valueOf(tools, "COMi", "Driver"), prftest::bytesOf(std::string_view("COMDD.SYS\0", 10)));

    ProfileImage large = read("GAME-PUZZLE-STris__Source__URE.INI");
    // Close to 65535, the limit of a 16-bit length, and above 32767, so a length read as a signed
    // number would fail here.
    EXPECT_EQ(valueOf(large, "URE", "APPCONFIG").size(), 64080u);
    EXPECT_EQ(valueOf(large, "URE", "FILEEDITEDLIST").size(), 4160u);

    ProfileImage keyring = read("APP-PRODUCTIVITY-KeyRing2__keyring2__doc__aKR2.INI");
    // The key exists with a value of length zero. For a missing key valueOf returns "<missing>",
    // which is not empty.
    EXPECT_TRUE(valueOf(keyring, "KR2", "IconPath").empty());
    EXPECT_EQ(valueOf(keyring, "KR2", "SoundFile"), prftest::bytesOf("intro.mid"));
}

struct Damage {
    const char* what;
    Bytes file;
};

TEST(ProfileFormat, DamagedFilesAreRejected) {
    // In kWorkedExample the application record starts at 0x14, its name at 0x28, and the key
    // records at 0x31 and 0x5b. A record begins with the offset of the next one, 0 ending the
    // chain, so 0x14 written at 0x14 makes the application follow itself. Lengths are stored
    // twice, at 0x20 and 0x22 for the application's name, and changing one copy makes them
    // disagree. A key record takes 24 bytes, so one at 0x70 would end at 0x88, past the file's
    // 0x80.
    const Damage cases[] = {
        {"bad signature", patched(kWorkedExample, 0, {0xfe})},
        {"shorter than the header", Bytes(kWorkedExample.begin(), kWorkedExample.begin() + 19)},
        {"first application past the end", patched(kWorkedExample, 4, {0x00, 0x02})},
        {"first application inside the header", patched(kWorkedExample, 4, {0x04})},
        {"application chain loops", patched(kWorkedExample, 0x14, {0x14})},
        {"key chain loops", patched(kWorkedExample, 0x5b, {0x31})},
        {"key chain runs into the application record", patched(kWorkedExample, 0x31, {0x14})},
        {"name length copies differ", patched(kWorkedExample, 0x22, {0x0a})},
        {"value length copies differ", patched(kWorkedExample, 0x43, {0x05})},
        {"name without its zero", patched(kWorkedExample, 0x30, {'X'})},
        {"name of length zero", patched(kWorkedExample, 0x39, {0x00, 0x00, 0x00, 0x00})},
        {"name past the end", patched(kWorkedExample, 0x24, {0x7f})},
        {"value past the end", patched(kWorkedExample, 0x6f, {0x7e})},
        {"key record cut off", patched(kWorkedExample, 0x5b, {0x70})},
        {"file cut short", Bytes(kWorkedExample.begin(), kWorkedExample.end() - 2)},
    };
    for (const Damage& damage : cases) {
        SCOPED_TRACE(damage.what);
        EXPECT_FALSE(prf::parseProfile(damage.file).ok());
    }
}

// A reader follows offsets only: fields and bytes nothing depends on do not make a file invalid.
TEST(ProfileFormat, UnusedFieldsAndBytesAreIgnored) {
    Bytes trailing = kWorkedExample;
    trailing.insert(trailing.end(), {1, 2, 3});
    const Damage cases[] = {
        {"header length wrong", patched(kWorkedExample, 8, {0x99})},
        {"reserved fields set", patched(patched(kWorkedExample, 0x0c, {1}), 0x1c, {7})},
        {"bytes after the last value", trailing},
    };
    for (const Damage& damage : cases) {
        SCOPED_TRACE(damage.what);
        prf::ParseResult parsed = prf::parseProfile(damage.file);
        ASSERT_TRUE(parsed.ok()) << parsed.error;
        EXPECT_EQ(parsed.image, workedExampleImage());
    }
}

TEST(ProfileFormat, EmptyProfiles) {
    // A file of no bytes counts as an empty profile, unlike one cut off within the header.
    EXPECT_TRUE(prf::parseProfile(Bytes{}).ok());
    Bytes header = prf::serializeProfile(ProfileImage{});
    EXPECT_EQ(header, (Bytes{0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0, 0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    prf::ParseResult parsed = prf::parseProfile(header);
    ASSERT_TRUE(parsed.ok());
    EXPECT_TRUE(parsed.image.apps().empty());
}

// An application without keys is never written by us, but one read from a file is kept.
TEST(ProfileFormat, ApplicationWithoutKeysIsKept) {
    // Clears the offset of the first key, then cuts the file right after the zero that ends the
    // name at 0x30. The reader ignores the length at 8, but the serializer writes the real one, so
    // it is set to 0x31 for the last comparison.
    Bytes file = patched(kWorkedExample, 0x18, {0, 0, 0, 0});
    file.resize(0x31);
    file[8] = 0x31;
    prf::ParseResult parsed = prf::parseProfile(file);
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    ASSERT_EQ(parsed.image.apps().size(), 1u);
    EXPECT_TRUE(parsed.image.apps()[0].keys.empty());
    EXPECT_EQ(prf::serializeProfile(parsed.image), file);
}

} // namespace
