// Creating the user's objects while another thread sweeps the leftovers of dead creators, as
// every new block and shared semaphore of the user's other processes does.
#include "platform/dos/UserObject.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <string>
#include <thread>

namespace {

TEST(UserObject, ACreationSurvivesSweepsOfDeadCreatorsLeftovers) {
    constexpr int creations = 3000;
    std::atomic<bool> done{false};
    std::thread sweeper([&] {
        while (!done)
            dos::sweepDeadUserObjects("new");
    });
    int failed = 0, firstError = 0;
    for (int i = 0; i < creations; ++i) {
        const std::string path =
            dos::userObjectPath("mem", "5eed" + std::to_string(getpid()) + "0" + std::to_string(i));
        int error = 0;
        dos::Fd fd = dos::createUserObject(
            path, 64, [](int) { return true; }, error);
        if (!fd) {
            ++failed;
            if (!firstError) firstError = error;
            continue;
        }
        dos::removeUserObject(path, fd.get());
    }
    done = true;
    sweeper.join();
    EXPECT_EQ(failed, 0) << "first error " << firstError;
}

} // namespace
