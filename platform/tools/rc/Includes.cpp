// Included files, #define and the constants of C++ headers.
#include "platform/tools/rc/Includes.h"

#include <fstream>
#include <sstream>

#include "platform/tools/rc/RcError.h"

namespace fs = std::filesystem;

// Loads files and fills the shared symbol table from #define lines and C++ headers. A header is
// tokenized whole and walked in order, and its quoted includes are followed where they stand, so
// later constants can use what they define. A bad definition throws; the header path catches that
// and moves on. An empty file loads as an empty string, while one that cannot be opened gives
// nullopt.
std::optional<std::string> ReadTextFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Includes::fileName(const std::string& directive, bool& quoted) {
    // The search starts after the seven letters of "include". A missing closing mark gives the
    // empty name, like a missing opening one.
    std::size_t open = directive.find_first_of("\"<", directive.find("include") + 7);
    if (open == std::string::npos) return {};
    quoted = directive[open] == '"';
    std::size_t close = directive.find(quoted ? '"' : '>', open + 1);
    return close == std::string::npos ? std::string() : directive.substr(open + 1, close - open - 1);
}

std::optional<fs::path> Includes::resolve(const std::string& name, const fs::path& from, bool quoted) const {
    if (quoted && fs::exists(from.parent_path() / name)) return from.parent_path() / name;
    for (const auto& dir : dirs_)
        if (fs::exists(dir / name)) return dir / name;
    return std::nullopt;
}

void Includes::define(const fs::path& file, const Token& t) {
    std::size_t at = t.text.find("define") + 6;
    // The text is tokenized strictly under the directive's own line number, so faults point at the
    // right place and a trailing comment drops out.
    TokenStream line(Tokenize(std::string_view(t.text).substr(at), file, t.line, true), file);
    if (line.peek().kind != Token::Kind::Ident) line.fail("expected a name after #define");
    std::string name = line.next().text;
    // The value is computed now, not substituted as text later: after "#define A 1+2", the
    // expression 10-A gives 7.
    Value value = line.expression(symbols_);
    if (!line.atEnd()) line.fail("unexpected '" + line.peek().text + "' after the value of " + name);
    auto [it, added] = symbols_.emplace(name, value);
    if (!added && it->second != value)
        line.fail("symbol '" + name + "' is defined twice with different values");
}

void Includes::readHeader(const fs::path& path) {
    fs::path key = fs::weakly_canonical(path);
    // The canonical path makes two spellings of one file equal. Inserting it before reading ends
    // the recursion when headers include each other.
    if (!headersRead_.insert(key).second) return;
    auto text = ReadTextFile(path);
    if (!text) return;
    inputs_.push_back(path);
    auto tokens = Tokenize(*text, path, 1, false);
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (tokens[i].kind == Token::Kind::Directive)
            headerDirective(path, tokens[i]);
        else if (tokens[i].kind == Token::Kind::Ident && tokens[i].text == "constexpr")
            i = headerConstant(path, tokens, i);
    }
}

void Includes::headerDirective(const fs::path& file, const Token& t) {
    std::istringstream words(t.text);
    std::string name;
    words >> name;
    bool quoted = false;
    if (name == "include") {
        std::string included = fileName(t.text, quoted);
        if (auto path = quoted ? resolve(included, file, true) : std::nullopt) readHeader(*path);
    } else if (name == "define") {
        try {
            define(file, t);
        } catch (const RcError&) {
            // A macro that is not a plain value is of no use to scripts.
        }
    }
}

// "constexpr TYPE NAME = value;" starting at tokens[at]; returns the index to continue from.
std::size_t Includes::headerConstant(const fs::path& file, const std::vector<Token>& tokens, std::size_t at) {
    std::size_t eq = at + 1;
    while (eq < tokens.size() &&
           !(tokens[eq].kind == Token::Kind::Punct &&
             std::string_view("=({;").find(tokens[eq].text[0]) != std::string_view::npos))
        ++eq;
    // A function stops the scan at '(' and an array has ']' before its '='. Returning at lets the
    // caller go on just after "constexpr".
    if (eq >= tokens.size() || tokens[eq].text != "=" || tokens[eq - 1].kind != Token::Kind::Ident) return at;
    std::size_t end = eq + 1;
    while (end < tokens.size() && tokens[end].text != ";" && tokens[end].kind != Token::Kind::End)
        ++end;
    std::vector<Token> valueTokens(tokens.begin() + static_cast<long>(eq + 1),
                                   tokens.begin() + static_cast<long>(end));
    // TokenStream needs a closing End token: atEnd and next depend on it.
    valueTokens.push_back(Token{Token::Kind::End, "end", 0, tokens[eq].line});
    try {
        TokenStream value(std::move(valueTokens), file);
        Value v = value.expression(symbols_);
        // Leftover tokens mean the value was not fully understood: "1 << 3" evaluates to 1 and
        // stops at '<', so nothing is defined. An existing symbol keeps its value.
        if (value.atEnd()) symbols_.emplace(tokens[eq - 1].text, v);
    } catch (const RcError&) {
        // Not a constant a script can use (a function, an aggregate, ...).
    }
    return end;
}
