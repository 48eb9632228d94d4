// Reading and saving transfer-function files: variants, refusals, letter case, failed saves.
#include "tfplot/grf_file.h"

#include <gtest/gtest.h>

#include "tfplot/coefficients.h"
#include "tfplot/tests/test_support.h"

namespace tfplot {
namespace {

using test::grf_text;
using test::read_text;
using test::separator;
using test::TempDir;
using test::write_text;

// Two outputs: N1 = 1 and N2 = R1 + 2 s over D = 1 + R1 C1 s.
const std::string two_outputs = grf_text("R1 C1 ", {" +1", " +1.0 R1 C1"}, {{" +1"}, {" +1.0 R1", " +2"}},
                                         "1000\n1e-06\n0.628319\n62.8319\n0.1\n1\n");

// The file's parts, split by separators, are the names, the denominator, the numerators and the
// values. The context keeps just one numerator, so finding 1000 in values[0] shows that the reader
// skipped " +1.0 R1" and " +2" rather than taking them for values.
TEST(ReadGrf, TwoNumeratorsKeepTheFirstAndTakeTheValuesAfterTheLast) {
  TempDir dir;
  write_text(dir / "amp.grf", two_outputs);
  PlotContext pc;
  // These three fields start away from the state expected after a read, so the checks below prove
  // that reading resets them.
  pc.modified = 1;
  pc.colour_index = 3;
  pc.edit_cell = {4, 3};
  ASSERT_TRUE(read_grf(pc, dir / "amp.grf"));
  EXPECT_EQ(pc.names, (std::vector<std::string>{"R1", "C1"}));
  EXPECT_EQ(pc.denominator_texts, (std::vector<std::string>{" +1", " +1.0 R1 C1"}));
  EXPECT_EQ(pc.numerator_texts, (std::vector<std::string>{" +1"}));
  EXPECT_EQ(pc.values[0], 1000);
  EXPECT_EQ(pc.values[1], 1e-06);
  EXPECT_EQ(pc.angular_limits[0], 0.628319);
  EXPECT_EQ(pc.angular_limits[1], 62.8319);
  // The file holds rad/s rounded to six digits, so the limits in Hz are not exact: 0.628319 / (2
  // pi) is about 0.100000075, and 62.8319 / (2 pi) about 10.0000075. Each tolerance is just wide
  // enough for that rounding.
  EXPECT_NEAR(pc.frequency_limits[0], 0.1, 1e-7);
  EXPECT_NEAR(pc.frequency_limits[1], 10, 1e-5);
  EXPECT_EQ(pc.end_time, 0.1);
  EXPECT_EQ(pc.hertz, 1);
  EXPECT_EQ(pc.plot_type, PlotType::text);
  EXPECT_EQ(pc.modified, 0);
  EXPECT_EQ(pc.colour_index, 0);
  EXPECT_EQ(pc.edit_cell, (EditCell{1, 2}));
  EXPECT_EQ(pc.file_title, "amp.grf");

  // The lines read so far are texts. This call turns them into numbers with the current values: R1
  // C1 = 1000 * 1e-06 = 0.001, the coefficient of s.
  evaluate_coefficients(pc);
  EXPECT_EQ(pc.numerator_degree, 0);
  EXPECT_EQ(pc.denominator_degree, 1);
  EXPECT_DOUBLE_EQ(pc.denominator_values[1], 0.001);
}

TEST(ReadGrf, VariantsThatRead) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> names;
    // Compared with values[0] when the row has names; with an empty name line the first number in
    // the file is the lower limit instead.
    double first_value;
  };
  // In the first row R1 stands twice on the name line but has one value: 5 and 6 go to R1 and C1,
  // and 1, 10, 1, 0 are the two limits, the end time and the hertz flag. Counting the repeat would
  // shift each number after it.
  const Case cases[] = {
      {"repeated name", grf_text("R1 C1 R1 ", {" +1.0 R1"}, {{" +1"}}, "5\n6\n1\n10\n1\n0\n"), {"R1", "C1"}, 5},
      {"empty name line", grf_text("", {" +1"}, {{" +1"}}, "1\n10\n1\n0\n"), {}, 1},
      {"one numerator", grf_text("G1 ", {" +1.0 G1"}, {{" +1"}}, "0.5\n1\n10\n1\n0\n"), {"G1"}, 0.5},
      {"CR LF line ends",
       "G1 \r\n +1.0 G1\r\n" + separator + "\r\n +1\r\n" + separator + "\r\n0.5\r\n1\r\n10\r\n1\r\n0\r\n", {"G1"}, 0.5},
      {"no final line end", grf_text("G1 ", {" +1.0 G1"}, {{" +1"}}, "0.5\n1\n10\n1\n0"), {"G1"}, 0.5},
      {"three numerators",
       grf_text("G1 ", {" +1.0 G1"}, {{" +1"}, {" +2", "0"}, {" +3"}}, "0.5\n1\n10\n1\n0\n"), {"G1"}, 0.5},
  };
  for (const auto& c : cases) {
    PlotContext pc;
    Outcome r = parse_grf(pc, c.text, "x.grf");
    ASSERT_TRUE(r) << c.what << ": " << r.text;
    EXPECT_EQ(pc.names, c.names) << c.what;
    if (!c.names.empty()) {
      EXPECT_EQ(pc.values[0], c.first_value) << c.what;
    }
    EXPECT_EQ(pc.numerator_texts.size(), 1u) << c.what;
  }
}

