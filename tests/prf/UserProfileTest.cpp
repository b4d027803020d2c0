// The user profile's national date settings, derived from the locale.
#include "platform/prf/Prf.h"
#include "tests/support/CalledFrom.h"

#include "platform/prf/UserProfile.h"
#include "tests/prf/TestFiles.h"

#include <clocale>
#include <gtest/gtest.h>

namespace {

// order is 0 for month, day, year, 1 for day, month, year and 2 for year, month, day.
struct Pattern {
    const char* pattern;
    char separator;
    int order;
};

TEST(UserProfile, DateFormatFromLocalePatterns) {
    // %D stands for %m/%d/%y and %F for %Y-%m-%d; the modifiers -, O and E make no difference. The
    // space after %a is not taken as the separator. A separator outside ASCII gives '/' while the
    // order is still found, and a pattern with the year alone or nothing gives '/' and 0.
    const Pattern cases[] = {
        {"%m/%d/%y", '/', 0},    {"%d.%m.%Y", '.', 1},     {"%Y-%m-%d", '-', 2},
        {"%d/%m/%Y", '/', 1},    {"%D", '/', 0},           {"%F", '-', 2},
        {"%Y. %m. %d.", '.', 2}, {"%e.%m.%Y", '.', 1},     {"%-m/%-d/%Y", '/', 0},
        {"%Od-%Om-%Ey", '-', 1}, {"%Y年%m月%d日", '/', 2}, {"%d %b %Y", ' ', 1},
        {"%a %d.%m.%Y", '.', 1}, {"%Y", '/', 0},           {"", '/', 0},
    };
    for (const Pattern& c : cases) {
        SCOPED_TRACE(c.pattern);
        prf::DateFormat format = prf::dateFormatFromPattern(c.pattern);
        EXPECT_EQ(format.separator, c.separator);
        EXPECT_EQ(format.order, c.order);
    }
}

// Sets an environment variable for the life of the object. The name is kept as a pointer, so it
// has to outlive the object, as a literal does.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        // Copied, because setenv may invalidate the pointer that getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        ::setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() { old_.empty() ? ::unsetenv(name_) : ::setenv(name_, old_.c_str(), 1); }

private:
    const char* name_;
    std::string old_;
};

void expectNational(const char* separator, LONG order,
                    const std::source_location where = std::source_location::current()) {
    const CalledFrom trace(where);
    // The marks show whether the call wrote both the separator and its closing zero. The default
    // of 9 for iDate below is no valid order, so a missing key is noticed.
    char buffer[2] = {'?', '?'};
    EXPECT_EQ(PrfQueryProfileString(HINI_USERPROFILE, "PM_National", "sDate", "/", buffer, sizeof buffer),
              2u);
    EXPECT_STREQ(buffer, separator);
    EXPECT_EQ(PrfQueryProfileInt(HINI_USERPROFILE, "PM_National", "iDate", 9), order);
}

TEST(UserProfile, CLocaleGivesSlashAndMonthFirst) {
    ScopedEnv all("LC_ALL", "C");
    expectNational("/", 0);
    ULONG cb = 0;
    EXPECT_FALSE(PrfQueryProfileSize(HINI_USERPROFILE, "PM_National", "iCountry", &cb));
    char list[32];
    // Without a key name the call lists the key names with their zeros: 6 + 6 = 12 bytes. The zero
    // that closes the list is not counted, so the comparison covers 13.
    EXPECT_EQ(PrfQueryProfileString(HINI_USERPROFILE, "PM_National", nullptr, "", list, sizeof list), 12u);
    EXPECT_EQ(std::string_view(list, 13), std::string_view("iDate\0sDate\0\0", 13));
}

TEST(UserProfile, IsReadOnly) {
    EXPECT_FALSE(PrfWriteProfileString(HINI_USERPROFILE, "PM_National", "sDate", "-"));
    EXPECT_FALSE(PrfWriteProfileData(HINI_USERPROFILE, "PM_National", nullptr, nullptr, 0));
    EXPECT_FALSE(PrfCloseProfile(HINI_USERPROFILE));
    ScopedEnv all("LC_ALL", "C");
    expectNational("/", 0);
}

// German dates are day.month.year. The locale is compiled for this test when the machine has
// its source; the process's own locale must not change.
TEST(UserProfile, GermanLocaleGivesDotAndDayFirst) {
    prftest::TempDir dir;
    std::string command =
        "localedef -i de_DE -f UTF-8 " + (dir / "de_DE.UTF-8").string() + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) GTEST_SKIP() << "cannot compile the de_DE locale here";
    // glibc looks for compiled locales under LOCPATH. Both variables are put back before dir is
    // removed, since dir was declared first.
    ScopedEnv path("LOCPATH", dir.path().string());
    ScopedEnv all("LC_ALL", "de_DE.UTF-8");
    std::string before = std::setlocale(LC_TIME, nullptr);
    expectNational(".", 1);
    EXPECT_EQ(std::setlocale(LC_TIME, nullptr), before);
}

} // namespace
