// The test-vector drawing: storing segments, the .TST file both ways, and the generator
// file's levels, patterns and lists.
#include <gtest/gtest.h>

#include "vectors/drawing.h"
#include "vectors/generator.h"
#include "vectors/tst_file.h"

namespace vectors {
namespace {

using namespace std::string_literals;

TEST(Drawing, AddlineOrdersDropsAndFills) {
  Drawing d;
  EXPECT_EQ(addline(d, 100, 64, 100, 64), AddResult::Dropped);
  EXPECT_FALSE(d.modified);
  EXPECT_EQ(addline(d, 120, 64, 90, 64), AddResult::Stored);  // right to left
  EXPECT_EQ(addline(d, 100, 79, 100, 64), AddResult::Stored); // lower point first
  EXPECT_EQ(d.table[0], (lin_tab_elt{90, 64, 120, 64}));
  EXPECT_EQ(d.table[1], (lin_tab_elt{100, 64, 100, 79}));
  EXPECT_TRUE(d.modified);
  EXPECT_EQ(addline(d, 40000, 64, 40100, 64), AddResult::Dropped);  // beyond 16 bits
  while (d.table.size() < std::size_t(max_segments)) addline(d, 81, 64, 82, 64);
  EXPECT_EQ(addline(d, 81, 79, 90, 79), AddResult::Full);
  EXPECT_EQ(d.table.size(), std::size_t(max_segments));
}

Drawing two_segments_one_name() {
  Drawing d;
  addline(d, 81, 79, 101, 79);
  addline(d, 101, 79, 101, 64);
  addline(d, 150, 106, 150, 91);
  add_string(d, label_y(0), "CLK");
  return d;
}

TEST(TstFile, WriterBytes) {
  Drawing d = two_segments_one_name();
  d.table.push_back({});  // a deleted segment is not written
  EXPECT_EQ(save_tst(d),
            " \x10" "DIGITAL TEST VECTOR INPUT V1\x11;\r\n"
            "LT;PU;PA81,79;PD;PA101,79;\r\n"
            "LT;PU;PA101,64;PD;PA101,79;\r\n"
            "LT;PU;PA150,91;PD;PA150,106;\r\n"
            "PU;PA4,66;LBCLK\x03;\r\n"s);
}

TEST(TstFile, RoundTripKeepsOrderAndRows) {
  Drawing d = two_segments_one_name();
  std::string file = save_tst(d);
  ASSERT_TRUE(tst_header_ok(file));
  Drawing back;
  LoadResult r = load_tst(file, back);
  EXPECT_EQ(r.segments, 3);
  EXPECT_EQ(r.labels, 1);
  EXPECT_EQ(back.table, d.table);
  ASSERT_EQ(back.labels.size(), 1u);
  EXPECT_EQ(back.labels[0].y, 66);
  EXPECT_EQ(back.labels[0].text, "CLK");
}

TEST(TstFile, HostileAndOddFiles) {
  EXPECT_FALSE(tst_header_ok(""));
  EXPECT_FALSE(tst_header_ok("LT;PU;PA81,79;PD;PA101,79;\r\n"));
  EXPECT_FALSE(tst_header_ok("garbage\r\n" + tst_header));  // the header must be on the first line
  const std::string head = tst_header + ";\r\n";
  struct Case {
    std::string body;
    int segments, labels;
    std::vector<lin_tab_elt> table;
    std::vector<std::string> names;
  } cases[] = {
      {"", 0, 0, {}, {}},                                           // header only: empty
      {"LT;PU;PA90,64;PD;PA90,64;\r\n", 0, 0, {}, {}},               // equal points skipped
      {"LT;PU;PA120,64;PD;PA90,64;\r\n", 1, 0, {{90, 64, 120, 64}}, {}},
      {"LT;PU;PA81,79;PD;PA101,79;", 1, 0, {{81, 79, 101, 79}}, {}},  // no last line end
      {"LT;PU;PA 81, 79;PD;PA -5,79;trailing\nPU;PA4,66;LBA\x03;", 1, 1, {{-5, 79, 81, 79}}, {"A"}},
      {"PU;PA4,66;LBA\x03;\r\nLT;PU;PA81,79;PD;PA101,79;\r\n", 0, 1, {}, {"A"}},  // segments after labels: not read
      {"PU;PA4,66;LBAVERYLONGNAMEINDEED\x03;\r\n", 0, 1, {}, {"AVERYLONG"}},
      {"PU;PA4,66;LBNOEND\r\nPU;PA4,93;LBB\x03;\r\n", 0, 2, {}, {"NOEND", "B"}},
      {"LT;PU;PA81,79;PD;PA99999,79;\r\n", 0, 0, {}, {}},            // not a 16-bit number: reading ends
      {"LT;PU;PA81,79;PD;PA101,\r\n", 0, 0, {}, {}},
      {"XX\r\nLT;PU;PA81,79;PD;PA101,79;\r\n", 0, 0, {}, {}},
  };
  for (const Case& c : cases) {
    Drawing d;
    LoadResult r = load_tst(head + c.body, d);
    EXPECT_EQ(r.segments, c.segments) << c.body;
    EXPECT_EQ(r.labels, c.labels) << c.body;
    EXPECT_EQ(d.table, c.table) << c.body;
    std::vector<std::string> names;
    for (const Label& l : d.labels) names.push_back(l.text);
    EXPECT_EQ(names, c.names) << c.body;
  }
}

TEST(TstFile, FullStoreRefusesTheRest) {
  std::string file = tst_header + ";\r\n";
  for (int i = 0; i < max_segments + 3; ++i) file += "LT;PU;PA81,79;PD;PA" + std::to_string(82 + i) + ",79;\r\n";
  file += "PU;PA4,66;LBA\x03;\r\n";
  Drawing d;
  LoadResult r = load_tst(file, d);
  EXPECT_EQ(r.segments, max_segments);
  EXPECT_EQ(r.refused, 3);
  EXPECT_EQ(r.labels, 1);  // the lines after the refused ones are still read
}

// Edges of row 0 at the given times, in that order.
Drawing with_edges(const std::vector<int>& times, int start_level_y = low_line(0)) {
  Drawing d;
  add_string(d, label_y(0), "A");
  addline(d, 81, start_level_y, 90, start_level_y);
  for (int t : times) d.table.push_back({int16_t(81 + t), int16_t(high_line(0)), int16_t(81 + t), int16_t(low_line(0))});
  return d;
}

std::vector<int> every(int first, int step, int n) {
  std::vector<int> t;
  for (int i = 0; i < n; ++i) t.push_back(first + i * step);
  return t;
}

std::vector<int> alternating(int first, int a, int b, int n) {
  std::vector<int> t{first};
  while (int(t.size()) < n) t.push_back(t.back() + (t.size() % 2 ? a : b));
  return t;
}

TEST(Generator, PatternsAndLists) {
  struct Case {
    std::vector<int> times;
    std::string text;
  } cases[] = {
      {every(100, 50, 11), "PERIOD(100)"},
      {every(100, 50, 10), "100 150 200 250 300 350 400 450 500 550"},
      {alternating(20, 30, 70, 14), "REPEAT(20  1000  0  30  100)"},
      {alternating(20, 30, 70, 20), "REPEAT(20  1000  0  30  100  130  200  230  300)"},
      {{10, 60, 90}, "10  60  90"},
      {{5}, "5"},
      {{3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8}, "Invalid data for DIGVERA"},
      {{10, 20, 40, 70, 110, 160, 220, 290, 370, 460, 560}, "10 20 40 70 110 160 220 290 370 460 560"},
  };
  for (const Case& c : cases) EXPECT_EQ(analyse2(c.times), c.text);
  // Groups of four edges (intervals 10, 20, 30, 40 over and over).
  std::vector<int> four{0};
  for (int i = 0; i < 15; ++i) four.push_back(four.back() + 10 * (i % 4 + 1));
  EXPECT_EQ(analyse2(four), "REPEAT(0  1000  0  10  30  60  100)");
  // Eight-edge groups: intervals repeating every eight.
  std::vector<int> eight{0};
  int steps[8] = {10, 20, 30, 40, 50, 60, 70, 80};
  for (int i = 0; i < 12; ++i) eight.push_back(eight.back() + steps[i % 8]);
  EXPECT_EQ(analyse2(eight), "REPEAT(0 1000 0 10 30 60 100 150 210 280 360)");
}

TEST(Generator, FileLinesLevelsAndName) {
  Drawing d = with_edges({});
  EXPECT_EQ(save1(d), "GEN1  A  CLK0   \r\n");
  Drawing high = with_edges({10, 60, 90}, high_line(0));
  add_string(high, label_y(1), "B");  // a second node with nothing drawn: it starts low
  EXPECT_EQ(save1(high), "GEN1  A  CLK1  10  60  90\r\nGEN2  B  CLK0   \r\n");
  // Edges are taken in table order, unsorted: the interval goes negative.
  Drawing back = with_edges({50, 20, 80});
  EXPECT_EQ(analyse(back)[0], "50  20  80");
  back.str1 = "abc";
  EXPECT_EQ(generator_name(back), "abc.GEN");
  // Deleted segments are neither levels nor edges.
  Drawing del = with_edges({10});
  del.table[0] = {};
  del.table[1] = {};
  EXPECT_EQ(save1(del), "GEN1  A  CLK0   \r\n");
}

}  // namespace
}  // namespace vectors
