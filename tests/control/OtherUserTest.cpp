// memoleaf and leafctl of a user of the test's own, while another local user has taken first every
// name that user's programs had made in the shared places (/dev/shm, /tmp): the start never loops,
// it says which object the other user holds, and where the system keeps a runtime directory for
// the user, memoleaf runs there as if nobody had taken anything.
#include "ProcessHarness.h"
#include "tests/support/RootOnly.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace {

std::string id(uid_t uid) {
    return std::to_string(uid);
}

// A user id that has no runtime directory and no objects on this machine.
uid_t unusedUid() {
    for (uid_t uid = 61000 + static_cast<uid_t>(getpid() % 2000);; uid += 2)
        if (!fs::exists("/run/user/" + id(uid)) && !fs::exists("/dev/shm/memoleaf-" + id(uid))) return uid;
}

void chownAll(const fs::path& path, uid_t uid) {
    lchown(path.c_str(), uid, uid);
    if (fs::is_directory(fs::symlink_status(path)))
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(path))
            lchown(entry.path().c_str(), uid, uid);
}

// The names in the places every user shares that the user's programs made; the test's own
// directories there (named memoleaf-test-...) are not among them.
std::vector<fs::path> sharedNamesOf(uid_t uid) {
    std::vector<fs::path> names;
    for (const char* place : {"/dev/shm", "/tmp"}) {
        for (const fs::directory_entry& entry : fs::directory_iterator(place)) {
            const std::string name = entry.path().filename().string();
            struct stat st {};
            if (lstat(entry.path().c_str(), &st) == 0 && st.st_uid == uid &&
                name.find("memoleaf") != std::string::npos && !name.starts_with("memoleaf-test-"))
                names.push_back(entry.path());
        }
    }
    return names;
}

std::string fileText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the programs of a program directory as `uid`, from a session without XDG_RUNTIME_DIR (cron,
// a plain su), with a home of that user's own.
class AsUser {
public:
    AsUser(const ProgramDirectory& dir, uid_t uid)
        : dir_(dir), uid_(uid), home_(dir.path().parent_path() / "home") {
        fs::create_directories(home_);
        chownAll(dir.path().parent_path(), uid);
        for (char** e = environ; *e; ++e) {
            const std::string entry = *e;
            if (!entry.starts_with("XDG_RUNTIME_DIR=") && !entry.starts_with("HOME=")) env_.push_back(entry);
        }
        env_.push_back("HOME=" + home_.string());
    }

    pid_t start(const std::string& program, const std::vector<std::string>& args = {}) const {
        const std::string path = (dir_.path() / program).string();
        std::vector<char*> argv{const_cast<char*>(path.c_str())};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const std::string& e : env_)
            envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        const std::string errors = this->errorsPath().string();
        const uid_t uid = uid_;
        const pid_t pid = fork();
        if (pid == 0) {
            const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            const int out = open("/dev/null", O_WRONLY);
            if (err < 0 || out < 0 || dup2(err, STDERR_FILENO) < 0 || dup2(out, STDOUT_FILENO) < 0)
                _exit(120);
            if (setgroups(0, nullptr) != 0 || setgid(uid) != 0 || setuid(uid) != 0) _exit(121);
            execve(argv[0], argv.data(), envp.data());
            _exit(122);
        }
        return pid;
    }

    // The exit status of a leafctl run, or nothing when it did not end in time.
    std::optional<int> leafctl(const std::vector<std::string>& args) const {
        const pid_t pid = start("leafctl", args);
        const auto status = WaitForExit(pid, 20s);
        if (!status) KillAndReap(pid);
        return status;
    }

    fs::path errorsPath() const { return dir_.path().parent_path() / "as-user.err"; }
    std::string errors() const { return fileText(errorsPath()); }

private:
    const ProgramDirectory& dir_;
    uid_t uid_;
    fs::path home_;
    std::vector<std::string> env_;
};

// Takes away what the two users left in the shared places (the toolkit's runtime directory too),
// and the runtime directory the test made.
class Cleanup {
public:
    explicit Cleanup(uid_t uid) : uid_(uid) {}
    ~Cleanup() {
        std::error_code ignored;
        for (const char* place : {"/dev/shm", "/tmp"})
            for (const fs::directory_entry& entry : fs::directory_iterator(place)) {
                struct stat st {};
                if (lstat(entry.path().c_str(), &st) == 0 && (st.st_uid == uid_ || st.st_uid == uid_ + 1) &&
                    !entry.path().filename().string().starts_with("memoleaf-test-"))
                    fs::remove_all(entry.path(), ignored);
            }
        fs::remove_all("/run/user/" + id(uid_), ignored);
    }

private:
    uid_t uid_;
};

} // namespace

TEST(OtherUser, NamesAnotherUserTookFirstNeverStopAStart) {
    REQUIRE_ROOT("to act as two other users");
    const uid_t user = unusedUid();
    const uid_t squatter = user + 1;
    const Cleanup cleanup(user);
    ProgramDirectory dir;
    const AsUser as(dir, user);

    // A first run shows which names the user's programs make where every user may create names.
    const pid_t first = as.start("memoleaf");
    ASSERT_EQ(as.leafctl({"WAIT"}), std::optional<int>(0)) << as.errors();
    const std::vector<fs::path> names = sharedNamesOf(user);
    KillAndReap(first);
    ASSERT_FALSE(names.empty());

    // The other user takes each of them first: a directory where there was one, else a file.
    for (const fs::path& name : names) {
        const bool directory = fs::is_directory(fs::symlink_status(name));
        fs::remove_all(name);
        if (directory)
            fs::create_directory(name);
        else
            std::ofstream(name) << "taken";
        chmod(name.c_str(), directory ? 0755 : 0644);
        lchown(name.c_str(), squatter, squatter);
    }
    const pid_t refused = as.start("memoleaf");
    const auto status = WaitForExit(refused, 5s);
    if (!status) KillAndReap(refused);
    EXPECT_EQ(status, std::optional<int>(1)) << "the start ends within seconds, with a failure";
    EXPECT_NE(as.errors().find("belongs to another user (uid " + id(squatter) + ")"), std::string::npos)
        << as.errors();

    // The runtime directory the system keeps for a logged-in user is a place nobody can take first.
    fs::create_directories("/run/user");
    ASSERT_TRUE(fs::create_directory("/run/user/" + id(user)));
    chmod(("/run/user/" + id(user)).c_str(), 0700);
    lchown(("/run/user/" + id(user)).c_str(), user, user);
    const pid_t running = as.start("memoleaf");
    EXPECT_EQ(as.leafctl({"WAIT"}), std::optional<int>(0)) << as.errors();
    EXPECT_EQ(as.leafctl({"NOOP"}), std::optional<int>(0));
    const std::size_t before = as.errors().size();
    const pid_t second = as.start("memoleaf");
    const auto secondEnded = WaitForExit(second, 20s);
    if (!secondEnded) KillAndReap(second);
    EXPECT_EQ(secondEnded, std::optional<int>(0));
    EXPECT_NE(as.errors().find("it opened a new note there", before), std::string::npos)
        << "the second start reached the first: " << as.errors().substr(before);
    EXPECT_EQ(as.leafctl({"EXIT"}), std::optional<int>(0));
    const auto ended = WaitForExit(running, 20s);
    if (!ended) KillAndReap(running);
    EXPECT_EQ(ended, std::optional<int>(0));
}
