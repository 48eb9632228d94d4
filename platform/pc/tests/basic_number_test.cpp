// STR$, VAL and the engineering numbers over the texts both filter designers read and write.
#include "platform/pc/basic_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/pc/engineering_number.h"

namespace pc::basic {
namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kBig = std::numeric_limits<float>::max();
constexpr float kTiny = std::numeric_limits<float>::denorm_min();
constexpr float kSmall = std::numeric_limits<float>::min();

TEST(Str, FixedAndExponentForms) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {0, " 0"},
      {-0.0f, " 0"},
      {0.5f, " .5"},
      {0.001f, " .001"},
      {1e-7f, " .0000001"},
      {1234.5f, " 1234.5"},
      {1000, " 1000"},
      {10000, " 10000"},
      {1000000, " 1000000"},
      {9999999, " 9999999"},
      {12345678, " 1.234568E+07"},
      {1e7f, " 1E+07"},
      {1e13f, " 1E+13"},
      {4.7e-9f, " 4.7E-09"},
      {1e-8f, " 1E-08"},
      {0.012345678f, " 1.234568E-02"},
      {0.01234567f, " 1.234567E-02"},
      {-2.5f, "-2.5"},
      {0.499f, " .499"},
      {159.2f, " 159.2"},
      {123.456f, " 123.456"},
      {1.0f / 3, " .3333333"},
      {-6283.2f, "-6283.2"},
      // The eighth digit of the exact value decides, half up: 12345685 ends in exactly 5.
      {12345685, " 1.234569E+07"},
      {1234567.5f, " 1234568"},
      {kBig, " 3.402823E+38"},
      {-kBig, "-3.402823E+38"},
      {kSmall, " 1.175494E-38"},
      {kTiny, " 1.401298E-45"},
      {-kTiny, "-1.401298E-45"},
      // The run time had no text for these; one fixed text each, whatever the program.
      {kInf, " INF"},
      {-kInf, "-INF"},
      {std::numeric_limits<float>::quiet_NaN(), " NAN"},
      {-std::numeric_limits<float>::quiet_NaN(), " NAN"},
  };
  for (const auto& c : cases) EXPECT_EQ(str(c.value), c.text) << c.value;
}

