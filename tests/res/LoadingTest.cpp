// The loading rule: a library replaces the program's resources as a whole, a missing or damaged
// library is simply not loaded, and WinLoadString fits its buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include <sys/stat.h>

#include "platform/res/Module.h"
#include "platform/res/Res.h"
#include "platform/tools/rc/Compiler.h"

namespace fs = std::filesystem;

namespace {

// Gives an empty vector when the file cannot be opened, so callers that need content must check
// for that.
std::vector<BYTE> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Gives each test a scratch directory for image files. Libraries are made from resource script
// text, so a test can state exactly what its library holds.
class Loading : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // directory.
        dir_ = fs::temp_directory_path() / ("memoleaf-res-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path write(const std::string& name, const std::vector<BYTE>& bytes) {
        fs::path path = dir_ / name;
        // The stream is a temporary that is destroyed at the end of this statement, so the file is
        // flushed and closed before its path is handed out.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        return path;
    }

    fs::path library(const std::string& name, const std::string& script) {
        // Takes the script through the compiler and the image writer, the resulting file being an
        // image that WinLoadLibrary accepts.
        return write(name, ResWriteImage(RcCompileText(script, name + ".rc", {}).set));
    }

    std::string loadString(HMODULE module, ULONG id, LONG cb = 255) {
        // Filled with 'x', so that a terminator found in the buffer was put there by the call and
        // not by the initialisation. The returned length must agree with its place.
        std::vector<char> buffer(static_cast<std::size_t>(cb) + 1, 'x');
        LONG n = WinLoadString(NULLHANDLE, module, id, cb, buffer.data());
        EXPECT_EQ(static_cast<std::size_t>(n), std::strlen(buffer.data()));
        return buffer.data();
    }

    fs::path dir_;
};

TEST_F(Loading, TheLibraryReplacesTheProgramsResourcesWhileTheProgramKeepsItsOwn) {
    // The handle alone decides which set answers; loading the German library does not change what
    // NULLHANDLE finds.
    HMODULE german = WinLoadLibrary(NULLHANDLE, MEMOLEAF_GERMAN_IMAGE);
    ASSERT_NE(german, NULLHANDLE);
    EXPECT_EQ(loadString(german, 1), "Memoleaf - Neue Notiz");
    EXPECT_EQ(loadString(NULLHANDLE, 1), "Memoleaf - New Note");
    EXPECT_EQ(ResFindDialog(german, 300)->title, "Notiz suchen");
    EXPECT_EQ(ResFindDialog(NULLHANDLE, 300)->title, "Find a Note");
    EXPECT_TRUE(WinDeleteLibrary(NULLHANDLE, german));
}

TEST_F(Loading, AMissingOrDamagedLibraryIsNotLoaded) {
    std::vector<BYTE> good = readBytes(MEMOLEAF_GERMAN_IMAGE);
    ASSERT_FALSE(good.empty());
    // One missing byte at the end is enough for the whole library to be refused.
    std::vector<BYTE> truncated(good.begin(), good.end() - 1);
    std::vector<BYTE> code = {0x7F, 'E', 'L', 'F', 2, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};

    fs::path fifo = dir_ / "fifo";
    // Opening a FIFO for reading normally waits until someone opens it for writing, so a loader
    // that just opened the path would hang here.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    struct Case {
        const char* what;
        fs::path path;
    } cases[] = {
        {"a FIFO, which would block the start", fifo},
        {"missing", dir_ / "MEMOLEAF.DLL"},
        {"a directory", dir_},
        {"empty", write("empty", {})},
        {"truncated", write("truncated", truncated)},
        {"an executable", write("elf", code)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WinLoadLibrary(NULLHANDLE, c.path.c_str()), NULLHANDLE) << c.what;
    EXPECT_EQ(WinLoadLibrary(NULLHANDLE, nullptr), NULLHANDLE);
    EXPECT_EQ(loadString(NULLHANDLE, 3), "Memoleaf - Notes List") << "the program's own set is still there";
}

