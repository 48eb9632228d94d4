// The suite's start-up routine: numbers keep their decimal point under a decimal-comma locale.
#include "platform/base/start_up.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <sstream>
#include <string>

namespace {

TEST(StartUp, NumbersUseTheDecimalPointUnderADecimalCommaLocale) {
  // What QApplication does on start: the user's locale for every category.
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "no de_DE.UTF-8 locale (locales-all)";
  std::locale::global(std::locale("de_DE.UTF-8"));
  ASSERT_EQ(std::strtod("2.5", nullptr), 2.0);  // the fault start_up mends

  suite::start_up();
  EXPECT_EQ(std::strtod("2.5", nullptr), 2.5);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.3f", 2.0);
  EXPECT_STREQ(buf, "2.000");
  std::ostringstream out;
  out << 2.5;
  EXPECT_EQ(out.str(), "2.5");
  double d = 0;
  std::istringstream("1.25") >> d;
  EXPECT_EQ(d, 1.25);
  // The other categories stay the user's (texts, collation).
  EXPECT_NE(std::string(std::setlocale(LC_CTYPE, nullptr)), "C");

  std::setlocale(LC_ALL, "C");
  std::locale::global(std::locale::classic());
}

}  // namespace
