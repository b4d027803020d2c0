// Where a user's shared objects live, for a user of the test's own whose names in /dev/shm another
// user may have taken first, with and without the runtime directory the system keeps at login.
#include "platform/dos/Dos.h"
#include "platform/dos/UserObject.h"
#include "tests/support/RootOnly.h"

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr ULONG readWrite = PAG_COMMIT | PAG_READ | PAG_WRITE;

// A user id with no runtime directory and no objects on this machine, and the next one up.
class TwoUsers {
public:
    TwoUsers() {
        user = 63000 + static_cast<uid_t>(getpid() % 2000);
        while (fs::exists(runtime()) || fs::exists(shared()))
            user += 2;
    }
    ~TwoUsers() {
        std::error_code ignored;
        fs::remove_all(runtime(), ignored);
        fs::remove_all(shared(), ignored);
    }
    TwoUsers(const TwoUsers&) = delete;
    TwoUsers& operator=(const TwoUsers&) = delete;

    fs::path runtime() const { return "/run/user/" + std::to_string(user); }
    fs::path shared() const { return "/dev/shm/memoleaf-" + std::to_string(user); }
    uid_t other() const { return user + 1; }

    // The runtime directory as the system makes it at login (mode as given).
    void logIn(mode_t mode = 0700) const {
        fs::create_directories(runtime().parent_path());
        fs::create_directory(runtime());
        chmod(runtime().c_str(), mode);
        lchown(runtime().c_str(), user, user);
    }

    uid_t user;
};

// Runs `body` as the user in a fresh process; what it writes comes back.
std::string asUser(uid_t uid, const std::function<std::string()>& body) {
    int out[2];
    if (pipe(out) != 0) return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(out[0]);
        std::string said = "cannot become the user";
        if (setgroups(0, nullptr) == 0 && setgid(uid) == 0 && setuid(uid) == 0) said = body();
        const ssize_t written = write(out[1], said.data(), said.size());
        _exit(written == static_cast<ssize_t>(said.size()) ? 0 : 1);
    }
    close(out[1]);
    std::string said;
    char buffer[512];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
        said.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    waitpid(child, nullptr, 0);
    return said;
}

const std::string blockName = "\\SHAREMEM\\C_\\PLACE TEST\\MEMOLEAF";

// The allocation's result, the problem told and the directory of new objects, on three lines.
std::string allocation() {
    PVOID block = nullptr;
    char problem[512] = {};
    std::ostringstream said;
    said << DosAllocSharedMem(&block, blockName.c_str(), 64, readWrite) << "\n";
    DosQuerySharedMemProblem(blockName.c_str(), sizeof problem, problem);
    const auto places = dos::userObjectDirectories();
    said << problem << "\n" << (places.empty() ? "" : places.front());
    return said.str();
}

TEST(UserPlace, TheSharedPlaceIsUsedOnlyWhileItIsTheUsersOwn) {
    REQUIRE_ROOT("to act as two other users");
    struct Case {
        const char* what;
        std::function<void(const TwoUsers&)> before;
        bool created;
        std::string problem; // after the path of /dev/shm/memoleaf-UID
    } cases[] = {
        {"missing: made", [](const TwoUsers&) {}, true, ""},
        {"the user's, open to others: closed",
         [](const TwoUsers& u) {
             fs::create_directory(u.shared());
             chmod(u.shared().c_str(), 0777);
             lchown(u.shared().c_str(), u.user, u.user);
         },
         true, ""},
        {"another user's directory",
         [](const TwoUsers& u) {
             fs::create_directory(u.shared());
             lchown(u.shared().c_str(), u.other(), u.other());
         },
         false, " belongs to another user (uid "},
        {"the user's link",
         [](const TwoUsers& u) {
             fs::create_directory_symlink("/tmp", u.shared());
             lchown(u.shared().c_str(), u.user, u.user);
         },
         false, " is a symbolic link"},
        {"the user's file",
         [](const TwoUsers& u) {
             std::ofstream(u.shared()) << "x";
             lchown(u.shared().c_str(), u.user, u.user);
         },
         false, " is not a directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const TwoUsers users;
        c.before(users);
        const std::string said = asUser(users.user, allocation);
        if (c.created) {
            EXPECT_EQ(said, "0\n\n" + users.shared().string());
            struct stat st {};
            ASSERT_EQ(lstat(users.shared().c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0700u);
        } else {
            std::string problem = users.shared().string() + c.problem;
            if (c.problem.starts_with(" belongs")) problem += std::to_string(users.other()) + ")";
            EXPECT_EQ(said, std::to_string(ERROR_ACCESS_DENIED) + "\n" + problem + "\n");
        }
    }
}

TEST(UserPlace, TheSystemsRuntimeDirectoryComesFirst) {
    REQUIRE_ROOT("to act as two other users");
    const TwoUsers users;
    fs::create_directory(users.shared());
    lchown(users.shared().c_str(), users.other(), users.other());
    users.logIn(0755);
    EXPECT_NE(asUser(users.user, allocation).find("belongs to another user"), std::string::npos)
        << "a runtime directory open to others is not used";
    chmod(users.runtime().c_str(), 0700);
    EXPECT_EQ(asUser(users.user, allocation), "0\n\n" + (users.runtime() / "memoleaf").string())
        << "taken names in /dev/shm do not matter";
}

// A manager that started before the user's runtime directory existed keeps its block in
// /dev/shm: later processes still find it there, and a second block of its name is refused.
TEST(UserPlace, ABlockInTheEarlierPlaceIsStillFoundAndStillOne) {
    REQUIRE_ROOT("to act as another user");
    const TwoUsers users;
    int ready[2], done[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(done), 0);
    const pid_t holder = fork();
    if (holder == 0) {
        char byte = 0;
        PVOID block = nullptr;
        const bool held = setgid(users.user) == 0 && setuid(users.user) == 0 &&
                          DosAllocSharedMem(&block, blockName.c_str(), 64, readWrite) == NO_ERROR;
        byte = held ? 'y' : 'n';
        if (write(ready[1], &byte, 1) != 1 || read(done[0], &byte, 1) < 0) _exit(1);
        _exit(0);
    }
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    ASSERT_EQ(byte, 'y');
    users.logIn();
    const std::string said = asUser(users.user, [] {
        PVOID block = nullptr;
        std::ostringstream text;
        text << DosGetNamedSharedMem(&block, blockName.c_str(), PAG_READ) << " "
             << DosAllocSharedMem(&block, blockName.c_str(), 64, readWrite);
        return text.str();
    });
    EXPECT_EQ(said, "0 " + std::to_string(ERROR_ALREADY_EXISTS));
    byte = 'x';
    ASSERT_EQ(write(done[1], &byte, 1), 1);
    waitpid(holder, nullptr, 0);
    for (int fd : {ready[0], ready[1], done[0], done[1]})
        close(fd);
}

} // namespace
