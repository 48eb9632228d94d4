// The display card: which modes each adapter shows, the BIOS's view of the mode and
// page, and the planes as direct access and the library both see them.

#include <gtest/gtest.h>

#include "platform/pc/gfx/graphics.h"
#include "platform/pc/gfx/video_card.h"

namespace pc::gfx {
namespace {

TEST(VideoCard, EachAdapterShowsItsOwnModes) {
  using M = VideoMode;
  struct Row {
    Adapter adapter;
    bool cga320, cga640, ega200, ega350, vga480, herc, att;
  };
  // The table covers the graphics modes one by one. VGA also takes the EGA and CGA modes, and AT&T
  // takes the CGA modes beside its own. Hercules has just its own, while Mda and None have no
  // graphics at all.
  const Row rows[] = {
      {Adapter::Vga, true, true, true, true, true, false, false},
      {Adapter::Ega, true, true, true, true, false, false, false},
      {Adapter::Cga, true, true, false, false, false, false, false},
      {Adapter::Hercules, false, false, false, false, false, true, false},
      {Adapter::Att, true, true, false, false, false, false, true},
      {Adapter::Mda, false, false, false, false, false, false, false},
      {Adapter::None, false, false, false, false, false, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(adapter_name(r.adapter)));
    VideoCard card(r.adapter);
    const std::pair<M, bool> modes[] = {
        {M::cga_320x200, r.cga320}, {M::cga_640x200, r.cga640}, {M::ega_640x200, r.ega200},
        {M::ega_640x350, r.ega350}, {M::vga_640x480, r.vga480}, {M::hercules_720x348, r.herc},
        {M::att_640x400, r.att},
    };
    for (auto [mode, expected] : modes) {
      EXPECT_EQ(card.set_mode(mode), expected) << static_cast<int>(mode);
      // A refused mode leaves the card in text mode, so the current mode is compared only after an
      // accepted one.
      if (expected) {
        EXPECT_EQ(card.mode(), mode);
      }
      // Each attempt starts from text mode, so a mode left over from the attempt before cannot
      // make the comparison pass.
      card.set_text_mode();
    }
    // Text is accepted for every adapter in the table, None included.
    EXPECT_TRUE(card.set_mode(M::text));
  }
}

TEST(VideoCard, RefusedModeChangesNothing) {
  VideoCard card(Adapter::Ega);
  ASSERT_TRUE(card.set_mode(VideoMode::ega_640x350));
  // The pixel and the shown page are set to values that a mode set would wipe, so a refusal that
  // reset even part of the state would show up below.
  card.write_pixel(3, 4, 9);
  ASSERT_TRUE(card.set_visual_page(1));
  const auto sets = card.mode_sets();
  EXPECT_FALSE(card.set_mode(VideoMode::vga_640x480));
  EXPECT_EQ(card.mode_sets(), sets);
  EXPECT_EQ(card.mode(), VideoMode::ega_640x350);
  EXPECT_EQ(card.visual_page(), 1);
  // The pixel is read from the active page, which is still page 0; only the shown page was moved
  // to 1.
  EXPECT_EQ(card.pixel(3, 4), 9);
  card.set_text_mode();
  // Going back to text counts as a mode set like any other.
  EXPECT_EQ(card.mode_sets(), sets + 1);
}

TEST(VideoCard, BiosReportsModeAndShownPage) {
  struct Row {
    Adapter adapter;
    VideoMode mode;
    int bios;
  };
  const Row rows[] = {
      {Adapter::Vga, VideoMode::text, 3},          {Adapter::Mda, VideoMode::text, 7},
      {Adapter::Hercules, VideoMode::text, 7},     {Adapter::Hercules, VideoMode::hercules_720x348, 7},
      {Adapter::Cga, VideoMode::cga_320x200, 4},   {Adapter::Cga, VideoMode::cga_640x200, 6},
      {Adapter::Ega, VideoMode::ega_640x200, 0x0E}, {Adapter::Ega, VideoMode::ega_640x350, 0x10},
      {Adapter::Vga, VideoMode::vga_640x480, 0x12}, {Adapter::Att, VideoMode::att_640x400, 0x40},
  };
  for (const Row& r : rows) {
    VideoCard card(r.adapter);
    ASSERT_TRUE(card.set_mode(r.mode));
    // Hercules reports 7 in its graphics mode as well as in text, so the number alone does not
    // tell the two apart.
    EXPECT_EQ(card.bios_mode(), r.bios) << adapter_name(r.adapter);
    EXPECT_EQ(card.bios_page(), 0);
  }
  VideoCard card(Adapter::Vga);
  ASSERT_TRUE(card.set_mode(VideoMode::ega_640x350));
  EXPECT_TRUE(card.set_visual_page(1));
  // bios_page() follows the page shown, not the page drawn on.
  EXPECT_EQ(card.bios_page(), 1);
  // The 350-line mode has two pages, numbered 0 and 1, so 2 is the first number refused. The
  // 480-line mode below has a single page.
  EXPECT_FALSE(card.set_visual_page(2));
  ASSERT_TRUE(card.set_mode(VideoMode::vga_640x480));
  EXPECT_FALSE(card.set_active_page(1));
}

TEST(VideoCard, BiosModeNumbersNameTheModes) {
  // Each mode's number must lead back to the same mode. Hercules graphics is left out because its
  // number, 7, is read back as text.
  for (VideoMode m : {VideoMode::cga_320x200, VideoMode::cga_640x200, VideoMode::ega_640x200,
                      VideoMode::ega_640x350, VideoMode::vga_640x480, VideoMode::mcga_640x480,
                      VideoMode::att_640x400}) {
    EXPECT_EQ(video_mode_for_bios(mode_info(m).bios_mode), m);
  }
  EXPECT_EQ(video_mode_for_bios(3), VideoMode::text);
  EXPECT_EQ(video_mode_for_bios(7), VideoMode::text);
  // A number with no matching mode gives an empty result rather than falling back to text.
  EXPECT_EQ(video_mode_for_bios(0x0D), std::nullopt);
  EXPECT_EQ(video_mode_for_bios(0x13), std::nullopt);
}

TEST(VideoCard, SecondEgaPageStartsAt8000h) {
  VideoCard card(Adapter::Ega);
  ASSERT_TRUE(card.set_mode(VideoMode::ega_640x350));
  ASSERT_TRUE(card.set_active_page(1));
  // Colour 15 sets a bit in all four planes, and the leftmost pixel is bit 7, hence 0x80 at the
  // start of page 1 and nothing at the start of page 0.
  card.write_pixel(0, 0, 15);
  // The last pixel of the page: row 349 starts at 349 * 80, column 639 is in byte 79, and 639 & 7
  // = 7 makes it bit 0. Colour 1 sets it in plane 0 alone.
  card.write_pixel(639, 349, 1);
  for (int p = 0; p < 4; ++p) {
    EXPECT_EQ(card.plane_byte(p, 0x0000), 0);
    EXPECT_EQ(card.plane_byte(p, 0x8000), 0x80);
  }
  EXPECT_EQ(card.plane_byte(0, 0x8000 + 349 * 80 + 79), 0x01);
  EXPECT_EQ(card.plane_byte(1, 0x8000 + 349 * 80 + 79), 0x00);
}

TEST(VideoCard, MapMaskWritesOnlyTheSelectedPlanes) {
  for (int mask = 0; mask < 16; ++mask) {
    VideoCard card(Adapter::Vga);
    ASSERT_TRUE(card.set_mode(VideoMode::ega_640x350));
    // Index 2 must be selected first; without it the data port would not change the map mask.
    card.out_port(0x3C4, 2);
    card.out_port(0x3C5, static_cast<std::uint8_t>(mask));
    card.write_byte(100, 0xA5);
    for (int p = 0; p < 4; ++p) {
      // Mask 5, for example, leaves 0xA5 in planes 0 and 2 and zero in planes 1 and 3.
      EXPECT_EQ(card.plane_byte(p, 100), (mask >> p) & 1 ? 0xA5 : 0x00) << mask << " " << p;
    }
  }
}

TEST(VideoCard, ReadMapSelectReturnsThatPlane) {
  VideoCard card(Adapter::Vga);
  ASSERT_TRUE(card.set_mode(VideoMode::ega_640x350));
  for (int p = 0; p < 4; ++p) {
    // One word write sets index and data together: the low byte 2 goes to 0x3C4 and the high byte,
    // the plane's mask, to 0x3C5. For plane 1 the word is 0x0202.
    card.out_port_word(0x3C4, static_cast<std::uint16_t>(0x0002 | ((1 << p) << 8)));
    // The four values share one offset and differ by plane, so a read from the wrong plane cannot
    // match.
    card.write_byte(7, static_cast<std::uint8_t>(0x10 + p));
  }
  for (int p = 0; p < 4; ++p) {
    card.out_port(0x3CE, 4);
    card.out_port(0x3CF, static_cast<std::uint8_t>(p));
    EXPECT_EQ(card.in_port(0x3CF), p);
    EXPECT_EQ(card.read_byte(7), 0x10 + p);
  }
}

TEST(VideoCard, WordsKeepTheLowByteFirst) {
  VideoCard card(Adapter::Vga);
  ASSERT_TRUE(card.set_mode(VideoMode::ega_640x350));
  // The mode set left all four planes selected for writing and plane 0 for reading. The bytes can
  // therefore be checked in plane 2 and the word read back through plane 0.
  card.write_word(16, 0x1234);
  EXPECT_EQ(card.plane_byte(2, 16), 0x34);
  EXPECT_EQ(card.plane_byte(2, 17), 0x12);
  EXPECT_EQ(card.read_word(16), 0x1234);
  card.write_word(0xFFFF, 0xBEEF);  // the high byte wraps round the segment
  EXPECT_EQ(card.plane_byte(0, 0xFFFF), 0xEF);
  EXPECT_EQ(card.plane_byte(0, 0x0000), 0xBE);
}

TEST(VideoCard, LibraryDrawingAndDirectAccessShareTheMemory) {
  VideoCard card(Adapter::Ega);
  Graphics g(card);
  int driver = detect, mode = 0;
  g.init_graph(driver, mode);
  ASSERT_EQ(g.graph_result(), gr::ok);
  // Colour 5 at x = 9 of row 2: planes 0 and 2, byte 2 x 80 + 1, bit 6.
  g.put_pixel(9, 2, 5);
  const int planes_seen[4] = {0x40, 0x00, 0x40, 0x00};
  for (int p = 0; p < 4; ++p) {
    card.out_port(0x3CE, 4);
    card.out_port(0x3CF, static_cast<std::uint8_t>(p));
    EXPECT_EQ(card.read_byte(161), planes_seen[p]) << p;
  }
  // Direct writes to plane 3 alone turn colour 0 into 8 for the library.
  card.out_port(0x3C4, 2);
  card.out_port(0x3C5, 0x08);
  // Offset 800 is the start of row 10, so this byte covers x = 0 to 7; x = 8 lies in the next byte
  // and must stay 0.
  card.write_byte(80 * 10, 0xFF);
  card.out_port(0x3C5, 0x0F);
  for (int x = 0; x < 8; ++x) EXPECT_EQ(g.get_pixel(x, 10), 8);
  EXPECT_EQ(g.get_pixel(8, 10), 0);
  // The library draws into all planes whatever mask the program left.
  card.out_port(0x3C5, 0x01);
  // Colour 12 needs planes 2 and 3, which the mask just written leaves out.
  g.put_pixel(20, 20, 12);
  EXPECT_EQ(g.get_pixel(20, 20), 12);
}

// A program that scrolls a window by rotating display memory plane by plane, the way
// the machine demonstrator's sine window does, moves the library's pixels with it.
TEST(VideoCard, PlaneByPlaneRotationMovesLibraryPixels) {
  VideoCard card(Adapter::Ega);
  Graphics g(card);
  int driver = ega, mode = ega_hi;
  g.init_graph(driver, mode);
  // Byte 16 starts at column 16 * 8 = 128 and byte 57 ends at 57 * 8 + 7 = 463.
  const int row = 251, first = 16, last = 57;  // screen columns 128 to 463
  g.put_pixel(128, row, 3);
  g.put_pixel(200, row, 12);
  g.put_pixel(463, row, 9);
  for (int plane = 0; plane < 4; ++plane) {
    // The write mask and the read map must name the same plane, or the loop would copy one plane's
    // bits into another.
    card.out_port(0x3C4, 2);
    card.out_port(0x3C5, static_cast<std::uint8_t>(1 << plane));
    card.out_port(0x3CE, 4);
    card.out_port(0x3CF, static_cast<std::uint8_t>(plane));
    const auto base = static_cast<std::uint16_t>(row * 80);
    // The leftmost pixel is saved before the loop shifts it out; it becomes the lowest bit of the
    // last byte.
    const int carry = card.read_byte(static_cast<std::uint16_t>(base + first)) >> 7;
    for (int b = first; b <= last; ++b) {
      const int here = card.read_byte(static_cast<std::uint16_t>(base + b));
      // Going from left to right, byte b + 1 has not been shifted yet, so its top bit is still the
      // old pixel.
      const int next = b < last ? card.read_byte(static_cast<std::uint16_t>(base + b + 1)) >> 7 : carry;
      card.write_byte(static_cast<std::uint16_t>(base + b), static_cast<std::uint8_t>((here << 1) | next));
    }
  }
  // The sequencer index is still 2 from the loop, so the data port alone restores the mask.
  card.out_port(0x3C5, 0x0F);
  // Column 200 is the top bit of byte 25 and 199 the lowest bit of byte 24, so this pixel checks
  // the carry between bytes.
  EXPECT_EQ(g.get_pixel(199, row), 12);
  EXPECT_EQ(g.get_pixel(462, row), 9);
  EXPECT_EQ(g.get_pixel(463, row), 3);  // the leftmost pixel came round
  EXPECT_EQ(g.get_pixel(128, row), 0);
  EXPECT_EQ(g.get_pixel(200, row), 0);
}

TEST(VideoCard, ModeSetClearsMemoryAndRegisters) {
  VideoCard card(Adapter::Vga);
  ASSERT_TRUE(card.set_mode(VideoMode::vga_640x480));
  card.out_port(0x3C4, 2);
  card.out_port(0x3C5, 0x03);
  card.out_port(0x3CE, 4);
  card.out_port(0x3CF, 2);
  // This offset is past the 480 * 80 = 38400 bytes on screen, so the check below shows that a mode
  // set clears memory outside the picture too.
  card.write_byte(0xFFF0, 0x55);
  card.set_palette(3, 40);
  ASSERT_TRUE(card.set_mode(VideoMode::ega_640x350));
  EXPECT_EQ(card.map_mask(), 0x0F);
  EXPECT_EQ(card.read_map_select(), 0);
  EXPECT_EQ(card.plane_byte(0, 0xFFF0), 0);
  EXPECT_EQ(card.palette(3), 3);
}

TEST(VideoCard, PaletteValuesGiveTheirColours) {
  EXPECT_EQ(ega_rgb(0), 0xFF000000u);
  EXPECT_EQ(ega_rgb(1), 0xFF0000AAu);
  EXPECT_EQ(ega_rgb(7), 0xFFAAAAAAu);
  EXPECT_EQ(ega_rgb(20), 0xFFAA5500u);  // brown: strong red, weak green
  EXPECT_EQ(ega_rgb(56), 0xFF555555u);
  // 62 is binary 111110: red and green have both their bits, while blue has only the weak one,
  // which gives 0x55.
  EXPECT_EQ(ega_rgb(62), 0xFFFFFF55u);
  EXPECT_EQ(ega_rgb(63), 0xFFFFFFFFu);
  VideoCard card(Adapter::Cga);
  ASSERT_TRUE(card.set_mode(VideoMode::cga_640x200));
  EXPECT_EQ(card.colour_rgb(1), 0xFFFFFFFFu);
  EXPECT_EQ(card.colour_rgb(2), 0xFF000000u);  // two colours: only bit 0 counts
}

TEST(VideoCard, AdapterNames) {
  for (Adapter a : {Adapter::Vga, Adapter::Ega, Adapter::Cga, Adapter::Hercules, Adapter::Att,
                    Adapter::Mda, Adapter::None}) {
    Adapter parsed = Adapter::None;
    EXPECT_TRUE(parse_adapter(std::string(adapter_name(a)), parsed));
    EXPECT_EQ(parsed, a);
  }
  // Starting from a different adapter shows that the parser really stores its result.
  Adapter parsed = Adapter::Vga;
  EXPECT_TRUE(parse_adapter("Hercules", parsed));
  EXPECT_EQ(parsed, Adapter::Hercules);
  EXPECT_FALSE(parse_adapter("svga", parsed));
}

}  // namespace
}  // namespace pc::gfx
