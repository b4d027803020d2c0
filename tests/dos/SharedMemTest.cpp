/*
 * Checks named shared memory from inside a single process, which plays both creator and opener:
 * allocating a block and then opening it by name gives two mappings of the same memory. The tests
 * cover what the mappings share, when the name disappears, which names count as different and
 * which requests are refused. Blocks that get allocated carry the process id in their names, so
 * parallel runs do not meet. Each is freed again by its creator's address, since that free is what
 * removes the name.
 */
#include "platform/dos/Dos.h"
#include "platform/dos/UserObject.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace {

// For allocating; opening passes the access flags without PAG_COMMIT. PAG_COMMIT alone is refused,
// as RefusesBadRequests checks.
constexpr ULONG readWrite = PAG_COMMIT | PAG_READ | PAG_WRITE;

std::string blockName(const std::string& tail) {
    return "\\SHAREMEM\\" + std::to_string(getpid()) + "\\" + tail;
}

TEST(SharedMem, ABlockIsZeroFilledAndSeenByEveryOpener) {
    std::string name = blockName("C_\\NOTES\\MEMOLEAF");
    PVOID created = nullptr, opened = nullptr;
    ASSERT_EQ(DosAllocSharedMem(&created, name.c_str(), 552, readWrite), NO_ERROR);
    const auto* bytes = static_cast<const unsigned char*>(created);
    EXPECT_TRUE(std::all_of(bytes, bytes + 552, [](unsigned char b) { return b == 0; }));
    // A pattern other than zero, so that the comparison below cannot succeed on two separate
    // blocks that are both still empty.
    std::memset(created, 0xA5, 552);
    ASSERT_EQ(DosGetNamedSharedMem(&opened, name.c_str(), PAG_READ | PAG_WRITE), NO_ERROR);
    // Different addresses mean that the memcmp compares two mappings and not a piece of memory
    // with itself.
    EXPECT_NE(opened, created);
    EXPECT_EQ(std::memcmp(opened, created, 552), 0);
    // Now the other way round, from opener to creator, and at the last of the 552 bytes.
    static_cast<char*>(opened)[551] = 1;
    EXPECT_EQ(bytes[551], 1);

    EXPECT_EQ(DosFreeMem(opened), NO_ERROR);
    EXPECT_EQ(DosGetNamedSharedMem(&opened, name.c_str(), PAG_READ), NO_ERROR) << "an opener's free keeps it";
    EXPECT_EQ(DosFreeMem(opened), NO_ERROR);
    EXPECT_EQ(DosFreeMem(created), NO_ERROR);
    EXPECT_EQ(DosGetNamedSharedMem(&opened, name.c_str(), PAG_READ), ERROR_FILE_NOT_FOUND)
        << "the creator's free removes the name";
    // The address was valid until the line before, so a second free has to be reported as an
    // error.
    EXPECT_EQ(DosFreeMem(created), ERROR_INVALID_ADDRESS);
}

TEST(SharedMem, EveryByteOfTheNameCounts) {
    // The first two differ only in case. The others bring path separators, "..", spaces, bytes
    // that are not valid UTF-8, and length. Each must lead to a block of its own.
    std::vector<std::string> names = {
        blockName("C_\\NOTES\\MEMOLEAF"), blockName("C_\\NOTES\\memoleaf"),
        blockName("../../etc/passwd"),    blockName("with space\\and\\back\\slashes"),
        blockName("\xff\xfe/x"),          blockName(std::string(200, 'x')),
    };
    names.push_back("\\sharemem\\" + std::to_string(getpid()) + "-lower-case prefix");
    std::vector<PVOID> blocks;
    // All the blocks exist at once, each holding its own index. If two names met in one object,
    // the second allocation would fail or the loop below would read the wrong index.
    for (std::size_t i = 0; i < names.size(); ++i) {
        PVOID block = nullptr;
        ASSERT_EQ(DosAllocSharedMem(&block, names[i].c_str(), 16, readWrite), NO_ERROR) << names[i];
        *static_cast<std::size_t*>(block) = i;
        blocks.push_back(block);
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
        PVOID block = nullptr;
        ASSERT_EQ(DosGetNamedSharedMem(&block, names[i].c_str(), PAG_READ), NO_ERROR) << names[i];
        EXPECT_EQ(*static_cast<std::size_t*>(block), i) << names[i];
        DosFreeMem(block);
    }
    // The objects' file names have a fixed form whatever the block is called: "mem." and 32 hex
    // digits, even for a name with "../" in it. The other alternatives allow for what else may lie
    // in the same directory.
    const std::regex objectName(R"(mem\.[0-9a-f]{32}|sem\.[0-9a-f]{8}|new\.\d+\.\d+|lock|windows)");
    const std::vector<std::string> places = dos::userObjectDirectories();
    ASSERT_FALSE(places.empty()) << dos::userObjectProblem();
    for (const auto& entry : std::filesystem::directory_iterator(places.front()))
        EXPECT_TRUE(std::regex_match(entry.path().filename().string(), objectName)) << entry.path();
    for (PVOID block : blocks)
        DosFreeMem(block);
}

TEST(SharedMem, RefusesBadRequests) {
    PVOID block = nullptr;
    // The prefix has 10 characters, so this name has 256 and is refused, while the names of a
    // little over 200 in the test above are accepted.
    std::string tooLong = "\\SHAREMEM\\" + std::string(246, 'x');
    struct Case {
        const char* name;
        ULONG cb;
        ULONG flags;
        APIRET expected;
    } cases[] = {
        {nullptr, 16, readWrite, ERROR_INVALID_NAME},
        {"\\SHAREME", 16, readWrite, ERROR_INVALID_NAME},
        {"/dev/shm/x", 16, readWrite, ERROR_INVALID_NAME},
        {tooLong.c_str(), 16, readWrite, ERROR_INVALID_NAME},
        {"\\SHAREMEM\\x", 0, readWrite, ERROR_INVALID_PARAMETER},
        {"\\SHAREMEM\\x", 16, PAG_COMMIT, ERROR_INVALID_PARAMETER},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DosAllocSharedMem(&block, c.name, c.cb, c.flags), c.expected) << (c.name ? c.name : "null");
    }
    // Opening tells a well-formed name without a block from a name that lacks the prefix.
    EXPECT_EQ(DosGetNamedSharedMem(&block, "\\SHAREMEM\\no such block", PAG_READ), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(DosGetNamedSharedMem(&block, "NOPREFIX", PAG_READ), ERROR_INVALID_NAME);
}

} // namespace
