// Reading netlists: element counts, line forms, names, directives and rejections.
#include "symbolic/netlist_input.h"

#include "symbolic/tests/test_support.h"

namespace {

namespace fs = std::filesystem;

using symbolic::Input;
using symtest::fatal_of;

class FirstPass : public symtest::TempDirTest {
 protected:
  // A new Input for each call keeps the totals of one netlist out of the next. They are returned
  // by value, since the Input ends with the call.
  symbolic::CrcInf count(const std::vector<std::string>& lines) {
    Input in;
    in.Dim_Mat(netlist("c.crc", lines));
    return in.Inf;
  }
};

TEST_F(FirstPass, CountsEveryElementLetter) {
  struct Case {
    const char* line;
    int Dim, Nnodi, ncom, NgV, ncl;
  } cases[] = {
      {"C1 1 0 1 0", 1, 1, 1, 0, 1},       {"G1 2 1 1 0", 2, 2, 1, 0, 1},
      {"I1 1 0 1 0", 1, 1, 1, 0, 0},       {"L1 1 0 1 0", 2, 1, 1, 0, 1},
      {"V1 3 0 1 0", 4, 3, 1, 1, 0},       {"E1 1 0 2 0 1 0", 3, 2, 1, 0, 0},
      {"F1 1 0 0 2 1 0", 3, 2, 1, 0, 0},   {"N1 1 0 2 0 1 0", 3, 2, 1, 0, 0},
      {"H1 1 0 4 0 1 0", 4, 4, 1, 0, 0},   {"K1 1 0 2 0 0.5 1 2 0", 4, 2, 3, 0, 3},
      {"Y1 1 0 2 0 1 0", 4, 2, 1, 0, 1},   {"O1 3 0 1 2", 4, 3, 0, 0, 0},
      {"g1 1 0 1 0", 1, 1, 1, 0, 1},       {"Gbe_Q1 2 0 0.001 0", 2, 2, 1, 0, 1},
      {"Hgm_Q1 3 0 2 0 0.04 0", 3, 3, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    symbolic::CrcInf inf = count({c.line, ".OUT 1", ".END"});
    EXPECT_EQ(inf.Dim, c.Dim);
    EXPECT_EQ(inf.Nnodi, c.Nnodi);
    EXPECT_EQ(inf.ncom, c.ncom);
    EXPECT_EQ(inf.NgV, c.NgV);
    EXPECT_EQ(inf.ncl, c.ncl);
  }
}

TEST_F(FirstPass, CurrentSourceAndConductance) {
  symbolic::CrcInf inf = count({"I1 1 0 1 1", "G1 1 0 1 1", ".OUT 1", ".END"});
  EXPECT_EQ(inf.Dim, 1);
  EXPECT_EQ(inf.Nnodi, 1);
  EXPECT_EQ(inf.ncom, 2);
  EXPECT_EQ(inf.NgV, 0);
}

TEST_F(FirstPass, CommentsDirectivesAndLineForms) {
  // Lower-case directives, comments, blanks before a comment token, other directives,
  // trailing blanks, an LF line end among CR LF and a very long line all pass.
  std::string long_line = "G2 1 2 1 0" + std::string(5000, ' ');
  // Reading stops at ".end"; otherwise the X1 line, whose letter is no element, would be rejected.
  // Three elements remain, none with a branch, so Dim equals the two nodes.
  symbolic::CrcInf inf = count({"* a comment", "   *indented comment", ".AC ignored", "g1 1 0 1 0   ",
                                long_line, "C1 2 0 1 0\n.out 2", ".end", "X1 this is never read"});
  EXPECT_EQ(inf.Nnodi, 2);
  EXPECT_EQ(inf.ncom, 3);
  EXPECT_EQ(inf.Dim, 2);
}

TEST_F(FirstPass, LongestNamesFitTheirFields) {
  // A name may have 9 characters. K is held to 7 because its extra entries, LpK234567 and
  // LsK234567, put two letters in front.
  symbolic::CrcInf inf = count({"G23456789 1 0 1 0", "K234567 1 0 2 0 0.5 1 2 0", ".OUT 1", ".END"});
  EXPECT_EQ(inf.ncom, 4);
}

TEST_F(FirstPass, At126SymbolsTheTableIsFull) {
  std::vector<std::string> lines;
  // Symbol codes start at 2 and a product stores them as single chars, so 126 entries end at code
  // 127, the highest value of a signed char.
  for (int i = 0; i < 126; ++i) lines.push_back("G" + std::to_string(i) + " 1 0 1 0");
  lines.push_back(".OUT 1");
  lines.push_back(".END");
  EXPECT_EQ(count(lines).ncom, 126);
  // The extra element goes to the front because a line after ".END" would not be read, and the
  // limit would not be tested.
  lines.insert(lines.begin(), "G126 1 0 1 0");
  symbolic::FatalError e = fatal_of([&] { count(lines); });
  EXPECT_EQ(e.message(), "Too many symbols in input file");
  EXPECT_EQ(e.detail(), (dir / "c.crc").string());
}

// The detail is the offending line without its trailing blanks, or the path when the file as a
// whole lacks a directive. Order matters: an ".OUT" after ".END" counts as missing, and a bare
// "G1" is reported for its node before its missing value. A number must use up its whole token, so
// 1k is refused.
TEST_F(FirstPass, RejectionsCarryTheirMessageAndDetail) {
  std::string path = (dir / "c.crc").string();
  struct Case {
    std::vector<std::string> lines;
    const char* message;
    std::string detail;
  } cases[] = {
      {{"G1 1 0 1 0", "X1 1 0 1 0  ", ".OUT 1", ".END"}, "Not valid symbol in input file", "X1 1 0 1 0"},
      {{"M1 1 0 1 0", ".OUT 1", ".END"}, "Not valid symbol in input file", "M1 1 0 1 0"},
      {{"G1 1 0 1 0", ".OUT 1"}, ".END missing in input file", path},
      {{"G1 1 0 1 0"}, ".END missing in input file", path},
      {{"G1 1 0 1 0", ".END", ".OUT 1"}, ".OUT missing in input file", path},
      {{"G234567890 1 0 1 0", ".OUT 1", ".END"}, "Element name too long in input file", "G234567890 1 0 1 0"},
      {{"K2345678 1 0 2 0 0.5 1 2 0", ".OUT 1", ".END"}, "Element name too long in input file",
       "K2345678 1 0 2 0 0.5 1 2 0"},
      {{"G1 -1 0 1 0", ".OUT 1", ".END"}, "Not valid node in input file", "G1 -1 0 1 0"},
      {{"G1 1 x 1 0", ".OUT 1", ".END"}, "Not valid node in input file", "G1 1 x 1 0"},
      {{"E1 1 0 40000 0 1 0", ".OUT 1", ".END"}, "Not valid node in input file", "E1 1 0 40000 0 1 0"},
      {{"G1", ".OUT 1", ".END"}, "Not valid node in input file", "G1"},
      {{"G1 1 0 1", ".OUT 1", ".END"}, "Missing value in input file", "G1 1 0 1"},
      {{"K1 1 0 2 0 0.5 1 0", ".OUT 1", ".END"}, "Missing value in input file", "K1 1 0 2 0 0.5 1 0"},
      {{"O1 3 0 1", ".OUT 1", ".END"}, "Missing value in input file", "O1 3 0 1"},
      {{"G1 1 0 1k 0", ".OUT 1", ".END"}, "Not valid value in input file", "G1 1 0 1k 0"},
      {{"G1 1 0 nan 0", ".OUT 1", ".END"}, "Not valid value in input file", "G1 1 0 nan 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    symbolic::FatalError e = fatal_of([&] { count(c.lines); });
    EXPECT_EQ(e.message(), c.message);
    EXPECT_EQ(e.detail(), c.detail);
  }
}

TEST_F(FirstPass, MissingFileCannotBeOpen) {
  // A missing file, and a folder in the netlist's place (which opens for reading but
  // holds no lines): neither is a netlist that could lack its ".END".
  fs::create_directory(dir / "folder.crc");
  for (const char* name : {"none.crc", "folder.crc"}) {
    SCOPED_TRACE(name);
    Input in;
    symbolic::FatalError e = fatal_of([&] { in.Dim_Mat(dir / name); });
    EXPECT_EQ(e.text(), "Input file cannot be open -> " + (dir / name).string());
  }
}

TEST(NetlistLines, MaxOfSix) {
  EXPECT_EQ(Input::Max(1, 7, 3, 0, 0, 0), 7);
  EXPECT_EQ(Input::Max(0, 0, 0, 0, 0, 0), 0);
}

// Four characters are compared without regard to case, so ".OUTPUT" counts as ".OUT" and a shorter
// line fails. A leading blank also fails, so blanks have to be stripped before the call.
TEST(NetlistLines, DirectivesMatchTheirFirstFourCharacters) {
  EXPECT_TRUE(symbolic::starts_with_directive(".end", ".END"));
  EXPECT_TRUE(symbolic::starts_with_directive(".OUTPUT 3", ".OUT"));
  EXPECT_FALSE(symbolic::starts_with_directive(" .END", ".END"));
  EXPECT_FALSE(symbolic::starts_with_directive(".EN", ".END"));
}

}  // namespace
