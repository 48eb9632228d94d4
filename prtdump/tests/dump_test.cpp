// The print-screen drivers' output: byte counts, both printer streams decoded back to
// bitmaps and compared dot for dot with the screen scaled as the drivers scale it, in
// every planar mode, page and option; the decoders checked on netpbm's own output.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/testing/run_program.h"
#include "platform/testing/temp_dir.h"
#include "prtdump/dump.h"
#include "prtdump/tests/decoders.h"

namespace prtdump {
namespace {

using prtdump_test::Bitmap;
using prtdump_test::decode_escp;
using prtdump_test::decode_pcl;

// A screen of random colours in the planes of `page`, and some ink in the other page so
// that reading the wrong page shows.
Screen random_screen(int mode, int page, unsigned seed) {
  Screen s;
  s.mode = mode;
  s.page = page;
  std::mt19937 rng(seed);
  for (auto& p : s.planes) {
    p.resize(pc::kSnapshotPlaneSize);
    for (auto& b : p) b = uint8_t(rng() & rng() & rng());  // mostly blank, some ink
  }
  return s;
}

bool ink(const Screen& s, int x, int y) {
  uint32_t off = (uint32_t(s.page) * 0x8000u + uint32_t(y) * 80 + uint32_t(x / 8)) & 0xFFFF;
  for (const auto& p : s.planes)
    if (p[off] & (0x80 >> (x % 8))) return true;
  return false;
}

// How often source pixel i is repeated: a, and b more for every (c + 1)-th one.
int repeats(const Axis& ax, int i) {
  int r = ax.a;
  if (ax.c < 5000 && i % (ax.c + 1) == ax.c) r += int16_t(ax.b);
  return r;
}

// The screen as the printer should show it.
Bitmap expected(Kind kind, const Options& o, const Screen& s) {
  Scaling sc = scaling_for(kind, o.density);
  std::vector<int> xs, ys;
  for (int x = 0; x < 640; ++x)
    for (int r = 0; r < repeats(sc.x, x); ++r) xs.push_back(x);
  for (int y = 0; y < 350; ++y)
    for (int r = 0; r < repeats(sc.y, y); ++r) ys.push_back(y);
  Bitmap b;
  b.pad(int(xs.size()), int(ys.size()));
  for (std::size_t row = 0; row < ys.size(); ++row)
    for (std::size_t col = 0; col < xs.size(); ++col)
      if (ink(s, xs[col], ys[row]) != bool(o.invert)) b.set(int(col), int(row));
  return b;
}

TEST(Scaling, CountsOfTheFourSetUps) {
  struct Case {
    Kind kind;
    uint8_t density;
    int dots, rows;
  } cases[] = {{Kind::dot, 0, 960, 393}, {Kind::dot, 1, 1920, 393}, {Kind::laser, 0, 640, 466}, {Kind::laser, 1, 746, 584}};
  for (const Case& c : cases) {
    Scaling s = scaling_for(c.kind, c.density);
    EXPECT_EQ(scale_count(640, s.x), c.dots);
    EXPECT_EQ(scale_count(350, s.y), c.rows);
  }
  EXPECT_EQ(scaling_for(Kind::dot, 2).x.c, 1);      // only 1 chooses the 240-dot set-up
  EXPECT_EQ(scaling_for(Kind::laser, 7).x.c, 5);    // any value but 0 does
}

TEST(Dump, ByteCountsOfTheDefaultAndDenseOutputs) {
  Screen s = random_screen(0x10, 0, 1);
  EXPECT_EQ(dump_graphics_screen(Kind::dot, {0, 0, 1, 1}, s).size(), 48309u);
  EXPECT_EQ(dump_graphics_screen(Kind::dot, {1, 0, 1, 1}, s).size(), 96309u);
  EXPECT_EQ(dump_graphics_screen(Kind::laser, {0, 0}, s).size(), 40105u);
  EXPECT_EQ(dump_graphics_screen(Kind::laser, {1, 0}, s).size(), 58429u);
  EXPECT_EQ(dump_graphics_screen(Kind::dot, {0, 0, 0, 0}, s).size(), 48309u - 100);
}

TEST(Dump, StreamLayoutOfBothDrivers) {
  Screen blank = random_screen(0x10, 0, 2);
  for (auto& p : blank.planes) std::fill(p.begin(), p.end(), 0);
  std::string dot = dump_graphics_screen(Kind::dot, {}, blank);
  ASSERT_EQ(dot.substr(0, 6), std::string("\r\n\x1B" "3\x18\r"));
  std::string band = std::string("\x1BL\xC0\x03", 4) + std::string(960, '\0') + "\r\n";
  for (int i = 0; i < 50; ++i) EXPECT_EQ(dot.substr(6 + std::size_t(i) * 966, 966), band) << i;
  EXPECT_EQ(dot.substr(dot.size() - 3), std::string("\x1B" "3\x24"));
  std::string laser = dump_graphics_screen(Kind::laser, {}, blank);
  EXPECT_EQ(laser.substr(0, 20), std::string("\r\r\x1B&a8L\r\x1B*t100R\x1B*r1A"));
  EXPECT_EQ(laser.substr(20, 6), "\x1B*b80W");
  EXPECT_EQ(laser.substr(laser.size() - 9), std::string("\x1B*rB\x1B&a0L"));
}

TEST(Dump, DecodesToTheScaledScreenInEveryModeAndOption) {
  struct Case {
    int mode, page;
    Kind kind;
    Options o;
  } cases[] = {
      {0x10, 0, Kind::dot, {0, 0, 1, 1}},   {0x10, 1, Kind::dot, {1, 0, 1, 1}},
      {0x0D, 0, Kind::dot, {0, 1, 1, 1}},   {0x12, 0, Kind::dot, {1, 1, 1, 1}},
      {0x0E, 2, Kind::laser, {0, 0}},       {0x10, 1, Kind::laser, {1, 0}},
      {0x0F, 0, Kind::laser, {0, 1}},       {0x12, 0, Kind::laser, {1, 1}},
      {0x11, 0, Kind::dot, {0, 0, 1, 1}},
  };
  unsigned seed = 10;
  for (const Case& c : cases) {
    Screen s = random_screen(c.mode, c.page, ++seed);
    std::string out = dump_graphics_screen(c.kind, c.o, s);
    Bitmap got = c.kind == Kind::dot ? decode_escp(out) : decode_pcl(out);
    Bitmap want = expected(c.kind, c.o, s);
    // The dot-matrix stage sends whole bands: rows below the screen's last are blank.
    int extra = int(got.rows.size()) - int(want.rows.size());
    ASSERT_GE(extra, 0) << c.mode;
    for (int k = 0; k < extra; ++k) {
      for (bool dot : got.rows[want.rows.size() + std::size_t(k)]) ASSERT_FALSE(dot) << c.mode;
    }
    got.rows.resize(want.rows.size());
    if (c.kind == Kind::laser && c.o.invert) {
      // The padding bits after the scaled width print blank.
      for (auto& r : got.rows)
        for (std::size_t x = std::size_t(want.width()); x < r.size(); ++x) ASSERT_FALSE(r[x]);
    }
    for (auto& r : got.rows) r.resize(std::size_t(want.width()));
    EXPECT_TRUE(got.rows == want.rows) << "mode " << c.mode << " density " << int(c.o.density) << " invert "
                                       << int(c.o.invert);
  }
}

TEST(Dump, InvertedBlankScreenAndTheFullLastByte) {
  Screen blank = random_screen(0x10, 0, 3);
  for (auto& p : blank.planes) std::fill(p.begin(), p.end(), 0);
  // 746 dots: every row's last byte carries 2 dots and 6 blank bits after complementing.
  std::string out = dump_graphics_screen(Kind::laser, {1, 1}, blank);
  std::size_t first_row = out.find("\x1B*b94W") + 6;
  EXPECT_EQ(uint8_t(out[first_row]), 0xFF);
  EXPECT_EQ(uint8_t(out[first_row + 93]), 0xC0);
  // 640 dots fill their last byte: it is complemented whole, not wiped as padding.
  std::string full = dump_graphics_screen(Kind::laser, {0, 1}, blank);
  std::size_t row = full.find("\x1B*b80W") + 6;
  EXPECT_EQ(uint8_t(full[row + 79]), 0xFF);
  // The dot-matrix stage at 960 dots likewise.
  Bitmap dots = decode_escp(dump_graphics_screen(Kind::dot, {0, 1, 1, 1}, blank));
  EXPECT_TRUE(dots.rows[0][959]);
}

// netpbm's converters write the two languages as printers expect them: the decoders must
// read those back to the very bitmap.
TEST(Decoders, ReadNetpbmsOwnOutput) {
  std::mt19937 rng(5);
  const int w = 200, h = 37;
  Bitmap want;
  want.pad(w, h);
  std::string pbm = "P1\n" + std::to_string(w) + " " + std::to_string(h) + "\n";
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      bool on = rng() % 3 == 0;
      if (on) want.set(x, y);
      pbm += on ? "1 " : "0 ";
    }
    pbm += "\n";
  }
  suite::testing::TempDir dir;
  const auto in_pbm = dir.write("in.pbm", pbm);
  auto run = [&](const std::string& tool) {
    auto r = suite::testing::run({.argv = {tool, in_pbm.string()}});
    EXPECT_EQ(r.status, 0) << tool << ": " << r.err;
    return r.out;
  };
  Bitmap epson = decode_escp(run("pbmtoepson"));
  Bitmap lj = decode_pcl(run("pbmtolj"));
  for (Bitmap* b : {&epson, &lj}) {
    ASSERT_GE(int(b->rows.size()), h);
    for (int y = h; y < int(b->rows.size()); ++y)
      for (bool dot : b->rows[std::size_t(y)]) EXPECT_FALSE(dot);
    b->rows.resize(std::size_t(h));
    for (auto& r : b->rows) r.resize(std::size_t(w));
  }
  EXPECT_TRUE(epson.rows == want.rows);
  EXPECT_TRUE(lj.rows == want.rows);
}

}  // namespace
}  // namespace prtdump