TEST(ReadGrf, FortyNamesReadAndFortyOneAreRefused) {
  // The value lists must match the name lists in length, or a file would fail for missing numbers
  // instead of its name count: values gets 41 lines, tail40 below gets 40.
  std::string forty, forty_one, values;
  for (int i = 1; i <= 41; ++i) {
    if (i <= 40) forty += "R" + std::to_string(i) + " ";
    forty_one += "R" + std::to_string(i) + " ";
    values += std::to_string(i) + "\n";
  }
  PlotContext pc;
  std::string tail40;
  for (int i = 1; i <= 40; ++i) tail40 += std::to_string(i) + "\n";
  ASSERT_TRUE(parse_grf(pc, grf_text(forty, {" +1"}, {{" +1"}}, tail40 + "1\n10\n1\n0\n"), "x.grf"));
  EXPECT_EQ(pc.name_count(), 40);
  EXPECT_EQ(pc.values[39], 40);

  // The context already holds the forty-name file, so a partial write by the refused read would
  // show against this copy.
  PlotContext before = pc;
  Outcome r = parse_grf(pc, grf_text(forty_one, {" +1"}, {{" +1"}}, values + "1\n10\n1\n0\n"), "y.grf");
  EXPECT_FALSE(r);
  EXPECT_EQ(r.title, "Error");
  EXPECT_EQ(r.text, "The file has more than 40 symbols!");
  EXPECT_EQ(pc.names, before.names);  // a refused file changes nothing
  EXPECT_EQ(pc.file_title, "x.grf");
}

