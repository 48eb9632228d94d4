// The stored screens: the three block codings, the colour table, round trips of every image, damaged records and the painter's clipping.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/pc/machine.h"
#include "svfdesign/screen_image.h"

namespace svfdesign {
namespace {

// Takes ints so that tests can list zeros and bytes from 80h up without casts. The string keeps
// its length, so zero bytes inside a record count like any others.
std::string Rec(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(char(b));
  return s;
}

// A 4 x 1 record around two blocks.
std::string Image(const std::string& chars, const std::string& attrs, int w = 4, int h = 1) {
  // The five header bytes are row, column, width, height and a colour table flag, here row 3,
  // column 5 and no table. The blocks are joined on unchecked, which lets the tests pass in ones
  // that do not fit the size.
  return Rec({3, 5, w, h, 0}) + chars + attrs;
}

// A block is a mode byte, a payload length with the low byte first, then the payload. Mode 0 holds
// plain values. In mode 1 a byte with the high bit set is a value plus 80h and a count follows, so
// C2 03 gives three 42h. Mode 2 starts its payload with the escape word, which the length
// includes: 2, 6, 0 covers two escape bytes and four bytes of data.
TEST(ScreenBlocks, DecodeEachMode) {
  struct Case {
    const char* what;
    std::string block;
    std::vector<uint8_t> values;
  };
  const Case cases[] = {
      {"stored", Rec({0, 3, 0, 0x41, 0x80, 0x00}), {0x41, 0x80, 0x00}},
      {"high-bit runs", Rec({1, 5, 0, 0x41, 0xC2, 3, 0x80, 0}), {0x41, 0x42, 0x42, 0x42}},
      {"run of count 0 writes nothing", Rec({1, 4, 0, 0x85, 0, 0x20, 0x21}), {0x20, 0x21}},
      {"one-byte escape", Rec({2, 6, 0, 0x00, 0x00, 0x41, 0x00, 4, 0xDB}), {0x41, 0xDB, 0xDB, 0xDB, 0xDB}},
      {"escape with count 0", Rec({2, 6, 0, 0xFE, 0x00, 0xFE, 0, 0x41, 0x42}), {0x42}},
      // A word escape with a high byte: its two bytes, count and value; its low byte
      // alone is an ordinary value.
      {"two-byte escape", Rec({2, 8, 0, 0x1B, 0x07, 0x1B, 0x07, 3, 0x2A, 0x1B, 0x41}),
       {0x2A, 0x2A, 0x2A, 0x1B, 0x41}},
  };
  for (const auto& c : cases) {
    // The position goes in as the block's start and must come out just past its end, because in an
    // image the attribute block begins where the character block stops.
    std::size_t pos = 0;
    auto v = DecodeBlock(c.block, pos);
    ASSERT_TRUE(v) << c.what;
    EXPECT_EQ(*v, c.values) << c.what;
    EXPECT_EQ(pos, c.block.size()) << c.what;
  }
}

TEST(ScreenBlocks, EncodeDecodeRoundTripsInEveryMode) {
  std::vector<uint8_t> v = {0, 0, 0, 0, 0, 1, 2, 0x7F, 0x7F, 0x7F, 0x7F, 0x7F, 0x20, 0x20, 0, 5};
  for (int i = 0; i < 300; ++i) v.push_back(0x41);  // a run longer than one count byte
  // The first element fixes the pair type for the whole list, so the escape is an int here and is
  // cast for the call. Escapes 00h and 41h also occur as data, so the lone 0 before the 5 must
  // come back as a value and not start a run.
  for (auto [mode, esc] : {std::pair{kStored, 0}, {kHighBitRuns, 0}, {kEscapeRuns, 0x00}, {kEscapeRuns, 0x41},
                           {kEscapeRuns, 0x7F20}}) {
    auto block = EncodeBlock(v, mode, uint16_t(esc));
    ASSERT_TRUE(block) << int(mode) << " " << esc;
    std::size_t pos = 0;
    auto back = DecodeBlock(*block, pos);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, v) << int(mode) << " " << esc;
  }
  EXPECT_FALSE(EncodeBlock({0x20, 0xCD}, kHighBitRuns));  // mode 1 cannot carry 80h and up
}

TEST(ScreenImages, ColourTableMapsAttributes) {
  // The last header byte is 1, so a table of 20 colours stands between the header and the two
  // blocks.
  std::string rec = Rec({1, 1, 2, 1, 1});
  // Entries count from 1 and entry i holds 10h + i, so attribute 2 becomes 12h, while 21 lies past
  // the last entry.
  for (int i = 1; i <= 20; ++i) rec.push_back(char(0x10 + i));
  rec += Rec({0, 2, 0, 'A', 'B', 0, 2, 0, 2, 21});
  auto img = DecodeImage(rec);
  ASSERT_TRUE(img);
  EXPECT_EQ(img->attrs, (std::vector<uint8_t>{0x12, 21}));  // 2 from the table, 21 as it is
  EXPECT_EQ(img->chars, (std::vector<uint8_t>{'A', 'B'}));
}

TEST(ScreenImages, AllStoredImagesRoundTripThroughTheSource) {
  std::ifstream in(SVFDESIGN_SCREENS, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const auto source = ParseScreenSource(text.str());
  ASSERT_EQ(source.size(), 49u);
  ASSERT_EQ(StoredScreenNames().size(), 49u);
  int mode1 = 0;
  for (const auto& s : source) {
    // The lookup gives an empty view for a name it does not hold, so this catches a screen that is
    // in the source but not in the built table.
    const std::string_view rec = StoredScreen(s.name);
    ASSERT_FALSE(rec.empty()) << s.name;
    auto img = DecodeImage(rec);
    ASSERT_TRUE(img) << s.name;
    EXPECT_EQ(img->width * img->height, int(img->chars.size())) << s.name;
    EXPECT_EQ(img->chars, s.image.chars) << s.name;
    EXPECT_EQ(img->attrs, s.image.attrs) << s.name;
    EXPECT_EQ(img->row, s.image.row) << s.name;
    EXPECT_EQ(img->col, s.image.col) << s.name;
    EXPECT_EQ(uint8_t(rec[4]), 0) << s.name;                 // no colour tables
    // Byte 5 is the mode of the character block only because the flag in byte 4 is 0; a colour
    // table would push the block back. Bytes 6 and 7 are its length, which puts the escape word of
    // mode 2 at 8 and 9.
    const uint8_t charMode = uint8_t(rec[5]);
    EXPECT_TRUE(charMode == 2 || charMode == 1) << s.name;
    if (charMode == 2) {
      EXPECT_EQ(uint8_t(rec[8]) | uint8_t(rec[9]) << 8, 0) << s.name;  // escape byte 0
    }
    mode1 += charMode == 1;
  }
  EXPECT_EQ(mode1, 3);
  // Sizes and places the program relies on.
  auto blank = DecodeImage(StoredScreen("ImgBlankBox"));
  ASSERT_TRUE(blank);
  EXPECT_EQ(blank->width, 30);
  EXPECT_EQ(blank->height, 11);
  EXPECT_EQ(blank->row, 4);
  EXPECT_EQ(blank->col, 24);
  EXPECT_EQ(blank->attrs[0], 0x37);
}

TEST(ScreenImages, SourceFaultsNameTheirLine) {
  // The attribute row has one cell where the width asks for two.
  EXPECT_THROW(ParseScreenSource("=== X 2x1 at 1,1\n|ab|\n--- a=30\n|a|\n"), std::runtime_error);
  // The three bytes are one UTF-8 character, a rounded box corner, which code page 437 does not
  // have.
  EXPECT_THROW(ParseScreenSource("=== X 2x1 at 1,1\n|a\xE2\x95\xAD|\n--- a=30\n|aa|\n"), std::runtime_error);
  // The attribute row uses the letter b, but the legend defines only a.
  EXPECT_THROW(ParseScreenSource("=== X 2x1 at 1,1\n|ab|\n--- a=30\n|ab|\n"), std::runtime_error);
  // Width counts characters, not bytes: the full block takes three bytes in UTF-8 but fills one
  // cell and becomes DBh.
  auto ok = ParseScreenSource("=== X 2x1 at 1,1\n|a\xE2\x96\x88|\n--- a=30 b=4F\n|ab|\n");
  ASSERT_EQ(ok.size(), 1u);
  EXPECT_EQ(ok[0].image.chars, (std::vector<uint8_t>{'a', 0xDB}));
  EXPECT_EQ(ok[0].image.attrs, (std::vector<uint8_t>{0x30, 0x4F}));
}

class Painter : public ::testing::Test {
 protected:
  pc::Machine m;
  // Rows and columns count from 1 and a cell is two bytes, character first and attribute second.
  // Row 2, column 80 is at (80 + 79) * 2 = 318, its attribute at 319.
  uint8_t Ch(int r, int c) { return m.peekb(0xB800, uint16_t(((r - 1) * 80 + c - 1) * 2)); }
  uint8_t At(int r, int c) { return m.peekb(0xB800, uint16_t(((r - 1) * 80 + c - 1) * 2 + 1)); }
  // Everything but the given rectangle (1-based, inclusive) still blank with 07h.
  void ExpectUntouchedOutside(int r1, int c1, int r2, int c2) {
    // A rectangle of zeros matches no cell, so the whole screen is checked. A failed ASSERT leaves
    // only this helper, and the calling test runs on.
    for (int r = 1; r <= 25; ++r)
      for (int c = 1; c <= 80; ++c) {
        if (r >= r1 && r <= r2 && c >= c1 && c <= c2) continue;
        const uint16_t off = uint16_t(((r - 1) * 80 + c - 1) * 2);
        ASSERT_EQ(m.peekb(0xB800, off), ' ') << r << "," << c;
        ASSERT_EQ(m.peekb(0xB800, off + 1), 0x07) << r << "," << c;
      }
  }
};

TEST_F(Painter, WritesCellsAtThePositionAndClipsAtTheEdges) {
  ScreenPainter p(m);
  const std::string rec = Image(Rec({0, 4, 0, 'A', 'B', 'C', 'D'}), Rec({1, 2, 0, 0xCF, 4}));
  // Columns 79 to 82 are asked for. Cells written past column 80 would land in row 3, columns 1
  // and 2, which the check below would report.
  p.Show(rec, 2, 79);  // two cells beyond the right edge
  EXPECT_EQ(Ch(2, 79), 'A');
  EXPECT_EQ(Ch(2, 80), 'B');
  EXPECT_EQ(At(2, 80), 0x4F);
  ExpectUntouchedOutside(2, 79, 2, 80);
  p.Show(rec, 0, 0);  // the image's own position: row 3, column 5
  EXPECT_EQ(Ch(3, 5), 'A');
  EXPECT_EQ(Ch(3, 8), 'D');
  p.Show(rec, 26, 1);  // below the screen
  p.Show(rec, 1, 81);
  // The rectangle spans both drawings but leaves out columns 1 to 4. An image at row 1, column 81
  // that was not clipped would show up there, in row 2.
  ExpectUntouchedOutside(2, 5, 3, 80);
  EXPECT_EQ(p.segment(), 0xB800);
  EXPECT_EQ(p.retracePort(), 0);  // a VGA needs no retrace wait
}

// A record must decode completely before the first cell is written. The last one has all its
// characters and lacks only the count of the attribute run, yet not even the characters may
// appear.
TEST_F(Painter, DamagedRecordsDrawNothing) {
  ScreenPainter p(m);
  const std::string good = Image(Rec({0, 4, 0, 'A', 'B', 'C', 'D'}), Rec({1, 2, 0, 0xCF, 4}));
  const std::string damaged[] = {
      Image(Rec({0, 3, 0, 'A', 'B', 'C'}), Rec({1, 2, 0, 0xCF, 4})),             // too few characters
      Image(Rec({0, 5, 0, 'A', 'B', 'C', 'D', 'E'}), Rec({1, 2, 0, 0xCF, 4})),   // too many
      Image(Rec({1, 2, 0, 0xC1, 200}), Rec({1, 2, 0, 0xCF, 4})),                 // a run past the plane
      Image(Rec({0, 40, 0, 'A', 'B'}), ""),                                      // length past the record
      Image(Rec({1, 1, 0, 0xC1}), Rec({1, 2, 0, 0xCF, 4})),                      // a run cut short
      Image(Rec({2, 4, 0, 0, 0, 0, 9}), Rec({1, 2, 0, 0xCF, 4})),                // an escape cut short
      good.substr(0, 4),
      good.substr(0, good.size() - 1),
  };
  // The machine is shared by all records, so a cell drawn by one would also fail the checks after
  // it.
  for (const auto& rec : damaged) {
    p.Show(rec, 5, 5);
    ExpectUntouchedOutside(0, 0, 0, 0);
  }
}

TEST(PainterMono, MonochromeAdapterUsesSegmentB000) {
  pc::Config c;
  c.adapter = pc::Adapter::Mda;
  pc::Machine m(c);
  ScreenPainter p(m);
  // The attribute run F0 04 decodes to four times 70h, the value read back at offset 1.
  p.Show(Image(Rec({0, 4, 0, 'A', 'B', 'C', 'D'}), Rec({1, 2, 0, 0xF0, 4})), 1, 1);
  EXPECT_EQ(p.segment(), 0xB000);
  EXPECT_EQ(p.retracePort(), 0);
  EXPECT_EQ(m.peekb(0xB000, 0), 'A');
  EXPECT_EQ(m.peekb(0xB000, 1), 0x70);
}

TEST(PainterCga, CgaWaitsForTheRetrace) {
  pc::Config c;
  c.adapter = pc::Adapter::Cga;
  pc::Machine m(c);
  ScreenPainter p(m);
  p.Show(Image(Rec({0, 4, 0, 'A', 'B', 'C', 'D'}), Rec({1, 2, 0, 0xC7, 4})), 1, 1);
  // 3DAh is the status port of the CGA. Offset 6 is the character of the fourth cell, so the
  // drawing got through to its end with the wait in use.
  EXPECT_EQ(p.retracePort(), 0x3DA);
  EXPECT_EQ(m.peekb(0xB800, 6), 'D');
}

}  // namespace
}  // namespace svfdesign
