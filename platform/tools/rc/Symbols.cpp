// The expression evaluator of scripts and headers.
#include "platform/tools/rc/Symbols.h"

#include "platform/tools/rc/RcError.h"

namespace {

// Evaluates expressions by recursive descent while moving a cursor over the tokens, one routine
// per precedence level, each calling the next tighter one. Values are 64-bit integers or strings;
// a lone string passes through unchanged, and only an operator or an integer request insists on a
// number. Nothing backs up: a test that does not match leaves the cursor where it was, and a fault
// throws.
std::string describe(const Token& t) {
    switch (t.kind) {
    case Token::Kind::String: return "string \"" + t.text + "\"";
    case Token::Kind::End: return "end of file";
    case Token::Kind::Directive: return "directive #" + t.text;
    default: return "'" + t.text + "'";
    }
}

} // namespace

bool TokenStream::accept(char c) {
    if (!isPunct(c)) return false;
    next();
    return true;
}

bool TokenStream::acceptWord(std::string_view word) {
    if (!isIdent(word)) return false;
    next();
    return true;
}

void TokenStream::expect(char c, std::string_view where) {
    if (!accept(c))
        fail(std::string("expected '") + c + "' " + std::string(where) + ", found " + describe(peek()));
}

void TokenStream::expectWord(std::string_view word) {
    // Braces stand in for these two words only; other words must match exactly.
    bool block = word == "BEGIN" || word == "END";
    if (acceptWord(word) || (block && accept(word == "BEGIN" ? '{' : '}'))) return;
    fail("expected " + std::string(word) + ", found " + describe(peek()));
}

std::string TokenStream::expectString(std::string_view what) {
    if (peek().kind != Token::Kind::String)
        fail("expected " + std::string(what) + " as a string, found " + describe(peek()));
    return next().text;
}

void TokenStream::fail(const std::string& what) const {
    // The line reported is that of the next unread token, so a check should fail before it
    // consumes the token it complains about.
    throw RcError(file_, peek().line, what);
}

Value TokenStream::expression(const Symbols& symbols) {
    return orExpr(symbols);
}

std::int64_t TokenStream::integer(const Symbols& symbols, std::string_view what, std::int64_t min,
                                  std::int64_t max) {
    // Saved first, because evaluating moves the cursor, possibly to a later line.
    int line = peek().line;
    std::int64_t v = asInteger(expression(symbols), what);
    if (v < min || v > max)
        throw RcError(file_, line,
                      std::string(what) + " " + std::to_string(v) + " is out of range " +
                          std::to_string(min) + " to " + std::to_string(max));
    return v;
}

std::int64_t TokenStream::asInteger(const Value& v, std::string_view op) const {
    if (const auto* s = std::get_if<std::string>(&v))
        fail("expected a number for " + std::string(op) + ", found string \"" + *s + "\"");
    return std::get<std::int64_t>(v);
}

Value TokenStream::orExpr(const Symbols& symbols) {
    Value v = sum(symbols);
    // Each operand is a whole sum, so 1 | 2 + 1 is 1 | 3, which is 3.
    while (accept('|')) {
        std::int64_t lhs = asInteger(v, "'|'");
        v = lhs | asInteger(sum(symbols), "'|'");
    }
    return v;
}

Value TokenStream::sum(const Symbols& symbols) {
    Value v = unary(symbols);
    // Works from left to right: 10 - 3 - 2 is 7 - 2, which is 5.
    while (isPunct('+') || isPunct('-')) {
        char op = next().text[0];
        std::int64_t lhs = asInteger(v, "'+' or '-'");
        std::int64_t rhs = asInteger(unary(symbols), "'+' or '-'");
        v = op == '+' ? lhs + rhs : lhs - rhs;
    }
    return v;
}

Value TokenStream::unary(const Symbols& symbols) {
    // The operand is itself a unary, so signs stack and bind tighter than '+': -2 + 5 is 3.
    if (accept('-')) return -asInteger(unary(symbols), "'-'");
    // The complement covers all 64 bits: ~0 is -1, which integer refuses when its minimum is 0.
    if (accept('~')) return ~asInteger(unary(symbols), "'~'");
    if (accept('(')) {
        // Parentheses restart at the loosest level: (1 | 2) + 1 is 4.
        Value v = expression(symbols);
        expect(')', "to close '('");
        return v;
    }
    const Token& t = peek();
    switch (t.kind) {
    case Token::Kind::Number: return next().number;
    case Token::Kind::String: return next().text;
    case Token::Kind::Ident: {
        auto it = symbols.find(t.text);
        // Fails before next, so the message carries the symbol's own line.
        if (it == symbols.end()) fail("unknown symbol '" + t.text + "'");
        next();
        return it->second;
    }
    default: fail("expected a value, found " + describe(t));
    }
}