TEST(ReadGrf, RefusedFiles) {
  std::vector<std::string> thirty(30, " +1"), thirty_one(31, " +1");
  struct Case {
    const char* what;
    std::string text;
    const char* message;
  };
  // The rows break the file at successive places: sections, values, limits, flag. A limit of "nan"
  // counts as not a number, although C++ number parsing accepts that word.
  const Case cases[] = {
      {"empty file", "", "The file ends too early!"},
      {"no separator", "R1 \n +1.0 R1\n", "The file ends too early!"},
      {"no numerator, values follow the denominator",
       grf_text("R1 ", {" +1.0 R1"}, {}, "1000\n1\n10\n1\n0\n"), "The file holds no numerator!"},
      {"no numerator, nothing after the denominator", grf_text("R1 ", {" +1.0 R1"}, {}, ""),
       "The file holds no numerator!"},
      {"empty numerator section", grf_text("R1 ", {" +1.0 R1"}, {{}}, "1000\n1\n10\n1\n0\n"),
       "The file holds no numerator!"},
      {"ends inside the values", grf_text("R1 C1 ", {" +1"}, {{" +1"}}, "1000\n1e-06\n1\n10\n1\n"),
       "The file ends too early!"},
      {"value not a number", grf_text("R1 ", {" +1"}, {{" +1"}}, "abc\n1\n10\n1\n0\n"),
       "The file holds a value that is not a number!"},
      {"limit not a number", grf_text("R1 ", {" +1"}, {{" +1"}}, "1\n1\nnan\n1\n0\n"),
       "The file holds a value that is not a number!"},
      {"flag not a number", grf_text("R1 ", {" +1"}, {{" +1"}}, "1\n1\n10\n1\nx\n"),
       "The file holds a value that is not a number!"},
      {"31 denominator lines", grf_text("", thirty_one, {{" +1"}}, ""),
       "The file has more than 30 coefficients in a section!"},
      {"31 numerator lines", grf_text("", {" +1"}, {thirty_one}, ""),
       "The file has more than 30 coefficients in a section!"},
  };
  for (const auto& c : cases) {
    PlotContext pc;
    Outcome r = parse_grf(pc, c.text, "x.grf");
    EXPECT_FALSE(r) << c.what;
    EXPECT_EQ(r.title, "Error") << c.what;
    EXPECT_EQ(r.text, c.message) << c.what;
    // Some rows fail as late as the last value, after good names and coefficients, so this shows
    // that nothing is stored before the whole text has passed.
    EXPECT_TRUE(pc.names.empty() && pc.denominator_texts.empty()) << c.what;
  }

  // Thirty lines are the most a section holds.
  PlotContext pc;
  // Line k of a section is the coefficient of s^k, counting from 0, so thirty lines give degree
  // 29.
  ASSERT_TRUE(parse_grf(pc, grf_text("", thirty, {thirty}, ""), "x.grf"));
  EXPECT_EQ(pc.denominator_read_degree(), 29);
  EXPECT_EQ(pc.numerator_read_degree(), 29);

  // Lines of any length are read; a line of more products than the analyser can write
  // names the report beside the file.
  std::string many;
  // Each pass adds one product of two symbols, such as " +1.0 R5 C12", which brings the line
  // exactly to the limit. Most of these symbols are not on the name line "R1 ", and the file still
  // reads: names inside products are not checked here.
  for (size_t i = 0; i < max_coefficient_terms; ++i) many += " +1.0 R" + std::to_string(i % 97) + " C12";
  ASSERT_GT(many.size(), 60000u);
  ASSERT_TRUE(parse_grf(pc, grf_text("R1 ", {" +1", many}, {{many}}, ""), "x.grf"));
  EXPECT_EQ(pc.denominator_texts[1], many);
  // A single product of over 100000 characters passes, so the limit is on the number of products
  // and not on length.
  const std::string one_term = " +1.0" + std::string(100000, 'x');
  EXPECT_TRUE(parse_grf(pc, grf_text("", {one_term}, {{" +1"}}, ""), "x.grf"));
  // Each string goes one product over the limit in its own way: a plain number, a signed product,
  // and a leading name with no sign before it.
  for (const std::string& too_many : {many + " -2", many + " +1.0 R1", "Q1 " + many}) {
    // The folder name has a dot too, so the message proves that the extension is replaced in the
    // file name and the path is not cut at its first dot.
    Outcome r = parse_grf(pc, grf_text("", {" +1", too_many}, {{" +1"}}, ""), "/tmp/x.y/amp.grf");
    EXPECT_FALSE(r);
    EXPECT_EQ(r.title, "Attention!");
    EXPECT_EQ(r.text,
              "The generated function has coefficients too big for PLOTWIN!\n"
              "You can see the output function editing the file /tmp/x.y/amp.out");
    EXPECT_FALSE(parse_grf(pc, grf_text("", {" +1"}, {{too_many}}, ""), "x.grf"));
  }
}

