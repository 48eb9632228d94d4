// The designer's number routines: ENGVAL, EngText and ENGOUT (zero, line form), STD1PCT.
#include "svfilter/eng_numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using svf::EngText;

TEST(ENGVAL, SuffixesBecomePlainNumbers) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"", " 0"},          {"2k2", " 2"},         {"1M", " 1000000"}, {"1m", " .001"},
      {"3", " 3"},         {"\xE6", " 0"},        {"10k", " 10000"},  {"4.7n", " 4.7E-09"},
      {"10K", " 10000"},   {"100p", " 1E-10"},    {"2u", " .000002"},   {"1.5\xE6", " .0000015"},
      {"3G", " 3E+09"},    {"1t", " 1E+12"},      {"5f", " 5E-15"},   {"-2k", "-2000"},
      {"1e3", " 1000"},      {"1e50", " INF"},    {"abc", " 0"},         {"  12x", " 12"},
      // VAL skips blanks inside the number too.
      {"1 000", " 1000"},    {"1 . 5k", " 1500"},
  };
  for (const Case& c : cases) {
    std::string s = c.in;
    svf::ENGVAL(s);
    EXPECT_EQ(s, c.out) << '"' << c.in << '"';
  }
}

// The designer's form: bare prefix letters, decimals on the signed mantissa, a zero as
// "0" (the whole table of both designers' texts is the BASIC number module's test).
TEST(EngText, LetterPrefixesSignedMantissaAndZero) {
  EXPECT_EQ(EngText(159155, 4, ""), " 159.2k");
  EXPECT_EQ(EngText(1.5e-9f, 4, "F"), " 1.500nF");
  EXPECT_EQ(EngText(-47.123f, 4, ""), "-47.123");
  EXPECT_EQ(EngText(0, 4, "Ohm"), "0");
}

TEST(EngText, NonFiniteValuesEndWithFixedText) {
  EXPECT_EQ(EngText(std::numeric_limits<float>::infinity(), 4, "Hz"), " INFHz");
  EXPECT_EQ(EngText(std::nanf(""), 4, ""), " NAN");
}

struct Recorder : svf::EngWriter {
  std::string screen, printer;
  void Screen(std::string_view t) override { screen += t; }
  void Printer(std::string_view t) override { printer += t; }
};

TEST(ENGOUT, DestinationsAndLineForm) {
  Recorder r;
  int digits = 4;
  svf::ENGOUT(1000, digits, "Hz", 0, r);
  svf::ENGOUT(47, digits, "", 1, r);
  svf::ENGOUT(47, digits, "", -1, r);
  EXPECT_EQ(r.screen, " 1.000kHz");
  EXPECT_EQ(r.printer, " 47.00");
  digits = -3;
  svf::ENGOUT(150, digits, "", 1, r);
  EXPECT_EQ(digits, 3);
  EXPECT_EQ(r.screen, " 1.000kHz150.\n");
  EXPECT_EQ(r.printer, " 47.00");
}

TEST(STD1PCT, Examples) {
  struct Case {
    float in, out;
  } cases[] = {
      {10000, 10000}, {159155, 158000}, {0.5f, 0.499f}, {1e6f, 1e6f},
      {44590, 44200}, {0, 0},           {-5, -5},       {97600, 97600},
      {98800, 97600}, {98801, 100000}, {98799, 97600},
  };
  for (const Case& c : cases) {
    float r = c.in;
    svf::STD1PCT(r);
    EXPECT_FLOAT_EQ(r, c.out) << c.in;
  }
  float inf = std::numeric_limits<float>::infinity();
  svf::STD1PCT(inf);
  EXPECT_TRUE(std::isinf(inf));
  float nan = std::nanf("");
  svf::STD1PCT(nan);
  EXPECT_TRUE(std::isnan(nan));
}

