#include "platform/terminal_locale.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

namespace velnor::platform {
namespace {

TEST(TerminalLocaleTest, Utf8WhereTheEnvironmentSaysSo) {
  struct Case {
    const char* lc_all;
    const char* lang;
    bool utf8;
  } cases[] = {
      {"C.UTF-8", "", true},     {"C", "C.UTF-8", false},  // LC_ALL decides
      {"", "C.UTF-8", true},     {"", "", false},
      {"xx_YY.UTF-8", "", true},  // named, not installed
      {"xx_YY.utf8", "", true},  {"xx_YY.ISO-8859-1", "", false},
  };
  for (const Case& c : cases) {
    setenv("LC_ALL", c.lc_all, 1);
    setenv("LANG", c.lang, 1);
    unsetenv("LC_CTYPE");
    EXPECT_EQ(UseTerminalLocale(), c.utf8) << "LC_ALL=" << c.lc_all << " LANG=" << c.lang;
  }
  unsetenv("LC_ALL");
  unsetenv("LANG");
  std::setlocale(LC_CTYPE, "C");
}

}  // namespace
}  // namespace velnor::platform
