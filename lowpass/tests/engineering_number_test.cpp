// Engineering-number entry and display: the designer's prefixes, overflow codes and writer.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "lowpass/component_rounding.h"
#include "lowpass/engineering_number.h"

namespace lowpass {
namespace {

// The designer's form: a blank before the prefix, the micro sign, decimals on the
// magnitude, nothing for a zero (the whole table of both designers' texts is the BASIC
// number module's test).
TEST(FormatEngineeringValue, BlankBeforeThePrefixMagnitudeAndZero) {
  // The first blank stands where a minus would go, and the 4 counts significant digits, not
  // decimals: 1.000 here, 47.12 below.
  EXPECT_EQ(engineeringText(1000, 4, "Hz"), " 1.000 kHz");
  // The literal is split because a hex escape takes in every hex digit that follows, and F is one.
  EXPECT_EQ(engineeringText(1.5e-6f, 4, "F"), " 1.500 \xE6" "F");
  EXPECT_EQ(engineeringText(-47.123f, 4, ""), "-47.12");
  EXPECT_EQ(engineeringText(0, 4, "F"), "");
}

// Infinity and NaN get no prefix and no blank before the unit. The smallest denormal lies far
// below the prefixes and falls back to exponent form.
TEST(FormatEngineeringValue, ValuesThatAreNotFiniteEndAtOnce) {
  EXPECT_EQ(engineeringText(std::numeric_limits<float>::infinity(), 4, "Hz"), " INFHz");
  EXPECT_EQ(engineeringText(-std::numeric_limits<float>::infinity(), 4, ""), "-INF");
  EXPECT_EQ(engineeringText(std::numeric_limits<float>::quiet_NaN(), 4, "F"), " NANF");
  EXPECT_EQ(engineeringText(std::numeric_limits<float>::denorm_min(), 4, "F"),
            " 1.401298E-45F");
}

// Keeps each write as a column and text pair, one list per device, so that a test can check where
// a value went as well as how it looked. The cursor is reported at column 17 unless a test changes
// it.
struct Recorder : EngineeringOutput {
  int column = 17;
  std::vector<std::pair<int, std::string>> screen, printer;
  int currentColumn() const override { return column; }
  void writeScreen(int c, std::string_view t) override { screen.emplace_back(c, t); }
  void writePrinter(int c, std::string_view t) override { printer.emplace_back(c, t); }
};

TEST(FormatEngineeringValue, WritesOnScreenAndOnPaperWhilePrinting) {
  Recorder out;
  formatEngineeringValue(2.2e-6f, 57, 4, "F", 0, out);
  // Column 0 means the current column, 17 here, and the nonzero fifth argument sends the text to
  // the printer as well.
  formatEngineeringValue(2.2e-6f, 0, 4, "F", 2, out);
  formatEngineeringValue(0, 9, 4, "", 1, out);  // 0 leaves its column empty
  ASSERT_EQ(out.screen.size(), 2u);
  EXPECT_EQ(out.screen[0], std::make_pair(57, std::string(" 2.200 \xE6" "F")));
  EXPECT_EQ(out.screen[1].first, 17);
  ASSERT_EQ(out.printer.size(), 1u);
  // Paper gets a plain u where the screen gets the micro sign.
  EXPECT_EQ(out.printer[0], std::make_pair(17, std::string(" 2.200 uF")));
}

TEST(ParseEngineeringValue, Cases) {
  // Each row gives an entry, its value and the text the entry is rewritten to. Case matters only
  // between m (0.01 for 10m) and M (1E+07 for 10M). Blanks inside a number are skipped, an
  // exponent without digits is ignored, and a prefix followed by more text does not count: 12kx is
  // 12, not 12000.
  const struct {
    const char* entry;
    float value;
    const char* text;
  } cases[] = {
      {"4.7n", 4.7e-9f, " 4.7E-09"}, {"1k", 1000, " 1000"},     {"2e3", 2000, " 2000"},
      {"10M", 1e7f, " 1E+07"},       {"10m", 0.01f, " .01"},    {"abc", 0, " 0"},
      {"-6283.2", -6283.2f, "-6283.2"}, {"1e", 1, " 1"},        {"22p", 22e-12f, " 2.2E-11"},
      {"3.3u", 3.3e-6f, " .0000033"}, {"3.3U", 3.3e-6f, " .0000033"}, {"1G", 1e9f, " 1E+09"},
      {"1g", 1e9f, " 1E+09"},        {"2T", 2e12f, " 2E+12"},   {"5f", 5e-15f, " 5E-15"},
      {"5F", 5e-15f, " 5E-15"},      {"100K", 1e5f, " 100000"}, {"1.5.3", 1.5f, " 1.5"},
      {".5", 0.5f, " .5"},           {"k", 0, " 0"},            {"", 0, " 0"},
      {"12kx", 12, " 12"},           {"1/30", 1, " 1"},
      {"1 000", 1000, " 1000"},      {"1 . 5k", 1500, " 1500"},
  };
  RecordingErrorHandler errors;
  for (const auto& c : cases) {
    // The parser rewrites its argument, so each row works on a copy.
    std::string entry = c.entry;
    EXPECT_FLOAT_EQ(parseEngineeringValue(entry, errors), c.value) << c.entry;
    EXPECT_EQ(entry, c.text) << c.entry;
  }
  std::string micro = "47\xE6";
  EXPECT_FLOAT_EQ(parseEngineeringValue(micro, errors), 47e-6f);
  // Entries that are no number at all, such as abc or an empty one, read as 0 without an error.
  EXPECT_TRUE(errors.codes.empty());
}

TEST(ParseEngineeringValue, ValuesBeyondSinglePrecisionReportOverflow) {
  RecordingErrorHandler errors;
  // 1e39 fits a double and fails only as a float, 1e300T passes the double range once the prefix
  // is applied, and the third has an exponent too long for an int. Each must report exactly once.
  for (const char* e : {"1e39", "1e300T", "9e99999999999", "-5e40"}) {
    std::string entry = e;
    EXPECT_EQ(parseEngineeringValue(entry, errors), 0) << e;
    EXPECT_EQ(entry, " 0");
  }
  EXPECT_EQ(errors.codes, (std::vector<int>(4, pc::basic::overflow)));
  std::string tiny = "1e-99999";
  EXPECT_EQ(parseEngineeringValue(tiny, errors), 0);
}

// A number too small for a double without an exponent of its own reads as 0, like
// "1e-99999": it is no overflow, and no error is reported.
TEST(ParseEngineeringValue, TinyValuesWithoutExponentReadAsZeroWithoutError) {
  // With 400 zeros after the point the value is near 1e-401, below the smallest double; even e+2
  // and k together raise it only to about 1e-396.
  const std::string zeros(400, '0');
  for (const std::string& e : {"." + zeros + "1", "-." + zeros + "1", "0." + zeros + "47n",
                               "." + zeros + "1e-5", "." + zeros + "1e+2k"}) {
    RecordingErrorHandler errors;
    std::string entry = e;
    EXPECT_EQ(parseEngineeringValue(entry, errors), 0) << e;
    EXPECT_EQ(entry, " 0") << e;
    EXPECT_TRUE(errors.codes.empty()) << e;
  }
}

// Extreme values and texts end with a text and stay within their arrays (the suite
// runs this under the sanitizers too).
TEST(EngineeringNumbers, HostileValuesAndTexts) {
  const float big = std::numeric_limits<float>::max();
  // Length alone is no overflow: 400 zeros before 12 still read as 12, while 400 nines overflow
  // even with a p behind them. A second sign, or an exponent without digits before it, reads as 0.
  const struct {
    std::string entry;
    const char* text;
    std::vector<int> codes;
  } texts[] = {
      {std::string(400, '9'), " 0", {pc::basic::overflow}},
      {std::string(400, '9') + "k", " 0", {pc::basic::overflow}},
      {"-" + std::string(400, '9') + "p", " 0", {pc::basic::overflow}},
      {std::string(400, '0') + "12", " 12", {}},
      {"1e" + std::string(400, '9'), " 0", {pc::basic::overflow}},
      {"\xE6\xE6", " 0", {}},
      {"   ", " 0", {}},
      {"--5", " 0", {}},
      {"+", " 0", {}},
      {"e5", " 0", {}},
      {std::string("7\0k", 3), " 7000", {}},
      {"1e-45", " 1.401298E-45", {}},
  };
  // The string built with an explicit length of 3 keeps its embedded null, which the parser skips,
  // so the k still counts and 7000 results.
  for (const auto& t : texts) {
    RecordingErrorHandler errors;
    std::string entry = t.entry;
    parseEngineeringValue(entry, errors);
    EXPECT_EQ(entry, t.text) << t.entry;
    EXPECT_EQ(errors.codes, t.codes) << t.entry;
  }

  RecordingErrorHandler errors;
  for (float v : {big, std::numeric_limits<float>::denorm_min(), std::numeric_limits<float>::min()}) {
    float x = v;
    roundToStandard1Percent(x, errors);
    // A NaN would fail this comparison too. The capacitor calls below only have to return; their
    // results and reports are not compared.
    EXPECT_TRUE(x >= 0 && x <= big) << v;
    float c = 0;
    for (int mode : {0, 1, -1}) roundCapacitor(v, c, mode, errors);
  }
}

}  // namespace
}  // namespace lowpass
