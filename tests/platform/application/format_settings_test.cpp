// The decimal separator is read at first use and again only when asked to.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/application/format_settings.h"

namespace swivex {
namespace {

TEST(FormatSettings, KeepsTheSeparatorUntilReadAgain) {
    const struct {
        const char* locale;
        const char* separator;
    } cases[] = {
        {"de_DE.UTF-8", ","}, {"en_US.UTF-8", "."}, {"fr_FR", ","}, {"C.UTF-8", "."}, {"POSIX", "."},
    };
    ::unsetenv("LC_NUMERIC");
    ::unsetenv("LANG");
    for (const auto& c : cases) {
        ::setenv("LC_ALL", c.locale, 1);
        RereadFormatSettings();
        EXPECT_EQ(DecimalSeparator(), c.separator) << c.locale;
    }
    ::setenv("LC_ALL", "de_DE.UTF-8", 1);
    RereadFormatSettings();
    ::setenv("LC_ALL", "en_US.UTF-8", 1); // not announced: the old separator stays
    EXPECT_EQ(DecimalSeparator(), ",");
    ::unsetenv("LC_ALL");
}

} // namespace
} // namespace swivex
