// Open profiles: handles, one shared image per file, and the gathered writes. A write marks its
// profile dirty; a background thread writes the file about half a second after the last write of
// a burst, and never later than two seconds after the first, so that a burst costs one file write.
#pragma once

#include "platform/Types.h"
#include "platform/prf/ProfileImage.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>

namespace prf {

class ProfileService {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr Clock::duration kQuietDelay = std::chrono::milliseconds(500);
    static constexpr Clock::duration kLongestDelay = std::chrono::seconds(2);
    static constexpr Clock::duration kRetryDelay = std::chrono::seconds(2);

    static ProfileService& instance();
    ProfileService() = default;
    ProfileService(const ProfileService&) = delete;
    ProfileService& operator=(const ProfileService&) = delete;
    // Writes what is still pending, so a normal process exit loses nothing.
    ~ProfileService();

    HINI open(const std::filesystem::path& path);
    // False when the handle is unknown or the last write could not be stored; the data then stays
    // pending and is tried again.
    bool close(HINI hini);
    // Calls read with the image, or returns false for an unknown handle.
    bool read(HINI hini, const std::function<void(const ProfileImage&)>& read);
    // Calls edit with the image; a change arms the gathered write.
    Change modify(HINI hini, const std::function<Change(ProfileImage&)>& edit);
    // Writes the file now if anything is pending; true when the file holds every write.
    bool flush(HINI hini);
    // Where the damaged file found when the profile was first opened was kept; empty when it was sound.
    std::filesystem::path keptAside(HINI hini);
    // The value as the profile's file on disk holds it now, which differs from the image while a
    // write is pending or failing; nothing when the key is missing there or the file unreadable.
    std::optional<Bytes> storedValue(HINI hini, const std::string& app, const std::string& key);
    // Number of times the profile's file was replaced since it was opened.
    std::uint64_t fileWrites(HINI hini);

private:
    struct Shared;
    using SharedPtr = std::shared_ptr<Shared>;

    SharedPtr lookUp(HINI hini);
    SharedPtr sharedFor(const std::filesystem::path& path, const std::filesystem::path& writePath);
    bool store(Shared& profile);
    void forgetIfIdle(const SharedPtr& profile);
    void armFlusher();
    void runFlusher();

    std::mutex tableLock_; // taken before any profile's own lock, never after
    std::unordered_map<HINI, SharedPtr> handles_;
    std::unordered_map<std::string, SharedPtr> files_; // by canonical path; kept while dirty
    HINI lastHandle_ = NULLHANDLE;
    std::condition_variable wake_;
    std::thread flusher_;
    bool stopping_ = false;
};

} // namespace prf
