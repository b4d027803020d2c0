// Named values of scripts and headers, and the expression evaluator over tokens.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "platform/tools/rc/Lexer.h"

using Value = std::variant<std::int64_t, std::string>;
using Symbols = std::map<std::string, Value>;

// A cursor over one file's tokens.
class TokenStream {
public:
    TokenStream(std::vector<Token> tokens, std::filesystem::path file)
        : tokens_(std::move(tokens)), file_(std::move(file)) {}

    const Token& peek() const { return tokens_[pos_]; }
    const Token& next() { return pos_ + 1 < tokens_.size() ? tokens_[pos_++] : tokens_[pos_]; }
    bool atEnd() const { return peek().kind == Token::Kind::End; }
    bool isPunct(char c) const { return peek().kind == Token::Kind::Punct && peek().text[0] == c; }
    bool isIdent(std::string_view word) const {
        return peek().kind == Token::Kind::Ident && peek().text == word;
    }
    // Consumes the punctuation or word when it is next.
    bool accept(char c);
    bool acceptWord(std::string_view word);
    void expect(char c, std::string_view where);
    void expectWord(std::string_view word);
    std::string expectString(std::string_view what);
    [[noreturn]] void fail(const std::string& what) const;
    const std::filesystem::path& file() const { return file_; }

    // expr := or; or := sum ('|' sum)*; sum := unary (('+'|'-') unary)*;
    // unary := ('-'|'~') unary | NUMBER | STRING | SYMBOL | '(' expr ')'
    Value expression(const Symbols& symbols);
    std::int64_t integer(const Symbols& symbols, std::string_view what, std::int64_t min, std::int64_t max);

private:
    Value orExpr(const Symbols& symbols);
    Value sum(const Symbols& symbols);
    Value unary(const Symbols& symbols);
    std::int64_t asInteger(const Value& v, std::string_view op) const;

    std::vector<Token> tokens_;
    std::filesystem::path file_;
    std::size_t pos_ = 0;
};