TEST_F(Loading, AResourceTheLibraryLacksIsNotFoundEvenThoughTheProgramHasIt) {
    HMODULE partial =
        WinLoadLibrary(NULLHANDLE, library("partial", "STRINGTABLE BEGIN 1 \"Eins\" END").c_str());
    ASSERT_NE(partial, NULLHANDLE);
    EXPECT_EQ(loadString(partial, 1), "Eins");
    EXPECT_EQ(loadString(partial, 2), "");
    EXPECT_EQ(ResFindMenu(partial, 1), nullptr);
    EXPECT_EQ(ResFindDialog(partial, 100), nullptr);
    EXPECT_EQ(ResFindAccelTable(partial, 11000), nullptr);
    EXPECT_EQ(ResFindIcon(partial, 11000), nullptr);
    // Shows that the program does have menu 1, so the null result above means there is no fallback
    // and not that the menu is missing everywhere.
    ASSERT_NE(ResFindMenu(NULLHANDLE, 1), nullptr);
    WinDeleteLibrary(NULLHANDLE, partial);
}

TEST_F(Loading, ADeletedLibraryFindsNothingAndItsHandleIsNotReused) {
    fs::path path = library("one", "STRINGTABLE BEGIN 1 \"Eins\" END");
    HMODULE first = WinLoadLibrary(NULLHANDLE, path.c_str());
    ASSERT_NE(first, NULLHANDLE);
    EXPECT_TRUE(WinDeleteLibrary(NULLHANDLE, first));
    EXPECT_EQ(ResFindString(first, 1), nullptr);
    EXPECT_FALSE(WinDeleteLibrary(NULLHANDLE, first));
    EXPECT_FALSE(WinDeleteLibrary(NULLHANDLE, NULLHANDLE));
    EXPECT_EQ(loadString(NULLHANDLE, 1), "Memoleaf - New Note") << "deleting null leaves the program's set";
    // Loads the very same file again. The new handle differs from the old one, so a stale handle
    // kept by a caller cannot come to mean another library.
    HMODULE second = WinLoadLibrary(NULLHANDLE, path.c_str());
    EXPECT_NE(second, first);
    WinDeleteLibrary(NULLHANDLE, second);
}

TEST_F(Loading, WinLoadStringFitsTheBufferWithoutSplittingACharacter) {
    // The size of 255 passed by loadString includes the terminator, leaving 254 bytes for text.
    // String 1 has 255 bytes and loses its z, string 3 has exactly 254 and stays whole.
    std::string ascii254(254, 'a');
    std::string umlautAtTheEdge = std::string(253, 'b') + "ä" + "tail"; // ä takes bytes 254 and 255
    HMODULE lib =
        WinLoadLibrary(NULLHANDLE, library("long", "STRINGTABLE BEGIN 1 \"" + ascii254 + "z\" 2 \"" +
                                                       umlautAtTheEdge + "\" 3 \"" + ascii254 + "\" END")
                                       .c_str());
    ASSERT_NE(lib, NULLHANDLE);
    EXPECT_EQ(loadString(lib, 1), ascii254) << "255 bytes cut to 254";
    // Cutting at 254 bytes would keep just the first half of the two-byte umlaut, so the text ends
    // before it, at 253.
    EXPECT_EQ(loadString(lib, 2), std::string(253, 'b')) << "the umlaut does not fit whole";
    EXPECT_EQ(loadString(lib, 3), ascii254);
    // A buffer of one byte has room for the terminator alone.
    EXPECT_EQ(loadString(lib, 1, 1), "");
    EXPECT_EQ(WinLoadString(NULLHANDLE, lib, 1, 255, nullptr), 0);
    WinDeleteLibrary(NULLHANDLE, lib);
}

TEST_F(Loading, AMissingStringIsEmpty) {
    // Three gaps in the program's string table and one id beyond 16 bits.
    for (ULONG id : {16u, 21u, 39u, 0x10000u})
        EXPECT_EQ(loadString(NULLHANDLE, id), "") << id;
    // String 0 does exist, with empty text. WinLoadString gives the same result for that as for a
    // missing string; ResFindString is what tells them apart.
    EXPECT_EQ(loadString(NULLHANDLE, 0), "");
}

} // namespace
