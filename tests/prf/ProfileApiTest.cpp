// The Prf calls as the application uses them: queries, lists, deletes, handles.
#include "platform/prf/Prf.h"

#include "tests/prf/TestFiles.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <thread>

using prf::Bytes;

namespace {

// Gives each test a profile of its own in a temporary directory. The directory is a member, so it
// is still there when TearDown closes the profile. A test may put another open handle into hini,
// and TearDown then closes that one.
class ProfileApi : public ::testing::Test {
protected:
    void SetUp() override { hini = PrfOpenProfile(NULLHANDLE, path().c_str()); }
    void TearDown() override { PrfCloseProfile(hini); }
    std::string path() const { return (dir / "MEMOLEAF.INI").string(); }
    void writeData(PCSZ app, PCSZ key, const Bytes& data) {
        const void* bytes =
            data.empty() ? static_cast<const void*>("") : data.data(); // never null: that deletes
        ASSERT_TRUE(PrfWriteProfileData(hini, app, key, bytes, static_cast<ULONG>(data.size())));
    }
    // The buffer starts as 0xAA throughout. After a successful query it is cut to the length
    // reported in cb; after a failed one it is returned at full size, so a caller can check that
    // no byte was touched.
    Bytes data(PCSZ app, PCSZ key, ULONG cb, BOOL* found = nullptr) {
        Bytes buffer(cb, 0xAA);
        BOOL ok = PrfQueryProfileData(hini, app, key, buffer.data(), &cb);
        if (found) *found = ok;
        buffer.resize(ok ? cb : buffer.size());
        return buffer;
    }
    ULONG size(PCSZ app, PCSZ key) {
        // An arbitrary nonzero start shows that a failed query sets the size to 0 instead of
        // leaving it alone.
        ULONG cb = 12345;
        BOOL ok = PrfQueryProfileSize(hini, app, key, &cb);
        if (!ok) {
            EXPECT_EQ(cb, 0u);
        }
        if (!app || !key) {
            EXPECT_EQ(ok != FALSE, cb > 0) << "a list exists exactly when its size is > 0";
        }
        return cb;
    }
    // The returned length counts the terminating zero, so the text is one shorter. This holds even
    // for an empty result, whose length is 1, and keeps length - 1 from wrapping below zero.
    std::string text(PCSZ app, PCSZ key, PCSZ fallback, ULONG cb = 255) {
        std::string buffer(cb, '\x55');
        ULONG length = PrfQueryProfileString(hini, app, key, fallback, buffer.data(), cb);
        EXPECT_EQ(buffer[length - 1], '\0');
        return buffer.substr(0, length - 1);
    }

