// Residence: installing the drivers into the PC's chain, Print Screen walking it newest
// first with the real driver programs, text screens passed on to the BIOS print, the
// status byte, the private state folder, and a DOS program of the suite end to end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

#include "host/headless_host.h"
#include "platform/pc/conio.h"
#include "platform/pc/resident.h"
#include "platform/testing/run_program.h"
#include "platform/testing/scoped_env.h"
#include "platform/testing/temp_dir.h"
#include "prtdump/dump.h"
#include "prtdump/tests/decoders.h"

namespace prtdump {
namespace {

namespace fs = std::filesystem;

class Resident : public ::testing::Test {
 protected:
  void install(const std::string& driver) {
    auto r = suite::testing::run({.argv = {std::string(SUITE_BIN) + "/" + driver}, .timeout_seconds = 30});
    ASSERT_TRUE(r.started) << r.err;
    ASSERT_EQ(r.status, 0) << driver << ": " << r.err;
    EXPECT_TRUE(r.out.empty());  // installing is silent
  }
  pc::Config config() {
    pc::Config c;
    c.lpt1 = (dir_ / "lpt1.prn").string();
    return c;
  }
  std::string printed() {
    std::ifstream in(dir_ / "lpt1.prn", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }
  // EGA 640 x 350 with a frame and a filled box.
  static void draw(pc::Machine& m) {
    auto& g = m.graphics();
    int driver = pc::gfx::ega, mode = pc::gfx::ega_hi;
    g.init_graph(driver, mode);
    g.set_color(15);
    g.rectangle(0, 0, 639, 349);
    g.set_fill_style(pc::gfx::solid_fill, 4);
    g.bar(100, 50, 300, 120);
  }
  suite::testing::TempDir temp_;
  const fs::path dir_ = temp_.path();
  const fs::path state_ = dir_ / "state";
  suite::testing::ScopedEnv state_folder_{"SUITE_PC_DIR", state_.string()};
};

TEST_F(Resident, NewestDriverPrintsGraphicsAndBothPassTextOn) {
  install("dotdump");
  install("laserdump");
  auto chain = pc::resident_chain();
  ASSERT_EQ(chain.size(), 2u);
  EXPECT_EQ(chain[0].program.filename(), "dotdump");
  EXPECT_EQ(chain[0].options, (std::vector<uint8_t>{0, 0, 1, 1}));
  EXPECT_EQ(chain[1].program.filename(), "laserdump");
  pc::Machine m(config());
  pc::hook_resident_drivers(m);
  draw(m);
  m.print_screen();
  EXPECT_EQ(m.print_screen_status(), 0);
  m.printer().close();
  std::string laser = printed();
  EXPECT_EQ(laser, dump_graphics_screen(Kind::laser, {}, pc::snapshot_of(m)));
  prtdump_test::Bitmap b = prtdump_test::decode_pcl(laser);
  ASSERT_EQ(b.rows.size(), 466u);
  EXPECT_TRUE(b.rows[0][320]);     // the frame
  EXPECT_TRUE(b.rows[100][200]);   // the box (row 100 of the print is screen row 75)
  EXPECT_FALSE(b.rows[100][400]);
  // In text mode both drivers pass the request on and the BIOS prints the text.
  fs::remove(dir_ / "lpt1.prn");
  m.graphics().close_graph();
  pc::run(m, [&] {
    pc::gotoxy(1, 1);
    pc::cputs("HELLO PRINTER");
    m.print_screen();
    return 0;
  });
  m.printer().close();
  std::string text = printed();
  EXPECT_EQ(text.substr(0, 2), "\r\n");
  EXPECT_EQ(text.substr(2, 13), "HELLO PRINTER");
  EXPECT_EQ(m.print_screen_status(), 0);
}

TEST_F(Resident, StatusByteGuardsAndAFailedPrintDoesNotStopTheNext) {
  install("dotdump");
  pc::Machine m(config());
  pc::hook_resident_drivers(m);
  draw(m);
  m.pokeb(0x50, 0, 1);  // a print in progress: the request is ignored
  m.print_screen();
  m.printer().close();
  EXPECT_FALSE(fs::exists(dir_ / "lpt1.prn"));
  m.pokeb(0x50, 0, 0xFF);  // the last print failed: this one goes ahead
  m.print_screen();
  m.printer().close();
  EXPECT_EQ(printed().size(), 48309u);
  EXPECT_EQ(m.print_screen_status(), 0);
  // A printer that fails leaves FFh.
  pc::Config off = config();
  off.lpt1_fails = true;
  pc::Machine failing(off);
  pc::hook_resident_drivers(failing);
  draw(failing);
  failing.print_screen();
  EXPECT_EQ(failing.print_screen_status(), 0xFF);
}

TEST_F(Resident, NothingStaysResidentOnceTheStateFolderIsCleared) {
  install("dotdump");
  fs::remove_all(state_);
  EXPECT_TRUE(pc::resident_chain().empty());
  pc::Machine m(config());
  pc::hook_resident_drivers(m);
  draw(m);
  m.print_screen();
  m.printer().close();
  // Only the BIOS's own print: text, no bit image.
  EXPECT_EQ(printed().find("\x1BL"), std::string::npos);
}

TEST_F(Resident, StateFolderMustBeTheUsersOwnAndPrivate) {
  fs::create_directories(state_);
  ::chmod(state_.c_str(), 0777);
  std::string error;
  EXPECT_FALSE(pc::install_resident({"/bin/true", {}}, &error));
  EXPECT_NE(error.find("private"), std::string::npos);
  ::chmod(state_.c_str(), 0700);
  EXPECT_TRUE(pc::install_resident({"/bin/true", {}}, &error));
  EXPECT_FALSE(pc::install_resident({"relative/path", {}}, &error));
}

TEST(ResidentChain, HostileLinesArePassedOver) {
  auto chain = pc::parse_resident_chain(
      "00000101 /usr/bin/dotdump\n"
      "zz /bin/x\n"          // not hex
      "000 /bin/x\n"         // half a byte
      "0000 relative\n"      // not an absolute path
      "no-space-at-all\n"
      "\n"
      "0102 /opt/suite/laserdump");
  ASSERT_EQ(chain.size(), 2u);
  EXPECT_EQ(chain[0].options, (std::vector<uint8_t>{0, 0, 1, 1}));
  EXPECT_EQ(chain[1].program, "/opt/suite/laserdump");
  EXPECT_EQ(chain[1].options, (std::vector<uint8_t>{1, 2}));
}

TEST(Snapshot, BytesBothWaysAndDamagedInput) {
  pc::ScreenSnapshot s;
  s.mode = 0x10;
  s.page = 1;
  for (auto& p : s.planes) p.assign(pc::kSnapshotPlaneSize, 0x5A);
  std::string bytes = pc::encode_snapshot(s);
  auto back = pc::decode_snapshot(bytes);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->page, 1);
  EXPECT_EQ(back->planes[3], s.planes[3]);
  EXPECT_FALSE(pc::decode_snapshot(bytes.substr(0, bytes.size() - 1)));
  EXPECT_FALSE(pc::decode_snapshot("SUITEPS"));
  EXPECT_FALSE(pc::decode_snapshot("XUITEPS1\x03\x00"));
  pc::ScreenSnapshot text;
  EXPECT_TRUE(pc::decode_snapshot(pc::encode_snapshot(text)));
}

// waveform from the examples, headless: Print Screen with dotdump resident.
TEST_F(Resident, ADosProgramOfTheSuitePrintsItsScreen) {
  install("dotdump");
  auto r = suite::testing::run(
      {.argv = {std::string(SUITE_BIN) + "/waveform", std::string(SUITE_SOURCE) + "/examples/waveform/adder"},
       .env = {{"SUITE_PC_SCRIPT", "{PrtSc}{Esc}"}, {"SUITE_LPT1", (dir_ / "lpt1.prn").string()}},
       .timeout_seconds = 60});
  ASSERT_TRUE(r.started) << r.err;
  EXPECT_EQ(r.status, 0) << r.err;
  std::string bytes = printed();
  EXPECT_EQ(bytes.size(), 48309u);
  prtdump_test::Bitmap b = prtdump_test::decode_escp(bytes);
  ASSERT_GE(b.rows.size(), 393u);
  // The viewer's white frame: its top line and the names column's right edge (x 70,
  // printed at dot 105: even pixels once, odd ones twice).
  EXPECT_TRUE(b.rows[0][300]);
  EXPECT_TRUE(b.rows[200][105]);
  EXPECT_FALSE(b.rows[200][103]);
}

}  // namespace
}  // namespace prtdump