const int kE96[96] = {
    100, 102, 105, 107, 110, 113, 115, 118, 121, 124, 127, 130, 133, 137, 140, 143,
    147, 150, 154, 158, 162, 165, 169, 174, 178, 182, 187, 191, 196, 200, 205, 210,
    215, 221, 226, 232, 237, 243, 249, 255, 261, 267, 274, 280, 287, 294, 301, 309,
    316, 324, 332, 340, 348, 357, 365, 374, 383, 392, 402, 412, 422, 432, 442, 453,
    464, 475, 487, 499, 511, 523, 536, 549, 562, 576, 590, 604, 619, 634, 649, 665,
    681, 698, 715, 732, 750, 768, 787, 806, 825, 845, 866, 887, 909, 931, 953, 976};

// Every E96 value in every decade a design uses is a fixed point, every value just
// above or below one goes to it, and a second rounding changes nothing.
TEST(STD1PCT, IsTheE96SeriesAndIdempotent) {
  for (int decade = -1; decade <= 5; ++decade) {
    const float scale = static_cast<float>(std::pow(10.0, decade));
    for (int i = 0; i < 96; ++i) {
      const float v = kE96[i] * scale;
      float r = v;
      svf::STD1PCT(r);
      EXPECT_FLOAT_EQ(r, v) << v;
      for (float nudge : {0.999f, 1.001f}) {
        float n = v * nudge;
        svf::STD1PCT(n);
        EXPECT_FLOAT_EQ(n, v) << v << " x " << nudge;
      }
    }
  }
  for (float r = 1.0f; r < 1e7f; r *= 1.0173f) {
    float once = r;
    svf::STD1PCT(once);
    float twice = once;
    svf::STD1PCT(twice);
    EXPECT_EQ(once, twice) << r;
    // Half the widest step of the series (133 to 137).
    EXPECT_LE(std::fabs(once - r) / r, 0.015f) << r;
  }
}

}  // namespace

namespace {

// A zero is written as "0" on the destination's device and stops there: the line form
// only turns the digits positive, it adds no line end and does not redirect a printer
// text to the screen.
TEST(ENGOUT, ZeroFollowsTheDestinationInLineFormToo) {
  struct Case {
    int digits, destination;
    const char* screen;
    const char* printer;
  } cases[] = {
      {4, 0, "0", ""},  {4, 1, "", "0"},  {4, -1, "", ""},
      {-4, 0, "0", ""}, {-4, 1, "", "0"}, {-4, -1, "", ""},
  };
  for (const Case& c : cases) {
    Recorder r;
    int digits = c.digits;
    svf::ENGOUT(0, digits, "Hz", c.destination, r);
    EXPECT_EQ(r.screen, c.screen) << c.digits << " to " << c.destination;
    EXPECT_EQ(r.printer, c.printer) << c.digits << " to " << c.destination;
    EXPECT_EQ(digits, 4);
  }
}

// Extreme values and texts end, and the routines stay within their arrays (run under
// the sanitizers too).
TEST(EngNumbers, HostileValuesAndTexts) {
  const float big = std::numeric_limits<float>::max();
  const float tiny = std::numeric_limits<float>::denorm_min();
  const float small = std::numeric_limits<float>::min();
  for (float r : {big, tiny, small, 1e-30f, 3e38f}) {
    float s = r;
    svf::STD1PCT(s);
    EXPECT_TRUE(std::isfinite(s) && s >= 0 && s <= big) << r;
  }

  struct Text {
    std::string in;
    const char* out;
  } texts[] = {
      {std::string(400, '9'), " INF"},  {std::string(400, '9') + "k", " INF"},
      {"1e99999", " INF"},              {"-1e99999k", "-INF"},
      {"1e-99999", " 0"},               {"1e-45", " 1.401298E-45"},
      {".", " 0"},                      {"-", " 0"},
      {"+", " 0"},                      {"e5", " 0"},
      {"1e", " 1"},                     {"1e+", " 1"},
      {"\xE6\xE6", " 0"},               {"   ", " 0"},
      {"1.2.3", " 1.2"},                {"--5", " 0"},
      {std::string("7\0k", 3), " 7000"}, {"." + std::string(300, '0') + "1", " 0"},
  };
  for (const Text& t : texts) {
    std::string s = t.in;
    svf::ENGVAL(s);
    EXPECT_EQ(s, t.out) << '"' << t.in << '"';
  }
}

}  // namespace