TEST(Val, ReadsTheLeadingNumberSkippingBlanksEverywhere) {
  const std::string zeros(400, '0');
  const struct {
    std::string text;
    double value;
  } cases[] = {
      {"", 0},
      {"   ", 0},
      {"abc", 0},
      {"12", 12},
      {"  12x", 12},
      {"+2.5e+2x", 250},
      {"-.25", -0.25},
      {".5", 0.5},
      {"1.", 1},
      {"3D2", 300},
      {"3d-2", 0.03},
      {"2e3", 2000},
      {"1.5.3", 1.5},
      {"2k2", 2},
      {"1/30", 1},
      // Blanks and tabs inside the number are skipped, as the run time did.
      {" 1 000", 1000},
      {"1 . 5", 1.5},
      {"- 5", -5},
      {"1\t2", 12},
      {"1 e 3", 1000},
      {"2.5 E- 1", 0.25},
      // No digits, no number; an exponent without digits is no exponent.
      {"-", 0},
      {"+", 0},
      {".", 0},
      {"--5", 0},
      {"e5", 0},
      {"1e", 1},
      {"7e+", 7},
      {std::string("7\0k", 3), 7},
      // Beyond a double either way.
      {std::string(400, '9'), HUGE_VAL},
      {"-" + std::string(400, '9'), -HUGE_VAL},
      {"1e99999", HUGE_VAL},
      {"1e" + std::string(400, '9'), HUGE_VAL},
      {"1e-99999", 0},
      {"." + zeros + "1", 0},
      {"-." + zeros + "1", 0},
      {"." + zeros + "1e+2", 0},
      {zeros + "12", 12},
      // Leading zeros of an exponent do not make it long.
      {"1e000000000003", 1000},
      {"1e-0000000000003", 0.001},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(val(c.text), c.value) << '"' << c.text << '"';
}

TEST(Val, SinglePrecisionLimits) {
  EXPECT_TRUE(fits_single(kBig));
  EXPECT_TRUE(fits_single(-kBig));
  EXPECT_TRUE(fits_single(1e-50));
  EXPECT_FALSE(fits_single(1e39));
  EXPECT_FALSE(fits_single(-1e39));
  EXPECT_FALSE(fits_single(HUGE_VAL));
  EXPECT_FALSE(fits_single(std::nan("")));
  EXPECT_EQ(to_single(1e39), kInf);
  EXPECT_EQ(to_single(-HUGE_VAL), -kInf);
  EXPECT_EQ(to_single(0.1), 0.1f);
  EXPECT_EQ(to_single(1e-50), 0.0f);
  EXPECT_TRUE(std::isnan(to_single(std::nan(""))));
}

TEST(EngineeringEntry, OnlyTheLastCharacterIsASuffix) {
  const struct {
    std::string entry;
    double number, factor;
  } cases[] = {
      {"", 0, 1},          {"3", 3, 1},         {"k", 0, 1e3},      {"\xE6", 0, 1e-6},
      {"5f", 5, 1e-15},    {"5F", 5, 1e-15},    {"22p", 22, 1e-12}, {"22P", 22, 1e-12},
      {"4.7n", 4.7, 1e-9}, {"4.7N", 4.7, 1e-9}, {"3.3u", 3.3, 1e-6}, {"3.3U", 3.3, 1e-6},
      {"47\xE6", 47, 1e-6}, {"10m", 10, 1e-3},  {"1k", 1, 1e3},     {"100K", 100, 1e3},
      {"10M", 10, 1e6},    {"1G", 1, 1e9},      {"1g", 1, 1e9},     {"2T", 2, 1e12},
      {"1t", 1, 1e12},     {"2k2", 2, 1},       {"12kx", 12, 1},    {"2e3", 2000, 1},
      {"1 000k", 1000, 1e3}, {"abc", 0, 1},     {std::string("7\0k", 3), 7, 1e3},
      {"\xE6\xE6", 0, 1e-6}, {"1e", 1, 1},
  };
  for (const auto& c : cases) {
    const EngineeringEntry e = engineering_entry(c.entry);
    EXPECT_DOUBLE_EQ(e.number, c.number) << '"' << c.entry << '"';
    EXPECT_DOUBLE_EQ(e.factor, c.factor) << '"' << c.entry << '"';
  }
  for (char c : {'a', 'x', 'h', 'L', ' ', '0', '.'}) EXPECT_EQ(suffix_factor(c), 0) << c;
}

constexpr EngineeringForm kLetter{PrefixText::letter, MantissaRounding::signed_mantissa};
constexpr EngineeringForm kBlank{PrefixText::blank_and_letter, MantissaRounding::magnitude};

// One table, both designers' forms: the svfdesign form (bare letters, signed mantissa)
// and the lowsyn2 form (blank before the prefix, micro sign, magnitude).
TEST(EngineeringText, BothDesignersForms) {
  const struct {
    float value;
    int digits;
    const char* unit;
    const char* letter;
    const char* blank;
  } cases[] = {
      // The examples of both designers.
      {1000, 4, "", " 1.000k", " 1.000 k"},          {1000, 4, "Hz", " 1.000kHz", " 1.000 kHz"},
      {10000, 4, "", " 10.00k", " 10.00 k"},         {159155, 4, "", " 159.2k", " 159.2 k"},
      {4.7e-9f, 4, "F", " 4.700nF", " 4.700 nF"},    {1.5e-9f, 4, "F", " 1.500nF", " 1.500 nF"},
      {0.5f, 4, "", " 500.0m", " 500.0 m"},          {47, 4, "", " 47.00", " 47.00"},
      {150, 3, "", " 150.", " 150."},                {1.5f, 3, "", " 1.50", " 1.50"},
      {1, 4, " V/V", " 1.000 V/V", " 1.000 V/V"},    {1.5e-6f, 4, "F", " 1.500uF", " 1.500 \xE6" "F"},
      {4.7e-6f, 2, "", " 4.7u", " 4.7 \xE6"},        {3.3e-3f, 3, "", " 3.30m", " 3.30 m"},
      {2.2e6f, 3, "", " 2.20M", " 2.20 M"},          {3.3e9f, 4, "Hz", " 3.300GHz", " 3.300 GHz"},
      {2.2e-15f, 3, "F", " 2.20fF", " 2.20 fF"},     {22e-12f, 3, "F", " 22.0pF", " 22.0 pF"},
      {123456, 3, "", " 123.k", " 123. k"},          {47500, 6, "", " 47.5000k", " 47.5000 k"},
      // The rounding is not carried into the next prefix.
      {999.96f, 4, "", " 1000.", " 1000."},
      // Beyond the prefixes (no "T" on output): STR$ of the value.
      {1e13f, 4, "Hz", " 1E+13Hz", " 1E+13Hz"},      {5e12f, 3, "Hz", " 5E+12Hz", " 5E+12Hz"},
      {2e-16f, 3, "", " 2E-16", " 2E-16"},           {1e-18f, 4, "F", " 1E-18F", " 1E-18F"},
      // Negative values: the same where the mantissa is below 10 ...
      {-1500, 3, "", "-1.50k", "-1.50 k"},           {-2500, 4, "", "-2.500k", "-2.500 k"},
      // ... but the signed mantissa always takes digits - 1 decimals, and rounds towards
      // plus infinity at a half.
      {-47.123f, 4, "", "-47.123", "-47.12"},        {-150.25f, 4, "", "-150.25", "-150.3"},
      {-1.25f, 2, "", "-1.2", "-1.3"},
      // Divided by 10^decimals: no 9.900001 for 9.9.
      {9.897f, 2, "", " 9.9", " 9.9"},               {-8.412f, 2, "", "-8.4", "-8.4"},
      {9910546, 2, "", " 9.9M", " 9.9 M"},           {-0.0098541f, 2, "", "-9.9m", "-9.9 m"},
      {8.9372387f, 2, "", " 8.9", " 8.9"},           {9410.5225f, 2, "", " 9.4k", " 9.4 k"},
      // Zero has no prefix: each designer writes its own.
      {0, 4, "F", "", ""},
      // Not finite: the STR$ text and the unit, at once.
      {kInf, 4, "Hz", " INFHz", " INFHz"},           {-kInf, 4, "", "-INF", "-INF"},
      {std::numeric_limits<float>::quiet_NaN(), 4, "F", " NANF", " NANF"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(engineering_text(c.value, c.digits, c.unit, kLetter), c.letter) << c.value;
    EXPECT_EQ(engineering_text(c.value, c.digits, c.unit, kBlank), c.blank) << c.value;
  }
}

// Extreme values end with a text at every digit count (run under the sanitizers too).
TEST(EngineeringText, ExtremeValues) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {kBig, " 3.402823E+38V"},   {-kBig, "-3.402823E+38V"}, {kTiny, " 1.401298E-45V"},
      {-kTiny, "-1.401298E-45V"}, {kSmall, " 1.175494E-38V"}, {-kInf, "-INFV"},
      {std::numeric_limits<float>::quiet_NaN(), " NANV"},
  };
  for (const auto& c : cases)
    for (int digits = 1; digits <= 8; ++digits) {
      EXPECT_EQ(engineering_text(c.value, digits, "V", kLetter), c.text) << c.value;
      EXPECT_EQ(engineering_text(c.value, digits, "V", kBlank), c.text) << c.value;
    }
}

}  // namespace
}  // namespace pc::basic
