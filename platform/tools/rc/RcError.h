// A fault in a resource script or a file it uses, with the place it was found.
#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>

class RcError : public std::runtime_error {
public:
    RcError(const std::filesystem::path& file, int line, const std::string& what)
        : std::runtime_error(file.string() + ":" + std::to_string(line) + ": " + what) {}
};