TEST(ReadGrf, MissingFileAndLetterCase) {
  TempDir dir;
  PlotContext pc;
  Outcome r = read_grf(pc, dir / "none.grf");
  EXPECT_FALSE(r);
  EXPECT_EQ(r.title, "Error");
  EXPECT_EQ(r.text, "Error in reading file!");

  write_text(dir / "amp.grf", two_outputs);
  // The name is asked for in capitals, but the context takes the spelling found on disk, so a
  // later save goes to that same file.
  ASSERT_TRUE(read_grf(pc, dir / "AMP.GRF"));
  EXPECT_EQ(pc.file_path, dir / "amp.grf");
  EXPECT_EQ(pc.file_title, "amp.grf");
}

TEST(ReadGrf, FileEndingAtTheLastSeparatorKeepsValuesAndLimits) {
  PlotContext pc;
  // With no values in the file, the reader has to leave these as they are. They differ from a new
  // context's settings, so a reset to defaults would fail the checks.
  pc.values[0] = 42;
  pc.set_angular_limit(0, 3);
  pc.set_angular_limit(1, 300);
  pc.end_time = 7;
  pc.hertz = 0;
  ASSERT_TRUE(parse_grf(pc, grf_text("R1 ", {" +1.0 R1"}, {{" +1"}, {" +2"}}, ""), "x.grf"));
  EXPECT_EQ(pc.values[0], 42);
  EXPECT_EQ(pc.angular_limits[1], 300);
  EXPECT_EQ(pc.end_time, 7);
  EXPECT_EQ(pc.hertz, 0);
}

TEST(SaveGrf, ReplacesTheValuesAndNothingRemains) {
  TempDir dir;
  // Old junk after the values (what an in-place rewrite left behind) goes too.
  write_text(dir / "amp.grf", two_outputs + "junk\n123456789\n");
  PlotContext pc;
  // The reader stops after the numbers it needs, two values and four settings here, so the junk
  // behind them does not make it fail.
  ASSERT_TRUE(read_grf(pc, dir / "amp.grf"));
  pc.values[0] = 2200;
  pc.set_angular_limit(1, 1000);
  pc.end_time = 0.05;
  pc.hertz = 0;
  pc.modified = 1;
  ASSERT_TRUE(save_grf(pc));
  EXPECT_EQ(pc.modified, 0);
  // The second numerator is still there although the context holds only the first: saving copies
  // the sections from the file on disk and writes new numbers after the last separator.
  EXPECT_EQ(read_text(dir / "amp.grf"),
            grf_text("R1 C1 ", {" +1", " +1.0 R1 C1"}, {{" +1"}, {" +1.0 R1", " +2"}},
                     "2200\n1e-06\n0.628319\n1000\n0.05\n0\n"));

  // Read again, it is the same function with the same values; saved again, the same bytes.
  PlotContext again;
  ASSERT_TRUE(read_grf(again, dir / "amp.grf"));
  EXPECT_EQ(again.names, pc.names);
  EXPECT_EQ(again.denominator_texts, pc.denominator_texts);
  EXPECT_EQ(again.numerator_texts, pc.numerator_texts);
  // Just the two slots that have names are compared, since the file stores nothing for the rest of
  // the array.
  EXPECT_EQ(std::vector<double>(again.values.begin(), again.values.begin() + 2),
            std::vector<double>(pc.values.begin(), pc.values.begin() + 2));
  EXPECT_EQ(again.angular_limits, pc.angular_limits);
  EXPECT_EQ(again.end_time, pc.end_time);
  EXPECT_EQ(again.hertz, pc.hertz);
  std::string first = read_text(dir / "amp.grf");
  ASSERT_TRUE(save_grf(again));
  EXPECT_EQ(read_text(dir / "amp.grf"), first);
}

