// The tokenizer shared by scripts and headers.
#include "platform/tools/rc/Lexer.h"

#include <cctype>

#include "platform/text/Utf8.h"
#include "platform/tools/rc/RcError.h"

namespace {

// Turns source text into tokens in one pass, choosing each token's kind from its first character.
// The scanning routines share one position and one line counter: each starts at the current
// position and leaves it just past what it took. Strictness decides whether an odd character,
// number or escape throws or is passed on for the header reader to ignore. The text is only viewed
// while scanning, but the tokens own their strings and can outlive it.
class Lexer {
public:
    Lexer(std::string_view src, const std::filesystem::path& file, int line, bool strict)
        : src_(src), file_(file), line_(line), strict_(strict) {}

    std::vector<Token> run() {
        std::vector<Token> tokens;
        // Blanks and comments leave this set, so an indented '#' still starts a directive; after
        // another token on the line it is an ordinary character.
        bool lineStart = true;
        while (pos_ < src_.size()) {
            char c = src_[pos_];
            if (c == '\n') {
                ++line_;
                ++pos_;
                lineStart = true;
            } else if (std::isspace(static_cast<unsigned char>(c))) {
                ++pos_;
            } else if (startsWith("//")) {
                skipLine();
            } else if (startsWith("/*")) {
                skipBlockComment();
            } else if (c == '#' && lineStart) {
                tokens.push_back(directive());
            } else {
                tokens.push_back(token());
                lineStart = false;
            }
        }
        // The End token is added even for empty input; TokenStream relies on it as the last
        // element.
        tokens.push_back(Token{Token::Kind::End, "end of file", 0, line_});
        return tokens;
    }

private:
    [[noreturn]] void fail(const std::string& what) const { throw RcError(file_, line_, what); }
    bool startsWith(std::string_view s) const { return src_.substr(pos_, s.size()) == s; }

    void skipLine() {
        while (pos_ < src_.size() && src_[pos_] != '\n')
            ++pos_;
    }

    void skipBlockComment() {
        int start = line_;
        std::size_t end = src_.find("*/", pos_ + 2);
        if (end == std::string_view::npos) throw RcError(file_, start, "comment is not closed");
        // The main loop never sees the line breaks inside a comment, so they are counted here to
        // keep later line numbers right.
        for (std::size_t i = pos_; i < end; ++i)
            line_ += src_[i] == '\n';
        pos_ = end + 2;
    }

    Token directive() {
        // The text is kept raw, with any trailing comment, and ends before the newline, which run
        // then counts.
        std::size_t start = ++pos_;
        skipLine();
        return Token{Token::Kind::Directive, std::string(src_.substr(start, pos_ - start)), 0, line_};
    }

    Token token() {
        char c = src_[pos_];
        // The cast matters for bytes from 0x80 up: where char is signed they are negative, which
        // isalpha does not accept.
        if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') return identifier();
        if (std::isdigit(static_cast<unsigned char>(c))) return number();
        if (c == '"') return string();
        if (strict_ && std::string_view(",|+-()~{}").find(c) == std::string_view::npos)
            fail(std::string("unexpected character '") + c + "'");
        ++pos_;
        // Punctuation is one character per token, so "<<" arrives as two tokens.
        return Token{Token::Kind::Punct, std::string(1, c), 0, line_};
    }

    Token identifier() {
        std::size_t start = pos_;
        while (pos_ < src_.size() &&
               (std::isalnum(static_cast<unsigned char>(src_[pos_])) || src_[pos_] == '_'))
            ++pos_;
        return Token{Token::Kind::Ident, std::string(src_.substr(start, pos_ - start)), 0, line_};
    }

