// The printer port: a file, a spooler command, and the failures a program sees.
#include "platform/pc/printer.h"

#include <gtest/gtest.h>

#include <chrono>

#include <fstream>
#include <sstream>
#include <unistd.h>

#include "platform/pc/machine.h"
#include "platform/testing/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using namespace pc;

class PrinterTest : public testing::Test {
 protected:
  // Binary mode keeps "\r\n" and control bytes as they were written. A file that cannot be opened
  // gives an empty string, the same as an empty file.
  static std::string contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Must stay ahead of dir_, which is initialised from it: members are built in declaration order.
  suite::testing::TempDir temp_;
  const fs::path dir_ = temp_.path();
};

TEST_F(PrinterTest, BytesAreAppendedToTheFile) {
  fs::path out = dir_ / "listing.prn";
  {
    Printer p(out.string());
    EXPECT_EQ(p.status(), lpt::Ready);
    EXPECT_TRUE(p.write(std::string_view("\x1b@line 1\r\n", 10)));
    EXPECT_TRUE(p.write(uint8_t(0x0C)));
  }
  {
    // A second Printer on the same path has to add to what the first one left; truncating on open
    // would lose the 11 bytes checked below.
    Printer p(out.string());
    EXPECT_TRUE(p.write("again"));
  }
  EXPECT_EQ(contents(out), std::string("\x1b@line 1\r\n\x0c", 11) + "again");
}

TEST_F(PrinterTest, BytesReachTheCommandOnItsStandardInput) {
  fs::path out = dir_ / "spooled.bin";
  Printer p("|dd of=" + out.string() + " status=none");
  // All 256 byte values go through, so a stop at NUL or a newline translation on the way would
  // show.
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes.push_back(char(i));
  EXPECT_EQ(p.status(), lpt::Ready);
  EXPECT_TRUE(p.write(bytes));
  p.close();  // waits for the program
  EXPECT_EQ(contents(out), bytes);
  EXPECT_EQ(p.destination(), "program dd of=" + out.string() + " status=none");
}

TEST_F(PrinterTest, FailingPrintersAreReported) {
  struct Case {
    std::string setting;
    bool fails;
  };
  const Case cases[] = {
      {(dir_ / "ok.prn").string(), true},           // the setting says off line
      {(dir_ / "no" / "such" / "dir.prn").string(), false},  // the file cannot be made
      {"|/nonexistent/spooler -x", false},          // the program cannot be started
      {"|", false},                                 // no program named
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.setting);
    Printer p(c.setting, c.fails);
    EXPECT_EQ(p.status(), lpt::Offline);
    EXPECT_FALSE(p.write("text"));
  }
  // The directory exists, so the off line setting is what kept this file from being made.
  EXPECT_FALSE(fs::exists(dir_ / "ok.prn"));
}

TEST_F(PrinterTest, AProgramThatStopsReadingFailsTheWrite) {
  Printer p("|true");
  // 4 MiB is far more than a pipe holds by default, so the write cannot succeed just by filling
  // the buffer before the program exits.
  std::string lots(4 << 20, 'x');
  EXPECT_FALSE(p.write(lots));
  EXPECT_EQ(p.status(), lpt::Offline);
}

TEST_F(PrinterTest, AProgramThatTakesNothingTimesOut) {
  // sleep never reads its input: the write gives up after the bound instead of hanging.
  Printer p("|sleep 30");
  p.set_time_bound(200);
  std::string lots(16 << 20, 'x');
  auto start = std::chrono::steady_clock::now();
  EXPECT_FALSE(p.write_page(lots));
  // The limit lies below the 30 seconds of the sleep, so passing means the write did not simply
  // wait for the program to end.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  EXPECT_EQ(p.status(), lpt::Offline);
}

TEST_F(PrinterTest, DefaultIsLpt1PrnInTheCurrentDirectory) {
  Config c;
  c.drives = {Drive{'C', dir_}};
  {
    // The inner scope destroys the machine before the file is read back.
    Machine m(c);
    ASSERT_EQ(m.dos().getcwd(), "C:\\");
    EXPECT_TRUE(m.printer().write("page"));
  }
  EXPECT_EQ(contents(dir_ / "LPT1.PRN"), "page");
}

}  // namespace
