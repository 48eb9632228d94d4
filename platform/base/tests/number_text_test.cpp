// The one "%g" formatter: the texts the analyser, the editor and the plotter write, printf's equal.
#include "platform/base/number_text.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

TEST(FormatG, Texts) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double value;
    int precision;
    const char* text;
  } cases[] = {
      // The reports and transfer-function files, the plot labels and the grid.
      {1000, 6, "1000"},
      {0.001, 6, "0.001"},
      {1e-06, 6, "1e-06"},
      {0.6283185307, 6, "0.628319"},
      {2 * 3.14159265358979 * 0.1, 6, "0.628319"},
      {62.83185307, 6, "62.8319"},
      {1.5e6, 6, "1.5e+06"},
      {1234567, 6, "1.23457e+06"},
      {100000, 6, "100000"},
      {-2.5, 6, "-2.5"},
      {-25, 6, "-25"},
      {1e-108, 6, "1e-108"},
      {0, 6, "0"},
      {-0.0, 6, "-0"},
      {0.0001, 6, "0.0001"},
      {0.00001, 6, "1e-05"},
      {999999.5, 6, "1e+06"},
      // The editor's values and the analyser's error argument ("%.10g").
      {1e-12, 6, "1e-12"},
      {4.7e3, 6, "4700"},
      {2.5, 10, "2.5"},
      {12.345678901, 10, "12.3456789"},
      {1.0 / 3, 10, "0.3333333333"},
      // Precision 0 counts as 1.
      {1234, 0, "1e+03"},
      {inf, 6, "inf"},
      {-inf, 6, "-inf"},
      {std::numeric_limits<double>::quiet_NaN(), 6, "nan"},
      {std::numeric_limits<double>::max(), 6, "1.79769e+308"},
      {std::numeric_limits<double>::denorm_min(), 6, "4.94066e-324"},
  };
  for (const auto& c : cases) EXPECT_EQ(suite::format_g(c.value, c.precision), c.text) << c.value;
  EXPECT_EQ(suite::format_g(0.6283185307), "0.628319");
}

// The same texts as printf in the "C" locale over values of every size, also while the
// program runs under a decimal-comma locale.
TEST(FormatG, AsPrintfInTheCLocaleWhateverTheLocale) {
  std::mt19937_64 rng(18);
  std::uniform_real_distribution<double> mantissa(-10, 10);
  std::uniform_int_distribution<int> exponent(-320, 308);
  const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr ||
                     std::setlocale(LC_NUMERIC, "de_DE.utf8") != nullptr;
  std::string comma_text = suite::format_g(2.5);
  std::setlocale(LC_NUMERIC, "C");
  if (comma) {
    EXPECT_EQ(comma_text, "2.5");
  }
  for (int i = 0; i < 20000; ++i) {
    const double v = mantissa(rng) * std::pow(10.0, exponent(rng));
    for (int precision : {6, 10, 17}) {
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.*g", precision, v);
      ASSERT_EQ(suite::format_g(v, precision), buf) << v;
    }
  }
}

TEST(ScanNumber, AsScanfTakesThem) {
  const struct {
    const char* text;
    std::size_t used;
    double value;
  } reals[] = {
      {"1.5", 3, 1.5},      {"  -2e3 x", 6, -2000}, {"+.5", 3, 0.5},   {"\n\t7", 3, 7},
      {"12abc", 2, 12},     {"1e400", 0, 0},        {"inf", 0, 0},     {"nan", 0, 0},
      {"-", 0, 0},          {"", 0, 0},             {"x1", 0, 0},      {"3.", 2, 3},
  };
  for (const auto& c : reals) {
    double v = 0;
    EXPECT_EQ(suite::scan_number(c.text, v), c.used) << c.text;
    if (c.used) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  long n = 0;
  EXPECT_EQ(suite::scan_number(" -12,", n), 4u);
  EXPECT_EQ(n, -12);
  EXPECT_EQ(suite::scan_number("1.5", n), 1u);
  EXPECT_EQ(suite::scan_number("99999999999999999999", n), 0u);
}

}  // namespace
