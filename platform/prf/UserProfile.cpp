// The date format of the user's locale, offered in the shape the system's national settings had.
#include "platform/prf/UserProfile.h"

#include <cstring>
#include <langinfo.h>
#include <locale.h>
#include <string>
#include <vector>

namespace prf {
namespace {

// A pattern as a run of fields ('d', 'm', 'y') and the literal text between them.
struct Token {
    char field; // 0 for literal text
    char text;
};

void tokenize(std::string_view pattern, std::vector<Token>& out);

void addConversion(char conversion, std::vector<Token>& out) {
    switch (conversion) {
    case 'd':
    case 'e': out.push_back({'d', 0}); break;
    case 'm':
    case 'b':
    case 'B':
    case 'h': out.push_back({'m', 0}); break;
    case 'y':
    case 'Y':
    case 'C':
    case 'g':
    case 'G': out.push_back({'y', 0}); break;
    case 'D': tokenize("%m/%d/%y", out); break;
    case 'F': tokenize("%Y-%m-%d", out); break;
    case '%': out.push_back({0, '%'}); break;
    case 'n':
    case 't': out.push_back({0, ' '}); break;
    default: break; // weekday names and the like are neither a field nor a separator
    }
}

void tokenize(std::string_view pattern, std::vector<Token>& out) {
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '%') {
            out.push_back({0, pattern[i]});
            continue;
        }
        // Skip flags, a width and the E/O modifiers: "%-d", "%02m", "%Ey" are the plain fields.
        while (i + 1 < pattern.size() && std::strchr("-_0^#123456789EO", pattern[i + 1]))
            ++i;
        if (i + 1 < pattern.size()) addConversion(pattern[++i], out);
    }
}

bool isAsciiGraphic(char c) {
    return c > ' ' && c < 0x7F;
}

// The separator is one byte: the first visible ASCII character between the first two fields
// (". " gives '.'), else a blank; text in another script ("年") gives the default '/'.
char separatorOf(const std::vector<Token>& tokens) {
    bool space = false;
    int fields = 0;
    for (const Token& token : tokens) {
        if (token.field && ++fields == 2) break;
        if (token.field || fields == 0) continue;
        if (isAsciiGraphic(token.text)) return token.text;
        space = space || token.text == ' ';
    }
    return space ? ' ' : '/';
}

} // namespace

DateFormat dateFormatFromPattern(std::string_view pattern) {
    std::vector<Token> tokens;
    tokenize(pattern, tokens);
    std::string order;
    for (const Token& token : tokens)
        if (token.field && order.find(token.field) == std::string::npos) order += token.field;
    if (order.size() < 2) return {};
    DateFormat format;
    format.separator = separatorOf(tokens);
    if (order[0] == 'y')
        format.order = kYearMonthDay;
    else if (order.find('d') < order.find('m'))
        format.order = kDayMonthYear;
    return format;
}

DateFormat localeDateFormat() {
    locale_t locale = ::newlocale(LC_TIME_MASK, "", locale_t{});
    if (!locale) return dateFormatFromPattern("%m/%d/%y");
    DateFormat format = dateFormatFromPattern(::nl_langinfo_l(D_FMT, locale));
    ::freelocale(locale);
    return format;
}

ProfileImage userProfileImage() {
    DateFormat format = localeDateFormat();
    const std::uint8_t separator[] = {static_cast<std::uint8_t>(format.separator), 0};
    const std::uint8_t order[] = {static_cast<std::uint8_t>('0' + format.order), 0};
    ProfileImage image;
    image.write("PM_National", "iDate", order);
    image.write("PM_National", "sDate", separator);
    return image;
}

} // namespace prf
