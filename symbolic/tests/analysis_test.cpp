// The analysis as the command line starts it: its arguments, the files it finds, the numbers' locale.
#include "symbolic/analysis.h"

#include <chrono>
#include <clocale>
#include <fstream>
#include <thread>

#include "symbolic/tests/test_support.h"

namespace {

namespace fs = std::filesystem;

using symbolic::parse_command_line;

// Only a dot in the last path component counts, so the one in `my.proj` survives even when the
// file name has no extension of its own: `/w/my.proj/amp` becomes `/w/my.proj/amp.crc`.
TEST(Estens, ReplacesTheLastComponentsExtensionOnly) {
  struct Case {
    const char* in;
    const char* ext;
    const char* out;
  } cases[] = {{"./amp.crc", ".out", "./amp.out"},
               {"../x/amp", ".grf", "../x/amp.grf"},
               {"/w/my.proj/amp.CRC", ".out", "/w/my.proj/amp.out"},
               {"/w/my.proj/amp", ".crc", "/w/my.proj/amp.crc"},
               {"C:\\WORK\\AMP.CRC", ".grf", "C:\\WORK\\AMP.grf"}};
  for (const Case& c : cases) EXPECT_EQ(symbolic::estens(c.in, c.ext).string(), c.out);
}

// Splitting from the right lets a path contain commas: `/w/a,b/amp.crc,1,2.5` keeps `a,b` and
// takes 1 as the mode. The error is given in percent and stored as a fraction, 2.5 becoming 0.025,
// and one that is no number reads as 0. A name gets the extension `.CRC` unless it is empty.
TEST(CommandLine, ThreeFieldsSplitAtTheLastTwoCommas) {
  struct Case {
    const char* text;
    const char* filin;
    int mode;
    double err;
  } cases[] = {
      {"C:\\WORK\\AMP.CRC,0,0", "C:\\WORK\\AMP.CRC", 0, 0},
      {"AMP,2,5", "AMP.CRC", 2, 0.05},
      {"/w/a,b/amp.crc,1,2.5", "/w/a,b/amp.CRC", 1, 0.025},
      {"./rc,2,5", "./rc.CRC", 2, 0.05},
      {"amp", "amp.CRC", 0, 0},
      {"amp,1", "amp.CRC", 1, 0},
      {"amp,,", "amp.CRC", 0, 0},
      {"amp,1,x", "amp.CRC", 1, 0},
      {"", "", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    symbolic::CommandLine cl = parse_command_line(c.text);
    EXPECT_EQ(cl.filin.string(), c.filin);
    EXPECT_EQ(cl.app_mode, c.mode);
    EXPECT_DOUBLE_EQ(cl.app_err, c.err);
  }
}

// An empty mode field means 0 (see `amp,,` above), but text that is there must be exactly 0, 1 or
// 2; 1.5 is refused rather than cut to 1.
TEST(CommandLine, ModeMustBeZeroOneOrTwo) {
  for (const char* text : {"amp,3,0", "amp,x,0", "amp,-1,0", "amp,1.5,0"}) {
    symbolic::FatalError e = symtest::fatal_of([&] { parse_command_line(text); });
    EXPECT_EQ(e.message(), "Not valid analysis mode") << text;
  }
}

class Analyse : public symtest::TempDirTest {};

TEST_F(Analyse, NoFileOpen) {
  symbolic::FatalError e = symtest::fatal_of([] { symbolic::analyse("", 0, 0); });
  EXPECT_EQ(e.text(), "No file open");
}

TEST_F(Analyse, FolderWithADotAndTheNetlistInAnyCase) {
  fs::create_directory(dir / "my.proj");
  std::ofstream(dir / "my.proj" / "AMP.CRC") << "t\nI1 1 0 1 1\nG1 1 0 1 0\n.OUT 1\n.END\n";
  // The name asked for differs in case from the file on disk. The results take the spelling asked
  // for, `amp`, and the netlist keeps its own.
  fs::path grf = symbolic::analyse(dir / "my.proj" / "amp.crc", 0, 0);
  EXPECT_EQ(grf, dir / "my.proj" / "amp.grf");
  EXPECT_TRUE(fs::exists(dir / "my.proj" / "amp.out"));
  EXPECT_TRUE(fs::exists(dir / "my.proj" / "amp.grf"));
  EXPECT_TRUE(fs::exists(dir / "my.proj" / "AMP.CRC"));
  // The iterator does not descend, so the one entry is `my.proj` itself: nothing was written
  // beside the folder.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(Analyse, NumbersIgnoreTheUsersLocale) {
  const char* comma = nullptr;
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "it_IT.UTF-8"})
    if (std::setlocale(LC_NUMERIC, name)) {
      comma = name;
      break;
    }
  // Without a decimal-comma locale the checks below would pass whatever the analysis did, so the
  // test is skipped instead.
  if (!comma) GTEST_SKIP() << "no decimal-comma locale installed";
  fs::path p = netlist("l.crc", {"I1 1 0 1 1", "G1 1 0 0.5 1", "C1 1 0 2.5e-3 0", ".OUT 1", ".END"});
  symbolic::analyse(p, 0, 0);
  // The locale is process-wide, so it is put back before the checks and the tests that follow.
  std::setlocale(LC_NUMERIC, "C");
  EXPECT_EQ(slurp(dir / "l.grf").substr(0, 15), "C1 \n +0.5\n +1.0");
  EXPECT_NE(slurp(dir / "l.grf").find("\n0.0025\n"), std::string::npos);
}

// The report's execution time is the analysis's own: a progress display that takes
// 20 ms at each of its steps adds nothing to it.
TEST_F(Analyse, ExecutionTimeLeavesOutTheProgressDisplay) {
  fs::path p = netlist("rc.crc", {"V1 1 0 1 0", "G1 1 2 1 0", "C1 2 0 1 0", "G2 2 3 2 0", "C2 3 0 1 0",
                                  ".OUT 3", ".END"});
  int steps = 0;
  symbolic::analyse(p, 0, 0, [&](const symbolic::Progress&, bool) {
    ++steps;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  });
  // At least three steps keep the sleeps (60 ms or more) well clear of the limit below (30 ms for
  // three steps).
  ASSERT_GE(steps, 3);
  std::string report = slurp(dir / "rc.out");
  size_t at = report.rfind("execution time: ");
  ASSERT_NE(at, std::string::npos) << report;
  // 16 is the length of the label "execution time: "; `stod` stops at the " sec" after the number.
  double seconds = std::stod(report.substr(at + 16));
  EXPECT_GE(seconds, 0.0);
  EXPECT_LT(seconds, 0.01 * steps) << report.substr(at);  // the sleeps alone were 20 ms a step
  EXPECT_EQ(report.substr(report.size() - 4), " sec");
}

}  // namespace
