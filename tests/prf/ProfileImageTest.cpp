// Edits of a profile's content: where written keys go, when nothing changes, and the limits.
#include "platform/prf/ProfileFormat.h"

#include "tests/prf/TestFiles.h"

#include <gtest/gtest.h>

using prf::Bytes;
using prf::Change;
using prf::ProfileImage;

namespace {

// Lists the key names in stored order, which the tests below compare. The application must exist,
// as the result of findApp is used without a check.
std::vector<std::string> keyNames(const ProfileImage& image, const std::string& app) {
    std::vector<std::string> names;
    for (const auto& key : image.findApp(app)->keys)
        names.push_back(key.name);
    return names;
}

TEST(ProfileImage, RewrittenKeyMovesToTheEndUnlessItsBytesAreTheSame) {
    ProfileImage image;
    for (const char* key : {"a", "b", "c"})
        image.write("App", key, Bytes{1});
    // Equal bytes leave the key in its place; a different value moves it behind the others, so a,
    // b, c becomes b, c, a.
    EXPECT_EQ(image.write("App", "a", Bytes{1}), Change::Unchanged);
    EXPECT_EQ(keyNames(image, "App"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(image.write("App", "a", Bytes{2}), Change::Changed);
    EXPECT_EQ(keyNames(image, "App"), (std::vector<std::string>{"b", "c", "a"}));
    EXPECT_EQ(image.findKey("App", "a")->value, Bytes{2});
}

TEST(ProfileImage, NewApplicationsAndKeysAreAppended) {
    ProfileImage image;
    image.write("Second", "k", Bytes{});
    image.write("First", "k", Bytes{});
    // Goes into the existing application, so there are still two and Second keeps its first place.
    image.write("Second", "z", Bytes{});
    ASSERT_EQ(image.apps().size(), 2u);
    EXPECT_EQ(image.apps()[0].name, "Second");
    EXPECT_EQ(keyNames(image, "Second"), (std::vector<std::string>{"k", "z"}));
    EXPECT_EQ(image.findApp("second"), nullptr) << "names are case-sensitive";
}

TEST(ProfileImage, RemovingTheLastKeyRemovesTheApplication) {
    ProfileImage image;
    image.write("App", "a", Bytes{1});
    image.write("App", "b", Bytes{1});
    image.write("Other", "a", Bytes{1});
    EXPECT_EQ(image.removeKey("App", "missing"), Change::Unchanged);
    EXPECT_EQ(image.removeKey("App", "a"), Change::Changed);
    EXPECT_NE(image.findApp("App"), nullptr);
    EXPECT_EQ(image.removeKey("App", "b"), Change::Changed);
    EXPECT_EQ(image.findApp("App"), nullptr);
    EXPECT_NE(image.findKey("Other", "a"), nullptr) << "the index still finds what follows";
    EXPECT_EQ(image.removeApp("Other"), Change::Changed);
    // Other held the last key, so its removal left nothing to clear.
    EXPECT_EQ(image.clear(), Change::Unchanged);
}

TEST(ProfileImage, WritesBeyondTheFormatAreRefused) {
    ProfileImage image;
    // Lengths are stored in 16 bits, so 65535 bytes is the largest value. A name's stored length
    // counts its closing zero, which leaves 65534 characters for the name: 65534 + 1 fits, 65535 +
    // 1 does not.
    EXPECT_EQ(image.write("App", "k", Bytes(65535, 'x')), Change::Changed);
    EXPECT_EQ(image.write("App", "k", Bytes(65536, 'x')), Change::Refused);
    EXPECT_EQ(image.write(std::string(65534, 'a'), "k", Bytes{}), Change::Changed);
    EXPECT_EQ(image.write(std::string(65535, 'a'), "k", Bytes{}), Change::Refused);
    EXPECT_EQ(image.write("App", std::string(65535, 'k'), Bytes{}), Change::Refused);
    EXPECT_EQ(image.findKey("App", "k")->value.size(), 65535u) << "a refused write leaves the old value";
}

// The size the image keeps for refusing oversized files must match what is written.
TEST(ProfileImage, FileSizeFollowsEveryEdit) {
    const auto genuine = prftest::os2Profiles();
    ASSERT_FALSE(genuine.empty());
    ProfileImage image = prf::parseProfile(prftest::readBytes(genuine.front())).image;
    // Captures the image by reference, so a call compares the size kept after the latest edit with
    // a fresh serialization.
    auto check = [&] { EXPECT_EQ(image.fileSize(), prf::serializeProfile(image).size()); };
    check();
    image.write("New", "key", Bytes(100, 1));
    check();
    // Replaces 100 bytes by 3, so the old value has to be taken off the size before the new one is
    // added.
    image.write("New", "key", Bytes(3, 1));
    check();
    image.removeKey("New", "key");
    check();
    image.removeApp(image.apps().front().name);
    check();
    image.clear();
    check();
}

} // namespace
