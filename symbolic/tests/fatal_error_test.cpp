// Fatal errors: their texts, guarded allocation, every message through an analysis, hostile netlists.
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
  // The message has 25 characters and the arrow with its blanks 4, so 29 + 300 = 329. Cutting the
  // detail to a fixed length would make the size smaller.
  EXPECT_EQ(FatalError("Input file cannot be open", path).text().size(), 29 + 300u);
}

// Both sides of each limit are tried: nuovo takes 16383 and refuses 16384, newgl takes 65535 and
// refuses 65536. A refused size gives one shared text, a failed allocation a different one in each
// guard.
TEST(GuardedAllocation, LimitsAndFailures) {
  EXPECT_NO_THROW(symbolic::nuovo(16383));
  EXPECT_EQ(fatal_of([] { symbolic::nuovo(16384); }).text(), "Too Big Coefficient!");
  EXPECT_NO_THROW(symbolic::newgl(65532));
  EXPECT_NO_THROW(symbolic::newgl(65535));
  EXPECT_EQ(fatal_of([] { symbolic::newgl(65536); }).text(), "Too Big Coefficient!");
  // Size 10 is well inside the limit, so the error comes from the callable, whose bad_alloc the
  // guard must turn into a FatalError.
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
  // G1 fills row 1, column 1 and H1 fills row 1, column 2. Node 2 counts as an unknown but its row
  // stays empty, so the matrix is singular.
  netlist("sing.crc", {"G1 1 0 1 0", "H1 1 0 2 0 1 0", ".OUT 1", ".END"});
  netlist("bad.crc", {"G1 1 0 1 0", "Q1 1 0 1 0", ".OUT 1", ".END"});
  netlist("noend.crc", {"G1 1 0 1 0", ".OUT 1"});
  netlist("noout.crc", {"G1 1 0 1 0", ".END"});
  // 128 unknowns need 16384 cells, one more than the guarded allocation gives.
  netlist("big.crc", {"G1 128 0 1 0", ".OUT 1", ".END"});
  std::vector<std::string> fits;
  // One conductance per node gives 126 unknowns and 126 x 126 = 15876 cells, inside the 16383
  // allowed, and the 126 symbols just fill the symbol table.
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

namespace {

class HostileNetlist : public symtest::TempDirTest {
 protected:
  // Binary mode keeps CR, LF and NUL bytes as given. The temporary stream closes at the end of its
  // statement, so the file is complete before the path is returned.
  fs::path raw(const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return dir / name;
  }
};

// Files no editor writes: each ends the analysis with a clear message and nothing else.
TEST_F(HostileNetlist, EveryOneEndsWithAMessage) {
  std::string many = "T\n", nullors = "T\n";
  // The 10000 lines use just 100 names and 50 nodes, yet the table overflows, because a repeated
  // name still takes an entry of its own.
  for (int i = 0; i < 10000; ++i) many += "G" + std::to_string(i % 100) + " " + std::to_string(i % 50 + 1) + " 0 1 1\n";
  // 13600 branch unknowns and node 32767: more cells than 32 bits count.
  for (int i = 0; i < 13600; ++i) nullors += "O" + std::to_string(i) + " 1 0 1 2\n";
  std::string junk(4096, '\0');
  // As 7919 modulo 256 is 239, an odd number, 256 bytes in a row hold each byte value once, and
  // the junk is the same whenever the test runs.
  for (std::size_t i = 0; i < junk.size(); ++i) junk[i] = static_cast<char>((i * 7919) % 256);
  struct Case {
    const char* name;
    std::string bytes;
    std::string text;
  } cases[] = {
      {"huge", "T\nG1 1 0 1e400 0\n.OUT 1\n.END\n", "Not valid value in input file -> G1 1 0 1e400 0"},
      {"inf", "T\nG1 1 0 -inf 0\n.OUT 1\n.END\n", "Not valid value in input file -> G1 1 0 -inf 0"},
      {"node", "T\nG1 99999999999999999999 0 1 0\n.OUT 1\n.END\n",
       "Not valid node in input file -> G1 99999999999999999999 0 1 0"},
      {"ctrl", "T\nE1 1 0 1e30 0 2 0\n.OUT 1\n.END\n", "Not valid node in input file -> E1 1 0 1e30 0 2 0"},
      {"many", many + ".OUT 1\n.END\n", "Too many symbols in input file -> " + (dir / "many.crc").string()},
      {"nullors", nullors + "G1 32767 0 1 0\n.OUT 1\n.END\n", "Too Big Coefficient!"},
      {"top", "T\nG1 32767 0 1 0\n.OUT 1\n.END\n", "Too Big Coefficient!"},
      {"nul", std::string("T\nG1 1 0 1\0 0\n.OUT 1\n.END\n", 25),
       std::string("Not valid value in input file -> G1 1 0 1\0 0", 44)},
      {"junk", "T\n" + junk, ""},
      {"cr", "T\rG1 1 0 1 0\r.OUT 1\r.END\r", ".END missing in input file -> " + (dir / "cr.crc").string()},
      {"empty", "", ".END missing in input file -> " + (dir / "empty.crc").string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    raw(std::string(c.name) + ".crc", c.bytes);
    FatalError e = fatal_of([&] { symbolic::analyse(dir / c.name, 0, 0); });
    if (c.text.empty())
      EXPECT_EQ(e.message(), "Not valid symbol in input file");
    else
      EXPECT_EQ(e.text(), c.text);
    // A refused netlist must not leave a report behind that could pass for a result.
    EXPECT_FALSE(fs::exists(dir / (std::string(c.name) + ".out")));
  }
  // CR LF line ends are the editor's own.
  raw("crlf.crc", "T\r\nG1 1 0 1 0\r\nI1 1 0 1 1\r\n.OUT 1\r\n.END\r\n");
  EXPECT_NO_THROW(symbolic::analyse(dir / "crlf", 0, 0));
}

}  // namespace
