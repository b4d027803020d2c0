// Small file helpers shared by the profile tests.
#pragma once

#include "platform/prf/ProfileImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace prftest {

inline prf::Bytes readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return prf::Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::filesystem::path& path, const prf::Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline prf::Bytes bytesOf(std::string_view text) {
    return prf::Bytes(text.begin(), text.end());
}

// The genuine profiles written on OS/2, kept with the tests (data/os2-profiles, README there).
inline std::filesystem::path os2ProfileDir() {
    return MEMOLEAF_OS2_PROFILES;
}

// Every genuine profile; a missing or empty folder fails the calling test and gives no files.
inline std::vector<std::filesystem::path> os2Profiles() {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (std::filesystem::directory_iterator it(os2ProfileDir(), error), end; !error && it != end;
         it.increment(error))
        if (it->path().extension() == ".INI") files.push_back(it->path());
    std::sort(files.begin(), files.end());
    if (files.empty()) ADD_FAILURE() << "no genuine profiles (*.INI) in " << os2ProfileDir();
    return files;
}

// One genuine profile by name; a missing file fails the calling test and reads as no bytes.
inline prf::Bytes os2ProfileBytes(const std::string& name) {
    const std::filesystem::path path = os2ProfileDir() / name;
    if (!std::filesystem::is_regular_file(path)) ADD_FAILURE() << "missing genuine profile " << path;
    return readBytes(path);
}

// A private directory removed with everything in it at the end of the test.
class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "prf-test-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data());
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    // Every file in the directory, by name.
    std::vector<std::string> names() const {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(path_))
            found.push_back(entry.path().filename());
        std::sort(found.begin(), found.end());
        return found;
    }

private:
    std::filesystem::path path_;
};

} // namespace prftest
