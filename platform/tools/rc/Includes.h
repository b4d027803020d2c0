// What scripts take from other files: finding an included file, #define, and the constants of
// C++ headers (the platform headers and the settings dialog's identifiers).
#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/tools/rc/Symbols.h"

std::optional<std::string> ReadTextFile(const std::filesystem::path& path);

class Includes {
public:
    Includes(std::vector<std::filesystem::path> dirs, Symbols& symbols,
             std::vector<std::filesystem::path>& inputs)
        : dirs_(std::move(dirs)), symbols_(symbols), inputs_(inputs) {}

    // The quoted or bracketed name of an "include" directive; empty when there is none.
    static std::string fileName(const std::string& directive, bool& quoted);
    // A quoted name is looked for beside the including file first, then in the include directories.
    std::optional<std::filesystem::path> resolve(const std::string& name, const std::filesystem::path& from,
                                                 bool quoted) const;
    // "#define NAME expr": throws RcError for a bad or conflicting definition.
    void define(const std::filesystem::path& file, const Token& directive);
    // Takes every "constexpr TYPE NAME = value;" and plain-valued #define of the header and of the
    // headers it includes with quotes; each header is read once, and what is not a constant is skipped.
    void readHeader(const std::filesystem::path& path);

private:
    void headerDirective(const std::filesystem::path& file, const Token& t);
    std::size_t headerConstant(const std::filesystem::path& file, const std::vector<Token>& tokens,
                               std::size_t at);

    std::vector<std::filesystem::path> dirs_;
    Symbols& symbols_;
    std::vector<std::filesystem::path>& inputs_;
    std::set<std::filesystem::path> headersRead_;
};
