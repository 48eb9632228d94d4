#include "symbolic/fatal_error.h"

#include <new>

#include "symbolic/analysis.h"
#include "symbolic/tests/test_support.h"

namespace {

namespace fs = std::filesystem;

using symbolic::FatalError;
using symtest::fatal_of;

TEST(FatalError, TextIsMessageArrowDetail) {
  FatalError e("Input file cannot be open", "/x/amp.crc");
  EXPECT_EQ(e.text(), "Input file cannot be open -> /x/amp.crc");
  EXPECT_STREQ(e.what(), e.text().c_str());
  EXPECT_EQ(FatalError("No file open", "").text(), "No file open");
  EXPECT_STREQ(symbolic::kFatalTitle, "ERROR !");
  // A long detail is kept whole.
  std::string path(300, 'p');
  EXPECT_EQ(FatalError("Input file cannot be open", path).text().size(), 29 + 300u);
}

TEST(GuardedAllocation, LimitsAndFailures) {
  EXPECT_NO_THROW(symbolic::nuovo(16383));
  EXPECT_EQ(fatal_of([] { symbolic::nuovo(16384); }).text(), "Too Big Coefficient!");
  EXPECT_NO_THROW(symbolic::newgl(65532));
  EXPECT_NO_THROW(symbolic::newgl(65535));
  EXPECT_EQ(fatal_of([] { symbolic::newgl(65536); }).text(), "Too Big Coefficient!");
  EXPECT_EQ(fatal_of([] { symbolic::guard_nuovo(10, []() -> int { throw std::bad_alloc(); }); }).text(),
            "Memory Full!");
  EXPECT_EQ(fatal_of([] { symbolic::guard_newgl(10, []() -> int { throw std::bad_alloc(); }); }).text(),
            "Memory FULL!");
  EXPECT_EQ(fatal_of([] { symbolic::new_error(); }).text(), "(heap) Memory Full");
}

class EveryMessage : public symtest::TempDirTest {};

// Each of the analyser's fatal messages, reached through a whole analysis.
TEST_F(EveryMessage, ThroughTheAnalysis) {
  std::string crc = (dir / "a.crc").string();
  netlist("sing.crc", {"G1 1 0 1 0", "H1 1 0 2 0 1 0", ".OUT 1", ".END"});
  netlist("bad.crc", {"G1 1 0 1 0", "Q1 1 0 1 0", ".OUT 1", ".END"});
  netlist("noend.crc", {"G1 1 0 1 0", ".OUT 1"});
  netlist("noout.crc", {"G1 1 0 1 0", ".END"});
  // 128 unknowns need 16384 cells, one more than the guarded allocation gives.
  netlist("big.crc", {"G1 128 0 1 0", ".OUT 1", ".END"});
  std::vector<std::string> fits;
  for (int i = 1; i <= 126; ++i) fits.push_back("G" + std::to_string(i) + " " + std::to_string(i) + " 0 1 1");
  fits.push_back(".OUT 1");
  fits.push_back(".END");
  netlist("fits.crc", fits);
  netlist("e.crc", {"G1 1 0 1 0", ".OUT 1", ".END"});
  fs::create_directory(dir / "e.grf");
  struct Case {
    const char* file;
    std::string text;
  } cases[] = {
      {"a", "Input file cannot be open -> " + crc},
      {"bad", "Not valid symbol in input file -> Q1 1 0 1 0"},
      {"noend", ".END missing in input file -> " + (dir / "noend.crc").string()},
      {"noout", ".OUT missing in input file -> " + (dir / "noout.crc").string()},
      {"sing", "ERROR! Singular matrix."},
      {"big", "Too Big Coefficient!"},
      {"e", "ERRORE! Non posso aprire  -> " + (dir / "e.grf").string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(fatal_of([&] { symbolic::analyse(dir / c.file, 0, 0); }).text(), c.text);
  }
  EXPECT_NO_THROW(symbolic::analyse(dir / "fits", 0, 0));
}

}  // namespace
