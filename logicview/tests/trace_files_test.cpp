// The viewer's readers: command-line options, file names, the trace, names and text files.
#include "logicview/trace_files.h"

#include <gtest/gtest.h>

#include <string>

#include "logicview/tests/trace_fixture.h"

namespace logicview {
namespace {

using namespace std::string_literals;

using logicview_test::gra;

TEST(CommandLine, OptionsInAnyCaseAndOnlyWithADash) {
  struct Case {
    std::vector<std::string> args;
    int printer;
    bool no_mouse, filled;
  } cases[] = {
      {{"adder"}, 0, true, true},
      {{"adder", "-P8SDG"}, 1, true, true},
      {{"adder", "-p8ddg"}, 2, true, true},
      {{"adder", "-Sdg", "-mouse"}, 3, false, true},
      {{"adder", "-DDG", "-VGA_B"}, 4, true, false},
      {{"adder", "-VGA_B", "-vga_c"}, 0, true, true},
      {{"-MOUSE"}, 0, false, true},             // the first argument is an option too
      {{"adder", "MOUSE", "-XYZ"}, 0, true, true},  // no dash, unknown: ignored
  };
  for (const Case& c : cases) {
    Options o = parse_command_line(c.args);
    EXPECT_EQ(o.printer_mode, c.printer) << c.args.back();
    EXPECT_EQ(o.no_mouse, c.no_mouse) << c.args.back();
    EXPECT_EQ(o.help_filled, c.filled) << c.args.back();
  }
}

TEST(CommandLine, FileNamesFromTheBase) {
  FileNames f = file_names("adder.out");
  EXPECT_EQ(f.trace, "ADDER.GRA");
  EXPECT_EQ(f.names, "ADDER.NAM");
  EXPECT_EQ(f.text, "ADDER.RLT");
  EXPECT_EQ(file_names("alu").trace, "ALU.GRA");
  EXPECT_EQ(file_names("a.b.c").trace, "A.GRA");
  // A dot in a folder is not the base's.
  EXPECT_EQ(file_names("runs.v2/adder").trace, "RUNS.V2/ADDER.GRA");
  EXPECT_EQ(file_names("a_long_base_name").trace, "A_LONG_BASE_NAME.GRA");
}

TEST(TraceFile, HeaderAndRecords) {
  auto t = load_trace_data(gra(1000, 10, 2, {{0, {0, 1}}, {50, {1, 2}}, {1000, {0, 3}}}));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->end_time, 1000u);
  EXPECT_EQ(t->time_step, 10u);
  EXPECT_EQ(t->signals, 2);
  ASSERT_EQ(t->record_count(), 3u);
  EXPECT_EQ(t->time(1), 50u);
  EXPECT_EQ(t->state(1, 1), 2);
  EXPECT_EQ(t->state(2, 1), 3);
}

TEST(TraceFile, ShortFilesAndPartialRecords) {
  EXPECT_FALSE(load_trace_data(""));
  EXPECT_FALSE(load_trace_data(std::string(9, '\0')));
  auto header_only = load_trace_data(gra(5, 1, 3, {}));
  ASSERT_TRUE(header_only);
  EXPECT_EQ(header_only->record_count(), 0u);
  // A record cut short at the end of the file is not read.
  std::string s = gra(100, 1, 2, {{0, {1, 1}}});
  s += "\x05\0\0\0\x01"s;
  auto t = load_trace_data(s);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->record_count(), 1u);
  // No signals: records are times alone.
  auto none = load_trace_data(gra(100, 1, 0, {{0, {}}, {7, {}}}));
  ASSERT_TRUE(none);
  EXPECT_EQ(none->record_count(), 2u);
  EXPECT_EQ(none->time(1), 7u);
}

TEST(NameFile, CaseWidthAndMissingLines) {
  auto n = load_trace_names("BUS_A0\r\nCLOCK_IN\nA_VERY_LONG_SIGNAL_NAME_INDEED\n", 5);
  ASSERT_EQ(n.size(), 5u);
  EXPECT_EQ(n[0], "Bus_a0          ");
  EXPECT_EQ(n[1], "Clock_in        ");
  EXPECT_EQ(n[2], "A_very_long_sign");
  // Fewer lines than signals: the rest keep the last name read.
  EXPECT_EQ(n[3], n[2]);
  EXPECT_EQ(n[4], n[2]);
  EXPECT_EQ(load_trace_names("", 2), (std::vector<std::string>(2, std::string(16, ' '))));
  EXPECT_TRUE(load_trace_names("X\n", 0).empty());
}

TEST(TextFile, LineCountAndWidth) {
  std::string ten, six_hundred;
  for (int i = 0; i < 10; ++i) ten += "line " + std::to_string(i) + "\n";
  for (int i = 0; i < 600; ++i) six_hundred += "l" + std::to_string(i) + "\r\n";
  auto t = load_text_results(ten);
  ASSERT_EQ(t.size(), 10u);  // the last line is not taken twice
  EXPECT_EQ(t[9], "line 9 ");
  EXPECT_EQ(load_text_results(six_hundred).size(), 499u);
  EXPECT_EQ(load_text_results(six_hundred)[498], "l498 ");
  auto wide = load_text_results(std::string(100, 'x') + "\nend");
  ASSERT_EQ(wide.size(), 2u);
  EXPECT_EQ(wide[0], std::string(79, 'x'));
  EXPECT_EQ(wide[1], "end ");  // a last line without a line end counts
  EXPECT_TRUE(load_text_results("").empty());
}

}  // namespace
}  // namespace logicview
