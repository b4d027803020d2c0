// The content of a profile, apart from any file: applications in chain order, each with its keys
// in chain order, each value a run of bytes. Names are the bytes before their terminating zero.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace prf {

using Bytes = std::vector<std::uint8_t>;

struct ProfileKey {
    std::string name;
    Bytes value;
    bool operator==(const ProfileKey&) const = default;
};

struct ProfileApp {
    std::string name;
    std::vector<ProfileKey> keys;
    bool operator==(const ProfileApp&) const = default;
};

// What happened to the image; Unchanged lets a caller skip a needless file write.
enum class Change { Unchanged, Changed, Refused };

class ProfileImage {
public:
    static constexpr std::uint32_t kHeaderSize = 20;
    static constexpr std::uint32_t kAppRecordSize = 20;
    static constexpr std::uint32_t kKeyRecordSize = 24;
    static constexpr std::size_t kMaxLength = 0xFFFF; // lengths are 16-bit; names count their zero

    const std::vector<ProfileApp>& apps() const { return apps_; }
    // Size of the file this image serializes to.
    std::uint64_t fileSize() const { return fileSize_; }

    const ProfileApp* findApp(std::string_view app) const;
    const ProfileKey* findKey(std::string_view app, std::string_view key) const;

    // Appends an application or key as read from a file, keeping duplicates and empty
    // applications so that the file is written back as it was.
    void appendApp(std::string name);
    void appendKey(std::string name, Bytes value);

    Change write(std::string_view app, std::string_view key, std::span<const std::uint8_t> value);
    Change removeKey(std::string_view app, std::string_view key);
    Change removeApp(std::string_view app);
    Change clear();

    bool operator==(const ProfileImage& other) const { return apps_ == other.apps_; }

private:
    ProfileApp* appNamed(std::string_view app);
    void eraseApp(std::size_t index);
    void reindex();

    std::vector<ProfileApp> apps_;
    // First application of each name; reads and writes address that one.
    std::unordered_map<std::string, std::size_t> index_;
    std::uint64_t fileSize_ = kHeaderSize;
};

// Bytes one application or key takes in the file.
std::uint64_t appFileSize(std::string_view name);
std::uint64_t keyFileSize(std::string_view name, std::size_t valueSize);

} // namespace prf