TEST(SaveGrf, AddsTheValuesToAFileEndingAtItsSeparatorWithoutALineEnd) {
  TempDir dir;
  std::string text = grf_text("R1 ", {" +1.0 R1"}, {{" +1"}}, "");
  text.pop_back();  // the last separator has no line end
  write_text(dir / "a.grf", text);
  PlotContext pc;
  ASSERT_TRUE(read_grf(pc, dir / "a.grf"));
  pc.values[0] = 3;
  ASSERT_TRUE(save_grf(pc));
  // The save puts in the missing line end first, or the 3 would join the separator line. The four
  // numbers after it are a new context's own limits, end time and flag, because the file gave
  // none.
  EXPECT_EQ(read_text(dir / "a.grf"), text + "\n3\n0.628319\n62.8319\n0.1\n1\n");
}

TEST(SaveGrf, FailureKeepsTheModifiedFlagAndTheOldFile) {
  TempDir dir;
  write_text(dir / "amp.grf", two_outputs);
  PlotContext pc;
  ASSERT_TRUE(read_grf(pc, dir / "amp.grf"));
  pc.modified = 1;
  // The file went away and a folder of its name took its place.
  std::filesystem::remove(dir / "amp.grf");
  // Saving needs to read the old sections from this path, and a folder can't be read as a file.
  std::filesystem::create_directory(dir / "amp.grf");
  Outcome r = save_grf(pc);
  EXPECT_FALSE(r);
  EXPECT_EQ(r.title, "Error");
  // The fixed part of the message is 21 characters long; what may follow it is left open.
  EXPECT_EQ(r.text.substr(0, 21), "Error in saving file!");
  EXPECT_EQ(pc.modified, 1);

  // A file that no longer holds the coefficient sections is not written over.
  std::filesystem::remove(dir / "amp.grf");
  write_text(dir / "amp.grf", "something else\n");
  // Without separators there are no sections to copy, so the save has to stop before it writes,
  // and the changes stay marked as unsaved.
  EXPECT_FALSE(save_grf(pc));
  EXPECT_EQ(read_text(dir / "amp.grf"), "something else\n");
  EXPECT_EQ(pc.modified, 1);

  // Save as onto a folder fails and the current file stays current.
  write_text(dir / "amp.grf", two_outputs);
  std::filesystem::create_directory(dir / "sub");
  EXPECT_FALSE(save_grf_as(pc, dir / "sub"));
  // The new path is taken only once the write has succeeded. Otherwise the next plain save would
  // go to the folder.
  EXPECT_EQ(pc.file_path, dir / "amp.grf");
  EXPECT_EQ(pc.modified, 1);
}

TEST(SaveGrfAs, CopiesTheFunctionAndTakesTheNewPath) {
  TempDir dir;
  write_text(dir / "amp.grf", two_outputs);
  PlotContext pc;
  ASSERT_TRUE(read_grf(pc, dir / "amp.grf"));
  pc.values[1] = 4.7e-09;
  pc.modified = 1;
  ASSERT_TRUE(save_grf_as(pc, dir / "copy.grf"));
  EXPECT_EQ(pc.file_path, dir / "copy.grf");
  EXPECT_EQ(pc.file_title, "copy.grf");
  EXPECT_EQ(pc.modified, 0);
  // The old file keeps its 1e-06 for C1; the changed value goes to the copy alone.
  EXPECT_EQ(read_text(dir / "amp.grf"), two_outputs);
  std::string expected = grf_text("R1 C1 ", {" +1", " +1.0 R1 C1"}, {{" +1"}, {" +1.0 R1", " +2"}},
                                  "1000\n4.7e-09\n0.628319\n62.8319\n0.1\n1\n");
  EXPECT_EQ(read_text(dir / "copy.grf"), expected);

  // Onto its own path: the file is read before it is replaced, so nothing is lost.
  pc.values[0] = 1;
  ASSERT_TRUE(save_grf_as(pc, dir / "copy.grf"));
  EXPECT_EQ(read_text(dir / "copy.grf"),
            grf_text("R1 C1 ", {" +1", " +1.0 R1 C1"}, {{" +1"}, {" +1.0 R1", " +2"}},
                     "1\n4.7e-09\n0.628319\n62.8319\n0.1\n1\n"));
}

}  // namespace
}  // namespace tfplot
