// The real memoleaf and leafctl in a temporary program directory: what reaches the disk.
#include "../control/ProcessHarness.h"

#include "platform/dos/Dos.h"
#include "platform/prf/Prf.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <fstream>

namespace {

namespace fs = std::filesystem;

bool hasGlobalKey(const fs::path& ini, const char* key) {
    const HINI profile = PrfOpenProfile(NULLHANDLE, ini.c_str());
    ULONG size = 0;
    const bool found = PrfQueryProfileSize(profile, "Memoleaf", key, &size);
    PrfCloseProfile(profile);
    return found;
}

TEST(StoreProcess, TermIntAndHupEndThroughTheNormalShutdown) {
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        ProgramDirectory dir;
        const pid_t pid = dir.startReady();
        ASSERT_EQ(::kill(pid, signal), 0);
        EXPECT_EQ(WaitForExit(pid, 20s), std::optional<int>(0));
        EXPECT_TRUE(hasGlobalKey(dir.path() / "MEMOLEAF.INI", "WordWrapIsStandard"))
            << "the settings are written at shutdown";
    }
}

TEST(StoreProcess, AProfileThatIsNoPlainFileIsLeftAloneAndTheStartEnds) {
    for (const char* kind : {"fifo", "directory"}) {
        SCOPED_TRACE(kind);
        ProgramDirectory dir;
        const fs::path ini = dir.path() / "MEMOLEAF.INI";
        const bool fifo = std::string(kind) == "fifo";
        if (fifo) {
            ASSERT_EQ(::mkfifo(ini.c_str(), 0600), 0);
        } else {
            fs::create_directory(ini);
        }
        dir.expectInErrors("MEMOLEAF.INI");
        const pid_t pid = dir.startMemoleaf();
        EXPECT_EQ(WaitForExit(pid, 20s), std::optional<int>(1));
        const std::string said = dir.memoleafErrors();
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
        EXPECT_NE(said.find(ini.string()), std::string::npos) << said;
        struct stat info {};
        ASSERT_EQ(::lstat(ini.c_str(), &info), 0);
        EXPECT_TRUE(fifo ? S_ISFIFO(info.st_mode) : S_ISDIR(info.st_mode));
        EXPECT_TRUE(fifo || fs::is_empty(ini));
    }
}

TEST(StoreProcess, TheLeftoversOfAKilledWriterAreSweptAtStart) {
    ProgramDirectory dir;
    for (const char* name : {".MEMOLEAF.INI.tmp-Ab12Cd", ".NOTE4.tmp-000000"})
        std::ofstream(dir.path() / name) << "half written";
    const pid_t pid = dir.startReady();
    EXPECT_FALSE(fs::exists(dir.path() / ".MEMOLEAF.INI.tmp-Ab12Cd"));
    EXPECT_FALSE(fs::exists(dir.path() / ".NOTE4.tmp-000000"));
    KillAndReap(pid);
}

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const int failed = RUN_ALL_TESTS();
    DosExit(EXIT_PROCESS, failed);
}
