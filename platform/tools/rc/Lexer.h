// Tokens of resource scripts and of the C++ headers they include for constants.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct Token {
    enum class Kind { Ident, Number, String, Punct, Directive, End };
    Kind kind = Kind::End;
    std::string text;        // identifier, punctuation, decoded string, or the directive's line after '#'
    std::int64_t number = 0; // Number
    int line = 0;
};

// Splits source into tokens; // and /* */ comments are dropped, a '#' that starts a line makes
// the rest of the line one Directive token. With strict, a character that cannot start a token
// is an error (scripts); otherwise it becomes a Punct token (headers, which hold all of C++).
// Throws RcError for bad UTF-8, an unterminated string or comment, or a bad escape or number.
std::vector<Token> Tokenize(std::string_view source, const std::filesystem::path& file, int firstLine,
                            bool strict);