    Token number() {
        std::size_t start = pos_;
        int base = 10;
        if (startsWith("0x") || startsWith("0X")) {
            base = 16;
            pos_ += 2;
        }
        std::uint64_t value = 0;
        std::size_t digits = 0;
        for (; pos_ < src_.size(); ++pos_, ++digits) {
            int d = digitValue(src_[pos_]);
            if (d < 0 || d >= base) break;
            // Tests before multiplying, so value never passes the largest signed 64-bit number,
            // 9223372036854775807. With 922337203685477580 read so far, a next digit 7 still fits
            // and an 8 is refused.
            if (value > (0x7FFFFFFFFFFFFFFFull - static_cast<unsigned>(d)) / static_cast<unsigned>(base))
                return badNumber(start, "number is too large");
            value = value * static_cast<unsigned>(base) + static_cast<unsigned>(d);
        }
        // Integer suffixes are passed over: 0x10UL has the value 16.
        while (pos_ < src_.size() && std::string_view("uUlL").find(src_[pos_]) != std::string_view::npos)
            ++pos_;
        // digits does not count the prefix, so a bare "0x" is refused, as is a number that runs
        // into letters, such as 12ab.
        if (digits == 0 || (pos_ < src_.size() && (std::isalnum(static_cast<unsigned char>(src_[pos_])))))
            return badNumber(start, "bad number");
        return Token{Token::Kind::Number, std::string(src_.substr(start, pos_ - start)),
                     static_cast<std::int64_t>(value), line_};
    }

    // Headers may hold any C++ literal (floats, digit separators): there it is just skipped.
    Token badNumber(std::size_t start, const std::string& what) {
        while (pos_ < src_.size() && (std::isalnum(static_cast<unsigned char>(src_[pos_])) ||
                                      src_[pos_] == '.' || src_[pos_] == '\''))
            ++pos_;
        std::string text(src_.substr(start, pos_ - start));
        if (strict_) fail(what + " '" + text + "'");
        // The text begins with a digit, so it matches no operator; an expression that meets it
        // fails or stops short, and the constant is skipped.
        return Token{Token::Kind::Punct, text, 0, line_};
    }

    static int digitValue(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    Token string() {
        std::string text;
        for (++pos_;; ++pos_) {
            if (pos_ >= src_.size() || src_[pos_] == '\n') fail("string is not closed");
            char c = src_[pos_];
            if (c == '"') break;
            // escape leaves pos_ on the escaped character, and the loop's own increment steps past
            // it.
            text += c == '\\' ? escape() : c;
        }
        ++pos_;
        return Token{Token::Kind::String, text, 0, line_};
    }

    char escape() {
        // A backslash at the very end of the text is treated as if a newline followed, which
        // avoids reading past the end.
        char c = ++pos_ < src_.size() ? src_[pos_] : '\n';
        switch (c) {
        case 't': return '\t';
        case 'n': return '\n';
        case 'r': return '\r';
        case '0': return '\0';
        case '\\':
        case '"':
        case '\'': return c;
        default:
            if (strict_) fail(std::string("unknown escape '\\") + c + "' in string");
            return c;
        }
    }

    std::string_view src_;
    const std::filesystem::path& file_;
    std::size_t pos_ = 0;
    int line_;
    bool strict_;
};

// Returns the first bad line, counted from 1, or 0 when all are valid. Lines can be checked
// separately because a newline byte never occurs inside a multi-byte UTF-8 sequence. The loop runs
// one past the last byte to cover a final line without a newline.
int lineOfInvalidUtf8(std::string_view src) {
    int line = 1;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= src.size(); ++i) {
        if (i == src.size() || src[i] == '\n') {
            if (!utf8::isValid(src.substr(start, i - start))) return line;
            ++line;
            start = i + 1;
        }
    }
    return 0;
}

} // namespace

std::vector<Token> Tokenize(std::string_view source, const std::filesystem::path& file, int firstLine,
                            bool strict) {
    if (int line = lineOfInvalidUtf8(source)) throw RcError(file, firstLine + line - 1, "text is not UTF-8");
    return Lexer(source, file, firstLine, strict).run();
}