    prftest::TempDir dir;
    HINI hini = NULLHANDLE;
};

TEST_F(ProfileApi, WorkedExampleQueries) {
    writeData("Memoleaf", "MaxNoteNumber", {3, 0, 0, 0});
    ASSERT_TRUE(PrfWriteProfileString(hini, "Memoleaf", "SaveToIni", "NO"));
    EXPECT_EQ(size("Memoleaf", "MaxNoteNumber"), 4u);
    EXPECT_EQ(size("Memoleaf", "SaveToIni"), 3u);
    // A list is each name with its zero plus one closing zero: 13 + 1 for MaxNoteNumber, 9 + 1 for
    // SaveToIni and 1 more make 25.
    EXPECT_EQ(size("Memoleaf", nullptr), 25u);
    EXPECT_EQ(size(nullptr, nullptr), 10u);
    // Without an application the key is ignored, so this is again the list of applications: 8 + 1
    // + 1 = 10.
    EXPECT_EQ(size(nullptr, "ignored"), 10u);
    // The length reported by the data query leaves out the closing zero of the list, hence 24 here
    // against 25 from the size query.
    EXPECT_EQ(data("Memoleaf", nullptr, 255),
              prftest::bytesOf(std::string_view("MaxNoteNumber\0SaveToIni\0", 24)));
    Bytes list(255, 0xAA);
    ULONG cb = 255;
    PrfQueryProfileData(hini, nullptr, nullptr, list.data(), &cb);
    EXPECT_EQ(cb, 9u);
    // The closing zero is written all the same, though cb says 9: byte 10 is zero, and byte 11
    // still has its 0xAA.
    EXPECT_EQ(Bytes(list.begin(), list.begin() + 11),
              prftest::bytesOf(std::string_view("Memoleaf\0\0\xAA", 11)));
    EXPECT_EQ(text("Memoleaf", "SaveToIni", "YES"), "NO");
    EXPECT_EQ(PrfQueryProfileString(hini, "Memoleaf", "SaveToIni", "YES", list.data(), 255), 3u);
}

TEST_F(ProfileApi, MissingEntriesLeaveTheBufferAndGiveDefaults) {
    writeData("Memoleaf", "Present", {1});
    using Names = std::pair<PCSZ, PCSZ>;
    // Covers a missing key, a missing application that has an existing key's name, and the key
    // list of a missing application. The last has no key, so the string and integer queries are
    // left out for it.
    for (auto [app, key] :
         {Names{"Memoleaf", "Absent"}, Names{"Absent", "Present"}, Names{"Absent", nullptr}}) {
        SCOPED_TRACE(std::string(app) + "/" + (key ? key : "(null)"));
        BOOL found = TRUE;
        EXPECT_EQ(data(app, key, 4, &found), Bytes(4, 0xAA));
        EXPECT_FALSE(found);
        EXPECT_EQ(size(app, key), 0u);
        if (key) {
            EXPECT_EQ(text(app, key, "YES"), "YES");
            EXPECT_EQ(PrfQueryProfileInt(hini, app, key, -5), -5);
        }
    }
    // The default is cut like a stored value: a buffer of 5 takes four characters and the zero.
    EXPECT_EQ(text("Memoleaf", "Absent", "a long default", 5), "a lo");
    EXPECT_EQ(text("Memoleaf", "Absent", nullptr), "");
}

// Fixed-size records are read into buffers of their size; a stored value of another length is
// cut or read short, never refused.
TEST_F(ProfileApi, ValuesOfAnotherLengthAreReadAsFarAsTheyGo) {
    writeData("App", "Long", Bytes(36, 7));
    writeData("App", "Short", {1, 2, 3});
    EXPECT_EQ(data("App", "Long", 4), Bytes(4, 7));
    Bytes buffer(4, 0xAA);
    ULONG cb = 4;
    ASSERT_TRUE(PrfQueryProfileData(hini, "App", "Short", buffer.data(), &cb));
    EXPECT_EQ(cb, 3u);
    // A short value fills the first three bytes and leaves the fourth as it was, so a caller that
    // reads a fixed record must set its buffer beforehand or look at cb.
    EXPECT_EQ(buffer, (Bytes{1, 2, 3, 0xAA}));
    writeData("App", "Empty", {});
    BOOL found = FALSE;
    EXPECT_TRUE(data("App", "Empty", 4, &found).empty());
    EXPECT_TRUE(found) << "data of length 0 is an empty value, not a delete";
}

TEST_F(ProfileApi, ListsCutToTheBuffer) {
    writeData("App", "First", {1});
    writeData("App", "Second", {1});
    // The data query cuts the list "First", "Second" at byte 8 and adds no zero, so the last name
    // may be incomplete and unterminated.
    EXPECT_EQ(data("App", nullptr, 8), prftest::bytesOf(std::string_view("First\0Se", 8)));
    char buffer[8];
    EXPECT_EQ(PrfQueryProfileString(hini, "App", nullptr, "", buffer, sizeof buffer), 8u);
    // The string query gives up the last byte for a zero: of the same list, "First", its zero and
    // "S" fit before it. The returned 8 includes that zero.
    EXPECT_EQ(std::string_view(buffer, 8), std::string_view("First\0S\0", 8));
    // The smallest buffer has room for the zero alone.
    EXPECT_EQ(PrfQueryProfileString(hini, "App", nullptr, "", buffer, 1), 1u);
    EXPECT_EQ(buffer[0], '\0');
}

TEST_F(ProfileApi, StringsWithAndWithoutTheirZero) {
    writeData("App", "Bare", prftest::bytesOf("intro.mid"));
    writeData("App", "Binary", {'a', 0, 'b'});
    writeData("App", "Empty", {});
    ASSERT_TRUE(PrfWriteProfileString(hini, "App", "Text", "12345"));
    EXPECT_EQ(text("App", "Bare", ""), "intro.mid");
    // Text ends at the first zero in the value, so the "b" behind it is not returned.
    EXPECT_EQ(text("App", "Binary", ""), "a");
    EXPECT_EQ(text("App", "Empty", "default"), "") << "an empty value is not a missing key";
    EXPECT_EQ(text("App", "Text", "", 4), "123");
    // Writing a string stores its terminating zero as well, which makes "12345" six bytes long.
    EXPECT_EQ(data("App", "Text", 255), prftest::bytesOf(std::string_view("12345\0", 6)));
}

TEST_F(ProfileApi, IntegersAreReadFromDecimalText) {
    // Leading blanks and a sign are accepted, and reading stops at the first character that is no
    // digit, so "+5x" gives 5. A number too large for 32 bits becomes the greatest LONG. The
    // smallest is written as a subtraction because 2147483648 does not fit a 32-bit int.
    const std::pair<const char*, LONG> cases[] = {{"42", 42},
                                                  {" -7", -7},
                                                  {"+5x", 5},
                                                  {"abc", 0},
                                                  {"", 0},
                                                  {"99999999999", 2147483647},
                                                  {"-2147483648", -2147483647 - 1}};
    for (auto [stored, expected] : cases) {
        SCOPED_TRACE(stored);
        ASSERT_TRUE(PrfWriteProfileString(hini, "App", "Int", stored));
        // The default of 99 shows the difference between a missing key and one without a number:
        // "abc" is present and gives 0, not 99.
        EXPECT_EQ(PrfQueryProfileInt(hini, "App", "Int", 99), expected);
    }
    writeData("App", "Binary", {3, 0, 0, 0});
    EXPECT_EQ(PrfQueryProfileInt(hini, "App", "Binary", 99), 0);
}

TEST_F(ProfileApi, DeletingKeysApplicationsAndEverything) {
    for (const char* app : {"NOTE1", "NOTE2", "NOTE3"})
        for (const char* key : {"CreationDate", "WordWrap"})
            ASSERT_TRUE(PrfWriteProfileString(hini, app, key, "x"));
    // Null data deletes the key, whichever of the two write calls is used. With the key null as
    // well, as for NOTE2 below, the whole application goes.
    EXPECT_TRUE(PrfWriteProfileData(hini, "NOTE1", "WordWrap", nullptr, 0));
    EXPECT_TRUE(PrfWriteProfileString(hini, "NOTE1", "CreationDate", nullptr));
    EXPECT_EQ(size("NOTE1", nullptr), 0u) << "an application goes with its last key";
    EXPECT_TRUE(PrfWriteProfileData(hini, "NOTE2", nullptr, nullptr, 0));
    EXPECT_EQ(size("NOTE2", nullptr), 0u);
    // The neighbour is untouched: 12 + 1 for CreationDate, 8 + 1 for WordWrap and the closing zero
    // make 23.
    EXPECT_EQ(size("NOTE3", nullptr), 23u);
    EXPECT_FALSE(PrfWriteProfileData(hini, "NOTE3", nullptr, "x", 1)) << "data needs a key";
    EXPECT_FALSE(PrfWriteProfileData(hini, nullptr, "WordWrap", nullptr, 0));
    EXPECT_TRUE(PrfWriteProfileData(hini, nullptr, nullptr, nullptr, 0));
    // An empty profile still has a list of applications, consisting of its closing zero, so the
    // size is 1. The key list of a missing application has size 0 instead.
    EXPECT_EQ(size(nullptr, nullptr), 1u);
}

TEST_F(ProfileApi, OversizedValuesAreRefused) {
    Bytes big(65536, 1);
    EXPECT_FALSE(PrfWriteProfileData(hini, "App", "Big", big.data(), 65536));
    EXPECT_TRUE(PrfWriteProfileData(hini, "App", "Big", big.data(), 65535));
    std::string text(65535, 'x');
    // The terminating zero counts towards the limit: 65535 characters need 65536 bytes and are
    // refused. The value stored just before must survive, as the size check shows.
    EXPECT_FALSE(PrfWriteProfileString(hini, "App", "Big", text.c_str()));
    EXPECT_EQ(size("App", "Big"), 65535u);
}

TEST_F(ProfileApi, CallsOnInvalidHandlesAreHarmless) {
    // A second handle on the fixture's own file is opened and closed, so a stale handle is tried
    // while the same profile remains open through hini.
    HINI closed = PrfOpenProfile(NULLHANDLE, path().c_str());
    ASSERT_NE(closed, NULLHANDLE);
    EXPECT_TRUE(PrfCloseProfile(closed));
    for (HINI bad : {NULLHANDLE, closed, HINI{0x7777}}) {
        Bytes buffer(4, 0xAA);
        ULONG cb = 4;
        EXPECT_FALSE(PrfWriteProfileString(bad, "App", "Key", "x"));
        EXPECT_FALSE(PrfQueryProfileData(bad, "App", "Key", buffer.data(), &cb));
        EXPECT_EQ(buffer, Bytes(4, 0xAA));
        EXPECT_EQ(PrfQueryProfileInt(bad, "App", "Key", 3), 3);
        EXPECT_FALSE(PrfCloseProfile(bad));
    }
    EXPECT_EQ(size("App", nullptr), 0u) << "nothing reached the open profile";
}

TEST_F(ProfileApi, OpensThatCannotWorkGiveNoHandle) {
    // In turn: a folder that does not exist, a directory in place of a file, an empty name and a
    // null name.
    EXPECT_EQ(PrfOpenProfile(NULLHANDLE, (dir / "missing" / "MEMOLEAF.INI").c_str()), NULLHANDLE);
    EXPECT_EQ(PrfOpenProfile(NULLHANDLE, dir.path().c_str()), NULLHANDLE);
    EXPECT_EQ(PrfOpenProfile(NULLHANDLE, ""), NULLHANDLE);
    EXPECT_EQ(PrfOpenProfile(NULLHANDLE, nullptr), NULLHANDLE);
}

TEST_F(ProfileApi, OneFileOpenedTwiceSharesItsContent) {
    // The extra "." spells the same file differently, so sharing cannot rest on comparing the path
    // strings.
    std::string other = (dir.path() / "." / "MEMOLEAF.INI").string();
    HINI second = PrfOpenProfile(NULLHANDLE, other.c_str());
    ASSERT_NE(second, NULLHANDLE);
    EXPECT_NE(second, hini);
    ASSERT_TRUE(PrfWriteProfileString(hini, "App", "Key", "first"));
    EXPECT_EQ(text("App", "Key", ""), "first");
    // The helpers read through hini, so swapping makes them use the second handle. The first is
    // then closed to show that the shared content outlives it, and TearDown closes the one left in
    // hini.
    std::swap(second, hini);
    EXPECT_EQ(text("App", "Key", ""), "first");
    EXPECT_TRUE(PrfCloseProfile(second));
    ASSERT_TRUE(PrfWriteProfileString(hini, "App", "Key", "second"));
    EXPECT_EQ(text("App", "Key", ""), "second");
}

TEST_F(ProfileApi, ThreadsWriteAndReadTogether) {
    auto worker = [&](char name) {
        // Each thread writes to an application of its own, so it must read back its own number
        // whatever the other does.
        std::string app(1, name);
        for (int i = 0; i < 300; ++i) {
            std::string key = std::to_string(i);
            PrfWriteProfileString(hini, app.c_str(), key.c_str(), key.c_str());
            EXPECT_EQ(PrfQueryProfileInt(hini, app.c_str(), key.c_str(), -1), i);
            ULONG cb = 0;
            // Asks for the list of applications, which both threads share, while the other may be
            // writing.
            PrfQueryProfileSize(hini, nullptr, nullptr, &cb);
        }
    };
    std::thread a(worker, 'A'), b(worker, 'B');
    a.join();
    b.join();
    // Reads the values back through a new handle after the close. Steps of 37 check nine keys per
    // application, from 0 to 296.
    ASSERT_TRUE(PrfCloseProfile(hini));
    hini = PrfOpenProfile(NULLHANDLE, path().c_str());
    for (PCSZ app : {"A", "B"})
        for (int i = 0; i < 300; i += 37)
            EXPECT_EQ(PrfQueryProfileInt(hini, app, std::to_string(i).c_str(), -1), i);
}

} // namespace
