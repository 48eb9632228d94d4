// The graphics library: drivers and modes per adapter, and every primitive against
// pixels worked out by hand.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <set>

#include "platform/pc/glyphs.h"
#include "platform/pc/gfx/graphics.h"

namespace pc::gfx {
namespace {

// A card in a chosen mode with the library started on it.
struct Screen {
  // Driver and mode are taken by value because init_graph writes to its arguments: after a failure
  // the driver holds the error code. Reading the result also clears it, so the outcome is kept in
  // started and a test begins with no error pending.
  explicit Screen(Adapter adapter = Adapter::Vga, int driver = vga, int mode = vga_hi)
      : card(adapter), g(card) {
    g.init_graph(driver, mode);
    started = g.graph_result() == gr::ok;
  }
  // The pixels of a colour other than 0, in screen coordinates.
  std::set<std::pair<int, int>> lit() const {
    // A set makes comparisons independent of drawing order and of dots drawn twice. The card is
    // read directly, so the library's viewport has no influence on what is seen.
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < card.info().height; ++y)
      for (int x = 0; x < card.info().width; ++x)
        if (card.pixel(x, y) != 0) out.insert({x, y});
    return out;
  }
  // Copies the whole of the four planes, including memory that is not on display. Comparing two
  // copies therefore also finds stray writes that lit() cannot see.
  std::vector<std::uint8_t> planes() const {
    std::vector<std::uint8_t> out;
    for (int p = 0; p < 4; ++p)
      for (std::uint32_t i = 0; i < VideoCard::plane_size; ++i) out.push_back(card.plane_byte(p, i));
    return out;
  }
  // The card must stay declared before the library: members are built in order of declaration, and
  // g is constructed from card.
  VideoCard card;
  Graphics g;
  bool started = false;
};

using Pixels = std::set<std::pair<int, int>>;

// The driver is found twice, once by detect_graph, which only reports, and once by init_graph when
// it is given detect. Both must agree, and the drawing colour must start as the highest one of the
// mode.
TEST(GraphicsModes, DetectionPerAdapter) {
  struct Row {
    Adapter adapter;
    int driver, mode, max_x, max_y, max_colour;
  };
  const Row rows[] = {
      {Adapter::Vga, vga, vga_hi, 639, 479, 15},
      {Adapter::Ega, ega, ega_hi, 639, 349, 15},
      {Adapter::Cga, cga, cga_hi, 639, 199, 1},
      {Adapter::Hercules, hercmono, herc_mono_hi, 719, 347, 1},
      {Adapter::Att, att400, att400_hi, 639, 399, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(adapter_name(r.adapter)));
    VideoCard card(r.adapter);
    Graphics g(card);
    int driver = 0, mode = 0;
    g.detect_graph(driver, mode);
    EXPECT_EQ(driver, r.driver);
    EXPECT_EQ(mode, r.mode);
    // detect is a request, not a driver: init_graph replaces it with the driver it chose, which is
    // checked below.
    driver = detect;
    g.init_graph(driver, mode);
    EXPECT_EQ(g.graph_result(), gr::ok);
    EXPECT_EQ(driver, r.driver);
    EXPECT_TRUE(card.in_graphics());
    EXPECT_EQ(g.get_max_x(), r.max_x);
    EXPECT_EQ(g.get_max_y(), r.max_y);
    EXPECT_EQ(g.get_max_color(), r.max_colour);
    EXPECT_EQ(g.get_color(), r.max_colour);
    g.close_graph();
    EXPECT_FALSE(card.in_graphics());
  }
  // With no graphics adapter the error comes back in two places, in the driver argument and as the
  // result.
  for (Adapter a : {Adapter::Mda, Adapter::None}) {
    VideoCard card(a);
    Graphics g(card);
    int driver = detect, mode = 0;
    g.init_graph(driver, mode);
    EXPECT_EQ(driver, gr::not_detected);
    EXPECT_EQ(g.graph_result(), gr::not_detected);
    EXPECT_EQ(g.graph_result(), gr::ok);  // reading the result clears it
    EXPECT_FALSE(card.in_graphics());
  }
}

// The table separates three refusals: a driver number that is unknown (42), a known driver whose
// hardware is absent (ibm8514), and a mode the driver does not have (ega with 5). In each case the
// card must still be in text.
TEST(GraphicsModes, ModeSetFailsPerAdapter) {
  struct Row {
    Adapter adapter;
    int driver, mode, result;
    VideoMode shown;
  };
  const Row rows[] = {
      {Adapter::Ega, vga, vga_hi, gr::not_detected, VideoMode::text},
      {Adapter::Cga, ega, ega_hi, gr::not_detected, VideoMode::text},
      {Adapter::Vga, hercmono, herc_mono_hi, gr::not_detected, VideoMode::text},
      {Adapter::Hercules, cga, cga_hi, gr::not_detected, VideoMode::text},
      {Adapter::Vga, att400, att400_hi, gr::not_detected, VideoMode::text},
      {Adapter::Vga, ega, 5, gr::invalid_mode, VideoMode::text},
      {Adapter::Vga, 42, 0, gr::invalid_driver, VideoMode::text},
      {Adapter::Vga, ibm8514, 0, gr::not_detected, VideoMode::text},
      {Adapter::Vga, ega, ega_hi, gr::ok, VideoMode::ega_640x350},
      {Adapter::Vga, vga, vga_med, gr::ok, VideoMode::ega_640x350},
      {Adapter::Vga, cga, cga_c1, gr::ok, VideoMode::cga_320x200},
      {Adapter::Ega, cga, cga_hi, gr::ok, VideoMode::cga_640x200},
      {Adapter::Att, att400, att400_hi, gr::ok, VideoMode::att_640x400},
      {Adapter::Att, cga, cga_hi, gr::ok, VideoMode::cga_640x200},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(adapter_name(r.adapter)) + " driver " + std::to_string(r.driver));
    VideoCard card(r.adapter);
    Graphics g(card);
    int driver = r.driver, mode = r.mode;
    g.init_graph(driver, mode);
    EXPECT_EQ(g.graph_result(), r.result);
    // On success the driver argument keeps its value; on failure it is overwritten with the error
    // code, so a caller that wants to retry must set it again.
    EXPECT_EQ(driver, r.result == gr::ok ? r.driver : r.result);
    EXPECT_EQ(card.mode(), r.shown);
  }
}

// Drawing without graphics is reported, not carried out. The same holds before init_graph and
// after restore_crt_mode, and set_graph_mode is enough to return to graphics without another
// init_graph.
TEST(GraphicsModes, DrawingNeedsGraphics) {
  VideoCard card(Adapter::Vga);
  Graphics g(card);
  g.line(0, 0, 10, 10);
  EXPECT_EQ(g.graph_result(), gr::no_init_graph);
  Screen s;
  s.g.restore_crt_mode();
  s.g.bar(0, 0, 10, 10);
  EXPECT_EQ(s.g.graph_result(), gr::no_init_graph);
  s.g.set_graph_mode(vga_med);
  EXPECT_EQ(s.g.graph_result(), gr::ok);
  // vga_med shows up on the card as the EGA mode of 640 x 350, so different drivers can lead to
  // the same card mode.
  EXPECT_EQ(s.card.mode(), VideoMode::ega_640x350);
  EXPECT_EQ(s.g.get_graph_mode(), vga_med);
  s.g.set_graph_mode(7);
  EXPECT_EQ(s.g.graph_result(), gr::invalid_mode);
}

TEST(GraphicsModes, ModeRangesAndNames) {
  Screen s(Adapter::Ega, ega, ega_hi);
  int lo = 0, hi = 0;
  // The range of another driver can be asked for, even one this card could not run: vga has modes
  // 0 to 2.
  s.g.get_mode_range(vga, lo, hi);
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 2);
  // -1 stands for the driver in use, here ega with modes 0 and 1. An unknown number gives -1 as
  // the lower bound instead.
  s.g.get_mode_range(-1, lo, hi);
  EXPECT_EQ(hi, 1);
  s.g.get_mode_range(99, lo, hi);
  EXPECT_EQ(lo, -1);
  EXPECT_EQ(s.g.get_max_mode(), 1);
  EXPECT_EQ(s.g.get_mode_name(ega_hi), "640 x 350 EGA");
  EXPECT_EQ(s.g.get_driver_name(), "EGAVGA");
  // A known driver returns its own number, an unknown one an error code, so the return value must
  // be tested and not just ignored.
  EXPECT_EQ(s.g.register_driver(ega), ega);
  EXPECT_EQ(s.g.register_driver(77), gr::invalid_driver);
}

TEST(GraphicsModes, ErrorMessages) {
  EXPECT_EQ(graph_error_msg(gr::ok), "No error");
  EXPECT_EQ(graph_error_msg(gr::not_detected), "Graphics hardware not detected");
  EXPECT_EQ(graph_error_msg(gr::invalid_mode), "Invalid graphics mode for selected driver");
  EXPECT_EQ(graph_error_msg(gr::no_init_graph), "(BGI) graphics not installed (use initgraph)");
  EXPECT_EQ(graph_error_msg(gr::font_not_found), "Font file not found");
  // A code without a text of its own still gives a message, with the number in it.
  EXPECT_EQ(graph_error_msg(-99), "Graphics error #-99");
}

// The y value is fixed at 10000 and x is the pixel's width against its height on a 4:3 screen. For
// 640 x 350 that is 4 x 350 / (3 x 640) = 0.7292, so 7292; for 720 x 348 it is 4 x 348 / (3 x 720)
// = 0.6444.
TEST(GraphicsModes, AspectRatioFollowsThePixelShape) {
  struct Row {
    Adapter adapter;
    int driver, mode, x_aspect;
  };
  const Row rows[] = {
      {Adapter::Vga, vga, vga_hi, 10000},        {Adapter::Vga, ega, ega_hi, 7292},
      {Adapter::Cga, cga, cga_hi, 4167},         {Adapter::Cga, cga, cga_c0, 8333},
      {Adapter::Hercules, hercmono, 0, 6444},    {Adapter::Att, att400, att400_hi, 8333},
  };
  for (const Row& r : rows) {
    Screen s(r.adapter, r.driver, r.mode);
    ASSERT_TRUE(s.started);
    int xa = 0, ya = 0;
    s.g.get_aspect_ratio(xa, ya);
    EXPECT_EQ(xa, r.x_aspect);
    EXPECT_EQ(ya, 10000);
  }
}

TEST(GraphicsModes, CgaPalettesAndBackground) {
  Screen s(Adapter::Cga, cga, cga_c0);
  EXPECT_EQ(s.card.palette(1), 58);  // light green, light red, yellow
  EXPECT_EQ(s.card.palette(3), 62);
  s.g.set_bk_color(1);
  EXPECT_EQ(s.card.palette(0), 1);
  Screen e(Adapter::Ega, ega, ega_hi);
  e.g.set_bk_color(6);
  // set_bk_color takes a colour number and translates it: 6 is brown, whose EGA code is 20.
  // set_palette below stores its value 40 as it is.
  EXPECT_EQ(e.card.palette(0), 20);
  e.g.set_palette(3, 40);
  EXPECT_EQ(e.card.palette(3), 40);
  // Entries run from 0 to 15, so 16 is the first one refused.
  e.g.set_palette(16, 1);
  EXPECT_EQ(e.g.graph_result(), gr::error);
}

// ---- lines --------------------------------------------------------------------

TEST(Lines, EndPointsAndSteps) {
  struct Row {
    int x1, y1, x2, y2;
    Pixels expected;
  };
  // From (0, 0) to (4, 2) the exact y at x = 1 is 0.5 and at x = 3 it is 1.5; both round to the
  // larger y. The second row draws the same line backwards and must hit the same dots, so ties may
  // not depend on the starting end. The line to (1, 5) is steep, so it steps in y: x turns to 1 at
  // y = 3, where the exact value is 0.6.
  const Row rows[] = {
      {0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
      {4, 2, 0, 0, {{4, 2}, {3, 2}, {2, 1}, {1, 1}, {0, 0}}},
      {5, 5, 5, 8, {{5, 5}, {5, 6}, {5, 7}, {5, 8}}},
      {3, 3, 0, 3, {{0, 3}, {1, 3}, {2, 3}, {3, 3}}},
      {0, 0, 1, 5, {{0, 0}, {0, 1}, {0, 2}, {1, 3}, {1, 4}, {1, 5}}},
      {1, 5, 0, 0, {{0, 0}, {0, 1}, {0, 2}, {1, 3}, {1, 4}, {1, 5}}},
      {7, 7, 7, 7, {{7, 7}}},
      {0, 4, 3, 1, {{0, 4}, {1, 3}, {2, 2}, {3, 1}}},
  };
  for (const Row& r : rows) {
    Screen s;
    s.g.line(r.x1, r.y1, r.x2, r.y2);
    EXPECT_EQ(s.lit(), r.expected) << r.x1 << "," << r.y1 << " - " << r.x2 << "," << r.y2;
  }
}

// A style is a 16-bit mask repeated along the line, one bit for each dot.
TEST(Lines, StylesAndThickness) {
  Screen s;
  s.g.set_line_style(dotted_line, 0, norm_width);
  s.g.line(0, 0, 19, 0);
  Pixels dotted;
  // The dotted mask is two on, two off. Dots 16 and 17 show that it starts again after 16 bits.
  for (int x : {0, 1, 4, 5, 8, 9, 12, 13, 16, 17}) dotted.insert({x, 0});
  EXPECT_EQ(s.lit(), dotted);

  Screen u;
  u.g.set_line_style(userbit_line, 0x8001, norm_width);
  // The mask has only its first and last bits set, so dots 15 and 16 are neighbours across the
  // repeat. Counted from y = 5 the lit dots are 5, 20, 21, 36 and 37; the line ends at dot 35.
  u.g.line(0, 5, 0, 40);  // pixels 0, 15, 16, 31, 32
  EXPECT_EQ(u.lit(), (Pixels{{0, 5}, {0, 20}, {0, 21}, {0, 36}, {0, 37}}));

  Screen t;
  // Thickness goes across the line's main direction and does not lengthen it: the shallow line
  // covers y 9 to 11 but still only x 10 to 12.
  t.g.set_line_style(solid_line, 0, thick_width);
  t.g.line(10, 10, 12, 10);   // shallow: three rows
  t.g.line(50, 10, 50, 11);   // steep: three columns
  EXPECT_EQ(t.lit(), (Pixels{{10, 9}, {11, 9}, {12, 9}, {10, 10}, {11, 10}, {12, 10}, {10, 11},
                             {11, 11}, {12, 11}, {49, 10}, {50, 10}, {51, 10}, {49, 11},
                             {50, 11}, {51, 11}}));
  // The refused call also asks for norm_width. The old thickness must survive, so the arguments
  // are checked before any of them is stored.
  t.g.set_line_style(9, 0, norm_width);
  EXPECT_EQ(t.g.graph_result(), gr::error);
  EXPECT_EQ(t.g.get_line_settings().thickness, thick_width);
}

TEST(Lines, PolylineAndRelativeMoves) {
  Screen s;
  // move_to, line_rel and line_to walk from (2, 2) over (4, 2) to (4, 4), each starting where the
  // last one ended. draw_poly given the same three points must light the same dots, and it does
  // not close the shape.
  s.g.move_to(2, 2);
  s.g.line_rel(2, 0);
  s.g.line_to(4, 4);
  EXPECT_EQ(s.g.get_x(), 4);
  EXPECT_EQ(s.g.get_y(), 4);
  Screen p;
  p.g.draw_poly({{2, 2}, {4, 2}, {4, 4}});
  EXPECT_EQ(s.lit(), p.lit());
  EXPECT_EQ(s.lit(), (Pixels{{2, 2}, {3, 2}, {4, 2}, {4, 3}, {4, 4}}));
}

// Drawing the same things twice in XOR must cancel out, whatever lies beneath. The ground
// therefore holds a pattern and a circle, and the planes are compared in full.
TEST(Lines, XorTwiceRestoresThePicture) {
  Screen s(Adapter::Ega, ega, ega_hi);
  s.g.set_fill_style(hatch_fill, 3);
  s.g.bar(20, 20, 300, 200);
  s.g.set_color(14);
  s.g.circle(200, 100, 60);
  const auto before = s.planes();
  s.g.set_write_mode(xor_put);
  for (int pass = 0; pass < 2; ++pass) {
    s.g.set_color(13);
    s.g.line(0, 0, 639, 349);
    s.g.line(100, 300, 500, 10);
    s.g.rectangle(50, 60, 400, 250);
    s.g.draw_poly({{10, 10}, {200, 40}, {90, 300}});
    s.g.set_line_style(dashed_line, 0, thick_width);
    s.g.line(5, 340, 630, 330);
    // The style is put back so that the second pass starts as the first did. Otherwise its first
    // lines would be dashed and thick, and would not cancel those of the first pass.
    s.g.set_line_style(solid_line, 0, norm_width);
    if (pass == 0) {
      // Without this check the test would also pass if XOR drew nothing at all.
      EXPECT_NE(s.planes(), before);
    }
  }
  EXPECT_EQ(s.planes(), before);
}

TEST(Lines, ReversedLineErasesAnXorLine) {
  Screen s;
  // The set mixes shallow, steep and falling lines, a flat one, and some with exact ties: (5, 5)
  // to (11, 8) falls half a dot per step.
  const int lines[][4] = {{0, 0, 639, 479}, {13, 400, 600, 7}, {5, 5, 11, 8}, {320, 0, 321, 479},
                          {0, 239, 639, 240}, {100, 100, 103, 101}, {50, 60, 57, 57}};
  s.g.set_write_mode(xor_put);
  for (const auto& l : lines) {
    s.g.line(l[0], l[1], l[2], l[3]);
    EXPECT_FALSE(s.lit().empty());
    // The way back must choose the very same dots. If one tie were rounded the other way, a dot of
    // the first line would remain and another would be added.
    s.g.line(l[2], l[3], l[0], l[1]);
    EXPECT_TRUE(s.lit().empty()) << l[0] << "," << l[1] << " - " << l[2] << "," << l[3];
  }
}

// Each corner belongs to two sides. Drawn as four full lines in XOR, it would be flipped twice and
// vanish.
TEST(Lines, XorRectangleKeepsItsCorners) {
  Screen s;
  s.g.set_write_mode(xor_put);
  s.g.rectangle(10, 10, 20, 15);
  // Two full rows of 11 dots, x 10 to 20, and two columns of 4, y 11 to 14, make 30 with no dot
  // shared.
  EXPECT_EQ(s.lit().size(), 2u * 11 + 2u * 4);
  for (auto corner : {std::pair{10, 10}, {20, 10}, {10, 15}, {20, 15}}) {
    EXPECT_EQ(s.card.pixel(corner.first, corner.second), 15);
  }
  s.g.set_write_mode(copy_put);
  s.g.set_color(2);
  // put_pixel uses the colour it is given, not the current colour 2.
  s.g.put_pixel(3, 3, 9);
  EXPECT_EQ(s.g.get_pixel(3, 3), 9);
}

TEST(Lines, XorOverColoursFlipsTheBits) {
  Screen s;
  s.g.put_pixel(5, 5, 6);
  s.g.set_write_mode(xor_put);
  s.g.set_color(3);
  s.g.line(5, 5, 6, 5);
  // 6 is 110 and 3 is 011 in binary, which gives 101, or 5. The next dot was 0 and so shows the
  // drawing colour itself.
  EXPECT_EQ(s.g.get_pixel(5, 5), 6 ^ 3);
  EXPECT_EQ(s.g.get_pixel(6, 5), 3);
}

TEST(Lines, TwoColourModesKeepOnlyBitZero) {
  Screen s(Adapter::Cga, cga, cga_hi);
  // The dots have one bit here. 15 keeps its low bit and draws as 1; 2 has a low bit of 0, so the
  // second line leaves its row dark.
  s.g.set_color(15);
  s.g.line(0, 0, 3, 0);
  s.g.set_color(2);
  s.g.line(0, 1, 3, 1);
  EXPECT_EQ(s.lit(), (Pixels{{0, 0}, {1, 0}, {2, 0}, {3, 0}}));
}

// ---- rectangles, bars and patterns ----------------------------------------------

TEST(Shapes, RectangleOutline) {
  Screen s;
  // Sorted, the corners are (10, 8) and (12, 10). Of these 3 x 3 dots only the middle one, (11,
  // 9), stays dark.
  s.g.rectangle(12, 8, 10, 10);  // corners in any order
  EXPECT_EQ(s.lit(), (Pixels{{10, 8}, {11, 8}, {12, 8}, {10, 9}, {12, 9}, {10, 10}, {11, 10},
                             {12, 10}}));
}

TEST(Shapes, FillPatternsAreAlignedToTheScreen) {
  for (int pattern = empty_fill; pattern <= close_dot_fill; ++pattern) {
    Screen s;
    // The corner is off the 8-dot grid in both directions. A pattern anchored to the viewport or
    // to the bar, and not to the screen, would come out shifted and fail.
    s.g.set_viewport(3, 2, 600, 400, true);
    // Colour 0 under the bar must be overwritten by the pattern's clear bits too.
    s.g.set_fill_style(solid_fill, 9);
    s.g.bar(0, 0, 30, 30);
    s.g.set_fill_style(pattern, 5);
    // In screen coordinates this bar covers x 3 to 23 and y 2 to 19, the range of the loops below.
    s.g.bar(0, 0, 20, 17);
    const FillPattern& bits = fill_pattern_bits(pattern);
    for (int y = 2; y <= 19; ++y) {
      for (int x = 3; x <= 23; ++x) {
        // The low three bits of y choose the pattern's row, and those of x the dot in it, with bit
        // 7 leftmost. At x = 10, y = 9 that is row 1, bit 5.
        const bool set = (bits[static_cast<std::size_t>(y & 7)] >> (7 - (x & 7))) & 1;
        ASSERT_EQ(s.card.pixel(x, y), set ? 5 : 0) << "pattern " << pattern << " at " << x << "," << y;
      }
    }
    EXPECT_EQ(s.card.pixel(24, 10), 9);  // beyond the bar
  }
}

// The alignment test takes its expected dots from the same table that the drawing uses, so it
// would not notice a wrong pattern. These fixed values check the table itself.
TEST(Shapes, PatternsHaveTheirShapes) {
  EXPECT_EQ(fill_pattern_bits(solid_fill)[3], 0xFF);
  EXPECT_EQ(fill_pattern_bits(ltslash_fill)[0], 0x01);  // '/' rises to the right
  EXPECT_EQ(fill_pattern_bits(ltslash_fill)[7], 0x80);
  EXPECT_EQ(fill_pattern_bits(hatch_fill)[0], 0xFF);
  EXPECT_EQ(fill_pattern_bits(hatch_fill)[1], 0x88);
  EXPECT_EQ(fill_pattern_bits(xhatch_fill)[0], 0x81);
  EXPECT_EQ(fill_pattern_bits(close_dot_fill)[0], 0x88);
}

TEST(Shapes, UserPattern) {
  Screen s;
  s.g.set_fill_pattern({0xF0, 0x0F, 0, 0, 0, 0, 0, 0xAA}, 12);
  EXPECT_EQ(s.g.get_fill_settings().pattern, user_fill);
  // At 8 to 15 the bar sits on the 8-dot grid, so pattern row 0 is y = 8 and bit 7 is x = 8. F0h
  // lights x 8 to 11, 0Fh in the next row x 12 to 15, and AAh in the last row every other dot from
  // x = 8.
  s.g.bar(8, 8, 15, 15);
  EXPECT_EQ(s.g.get_pixel(8, 8), 12);
  EXPECT_EQ(s.g.get_pixel(12, 8), 0);
  EXPECT_EQ(s.g.get_pixel(12, 9), 12);
  EXPECT_EQ(s.g.get_pixel(8, 15), 12);
  EXPECT_EQ(s.g.get_pixel(9, 15), 0);
  // user_fill cannot be chosen by number; set_fill_pattern is the way to select it, since it
  // brings the bits along.
  s.g.set_fill_style(user_fill, 1);
  EXPECT_EQ(s.g.graph_result(), gr::error);
}

TEST(Shapes, Bar3dDrawsFaceAndDepth) {
  Screen s;
  s.g.set_fill_style(empty_fill, 0);
  s.g.bar3d(10, 20, 30, 40, 5, true);
  // The depth of 5 moves corners right by 5 and up by 5: (10, 20) goes to (15, 15) and (30, 40) to
  // (35, 35). The dot (33, 37) lies on the slanted edge between the last two.
  const Pixels expected_some = {{10, 20}, {30, 40}, {15, 15}, {35, 15}, {35, 35}, {33, 37}};
  const Pixels lit = s.lit();
  for (auto p : expected_some) EXPECT_TRUE(lit.count(p)) << p.first << "," << p.second;
  EXPECT_FALSE(lit.count({20, 30}));  // the face is empty-filled
  EXPECT_FALSE(lit.count({35, 41}));
  Screen n;
  n.g.set_fill_style(empty_fill, 0);
  n.g.bar3d(10, 20, 30, 40, 5, false);
  EXPECT_FALSE(n.lit().count({15, 15}));  // no top
  // Leaving out the top removes the back edge above the face, but the side still reaches up to
  // (35, 15).
  EXPECT_TRUE(n.lit().count({35, 15}));
}

TEST(Shapes, FillPolyFillsInsideAndOutlines) {
  Screen s;
  s.g.set_color(4);
  s.g.set_fill_style(solid_fill, 2);
  // The first point is not repeated at the end, so fill_poly has to close the shape itself. The
  // outline keeps the drawing colour 4, although the fill of 2 reaches up to it.
  s.g.fill_poly({{10, 10}, {20, 10}, {20, 20}, {10, 20}});
  EXPECT_EQ(s.g.get_pixel(15, 15), 2);
  EXPECT_EQ(s.g.get_pixel(10, 10), 4);
  EXPECT_EQ(s.g.get_pixel(10, 20), 4);  // the closing edge
  EXPECT_EQ(s.g.get_pixel(21, 15), 0);
}

// ---- curves ---------------------------------------------------------------------

TEST(Curves, CircleOnSquarePixels) {
  Screen s;
  s.g.circle(100, 100, 10);
  const Pixels lit = s.lit();
  for (auto p : {std::pair{110, 100}, {90, 100}, {100, 90}, {100, 110}}) {
    EXPECT_TRUE(lit.count(p)) << p.first << "," << p.second;
  }
  EXPECT_FALSE(lit.count({100, 100}));
  EXPECT_FALSE(lit.count({111, 100}));
  for (auto [x, y] : lit) {
    const double r = std::hypot(x - 100, y - 100);
    // Distances may differ from the radius by up to 0.75, since dots lie on whole coordinates. The
    // mirror check that follows uses 200 - x because the centre is at 100.
    EXPECT_NEAR(r, 10.0, 0.75) << x << "," << y;
    EXPECT_TRUE(lit.count({200 - x, y}) && lit.count({x, 200 - y}));  // symmetric
  }
  Screen zero;
  // A radius of 0 still leaves one dot, the centre.
  zero.g.circle(5, 5, 0);
  EXPECT_EQ(zero.lit(), (Pixels{{5, 5}}));
}

TEST(Curves, CircleFollowsTheEgaAspect) {
  Screen s(Adapter::Ega, ega, ega_hi);
  s.g.circle(100, 100, 10);  // y radius 10 x 7292 / 10000 = 7
  const Pixels lit = s.lit();
  EXPECT_TRUE(lit.count({110, 100}));
  EXPECT_TRUE(lit.count({100, 93}));
  EXPECT_TRUE(lit.count({100, 107}));
  EXPECT_FALSE(lit.count({100, 90}));
  // Setting a ratio of 1 turns the correction off, so the next circle reaches the full 10 dots
  // upwards, to y = 90.
  s.g.set_aspect_ratio(10000, 10000);
  s.g.circle(300, 100, 10);
  EXPECT_TRUE(s.lit().count({300, 90}));
}

// Angles start at the right and run counter-clockwise as seen on the screen. As y grows downwards,
// 90 degrees is above the centre, at (100, 90).
TEST(Curves, ArcsRunCounterClockwise) {
  Screen s;
  s.g.arc(100, 100, 0, 90, 10);
  Pixels lit = s.lit();
  EXPECT_TRUE(lit.count({110, 100}));
  EXPECT_TRUE(lit.count({100, 90}));
  EXPECT_FALSE(lit.count({90, 100}));
  EXPECT_FALSE(lit.count({100, 110}));
  for (auto [x, y] : lit) EXPECT_TRUE(x >= 100 && y <= 100);
  // An end below the start wraps through 0 degrees.
  Screen w;
  // From 270 degrees, at the bottom, the arc passes 0 at the right and ends at 90 at the top.
  // Taking the two angles in rising order would give the left half instead.
  w.g.arc(100, 100, 270, 90, 10);
  lit = w.lit();
  EXPECT_TRUE(lit.count({110, 100}));
  EXPECT_TRUE(lit.count({100, 110}));
  EXPECT_FALSE(lit.count({90, 100}));
  for (auto [x, y] : lit) EXPECT_GE(x, 100);
}

// circle shrinks its height by the aspect ratio, but ellipse takes both radii as dots. Even in
// this EGA mode the top stays at 100 - 10 = 90.
TEST(Curves, EllipseUsesItsOwnRadii) {
  Screen s(Adapter::Ega, ega, ega_hi);
  s.g.ellipse(200, 100, 0, 360, 30, 10);
  const Pixels lit = s.lit();
  for (auto p : {std::pair{230, 100}, {170, 100}, {200, 90}, {200, 110}}) {
    EXPECT_TRUE(lit.count(p)) << p.first << "," << p.second;
  }
  EXPECT_FALSE(lit.count({200, 89}));
  Screen f;
  f.g.set_color(4);
  f.g.set_fill_style(solid_fill, 2);
  f.g.fill_ellipse(50, 50, 8, 4);
  EXPECT_EQ(f.g.get_pixel(50, 50), 2);
  // The outline is in the drawing colour and ends exactly at the radii: 50 + 8 = 58 and 50 - 4 =
  // 46.
  EXPECT_EQ(f.g.get_pixel(58, 50), 4);
  EXPECT_EQ(f.g.get_pixel(50, 46), 4);
  EXPECT_EQ(f.g.get_pixel(59, 50), 0);
}

TEST(Curves, PieSliceFillsOnlyItsSector) {
  Screen s;
  s.g.set_color(4);
  s.g.set_fill_style(solid_fill, 2);
  s.g.pie_slice(100, 100, 0, 90, 20);
  // This dot is 8 right and 8 up, about 11.3 from the centre, so it is clear of the arc at 20 and
  // of both straight edges.
  EXPECT_EQ(s.g.get_pixel(108, 92), 2);   // inside the first quadrant
  EXPECT_EQ(s.g.get_pixel(92, 108), 0);   // third quadrant untouched
  EXPECT_EQ(s.g.get_pixel(110, 100), 4);  // on the radius along 0 degrees
  EXPECT_EQ(s.g.get_pixel(100, 85), 4);   // on the radius along 90 degrees
}

// ---- flood fill -----------------------------------------------------------------

TEST(FloodFill, StopsAtTheBorderColour) {
  // Only the border colour stops the fill; other colours are painted over. The line of colour 7
  // would split the inside in two if it counted as an edge.
  Screen s;
  s.g.set_color(4);
  s.g.rectangle(10, 10, 30, 30);
  s.g.set_color(7);
  s.g.line(15, 20, 25, 20);  // another colour inside is filled over
  s.g.set_fill_style(solid_fill, 2);
  s.g.flood_fill(20, 15, 4);
  for (int y = 11; y <= 29; ++y)
    for (int x = 11; x <= 29; ++x) ASSERT_EQ(s.card.pixel(x, y), 2) << x << "," << y;
  EXPECT_EQ(s.card.pixel(10, 20), 4);
  EXPECT_EQ(s.card.pixel(9, 20), 0);
  EXPECT_EQ(s.card.pixel(31, 31), 0);
  // Starting on the border fills nothing.
  s.g.set_fill_style(solid_fill, 9);
  s.g.flood_fill(10, 10, 4);
  EXPECT_EQ(s.card.pixel(11, 11), 2);
}

// The viewport covers x 100 to 199 and y 100 to 149, so the box lies at 110 to 130. Once out
// through the gap, the fill must reach the whole viewport and stop at its edges, though clipping
// is off.
TEST(FloodFill, LeaksThroughAGapButNotPastTheViewport) {
  Screen s;
  s.g.set_viewport(100, 100, 199, 149, false);  // clipping off: the fill still stays in
  s.g.set_color(4);
  s.g.rectangle(10, 10, 30, 30);
  // Colour 0 replaces the border at (130, 120); one dot is enough for the fill to get through.
  s.g.put_pixel(30, 20, 0);  // a gap in the right side
  s.g.set_fill_style(solid_fill, 2);
  s.g.flood_fill(20, 20, 4);
  EXPECT_EQ(s.card.pixel(120, 120), 2);
  EXPECT_EQ(s.card.pixel(199, 149), 2);  // the viewport's far corner
  EXPECT_EQ(s.card.pixel(100, 100), 2);
  EXPECT_EQ(s.card.pixel(200, 120), 0);
  EXPECT_EQ(s.card.pixel(150, 150), 0);
  EXPECT_EQ(s.card.pixel(99, 99), 0);
  EXPECT_EQ(s.card.pixel(110, 110), 4);
}

// Where the pattern's bit is clear, a filled dot reads 0, just as it did before. The picture alone
// therefore does not tell which dots are done, and the fill must neither leave holes nor run
// forever.
TEST(FloodFill, PatternFillIsAlignedAndComplete) {
  Screen s;
  s.g.set_color(15);
  s.g.rectangle(0, 0, 40, 40);
  s.g.set_fill_style(xhatch_fill, 6);
  // 15 is the border colour of the rectangle, so the dots to be filled are 1 to 39 each way.
  s.g.flood_fill(5, 5, 15);
  const FillPattern& bits = fill_pattern_bits(xhatch_fill);
  for (int y = 1; y < 40; ++y)
    for (int x = 1; x < 40; ++x) {
      const bool set = (bits[static_cast<std::size_t>(y & 7)] >> (7 - (x & 7))) & 1;
      ASSERT_EQ(s.card.pixel(x, y), set ? 6 : 0);
    }
}

// ---- viewports and clipping -----------------------------------------------------

TEST(Viewport, CoordinatesAreRelativeAndClipped) {
  Screen s;
  // The viewport is 10 x 10 dots, so relative coordinates 0 to 9 are inside and 10 is the first
  // one out.
  s.g.set_viewport(100, 50, 109, 59, true);
  EXPECT_EQ(s.g.get_x(), 0);
  s.g.put_pixel(0, 0, 3);
  s.g.put_pixel(10, 0, 3);   // just outside
  s.g.put_pixel(-1, 5, 3);
  EXPECT_EQ(s.lit(), (Pixels{{100, 50}}));
  // The same rectangle without clipping: the origin still moves by (100, 50), but the dot at 10 is
  // now drawn, at x = 110.
  s.g.set_viewport(100, 50, 109, 59, false);
  s.g.put_pixel(10, 0, 3);
  EXPECT_EQ(s.card.pixel(110, 50), 3);
  s.g.set_viewport(-1, 0, 10, 10, true);
  EXPECT_EQ(s.g.graph_result(), gr::error);
  // A refused viewport must leave the old one in force, so the left edge is still 100.
  EXPECT_EQ(s.g.get_view_settings().left, 100);
  // The right edge is inclusive and the last column is 639, so 640 is one too many.
  s.g.set_viewport(0, 0, 640, 10, true);
  EXPECT_EQ(s.g.graph_result(), gr::error);
}

TEST(Viewport, EveryPrimitiveClipsAtAllEdges) {
  // Each entry runs on a new screen with the 100 x 100 viewport, and each must also draw something
  // inside it. The lines off to one side therefore end with a short visible one. The image entry
  // widens the viewport to pick up its picture, clears the device, and sets the viewport again.
  // The huge entry uses corners whose difference, INT_MAX - INT_MIN, does not fit in an int.
  const std::vector<std::pair<const char*, std::function<void(Graphics&)>>> primitives = {
      {"line", [](Graphics& g) { g.line(-50, -30, 200, 180); g.line(150, -10, -20, 150); }},
      {"lines off to one side", [](Graphics& g) { g.line(300, 10, 400, 10); g.line(-300, 20, -200, 20); g.line(10, 300, 10, 400); g.line(10, 10, 20, 10); }},
      {"thick line", [](Graphics& g) { g.set_line_style(solid_line, 0, thick_width); g.line(-5, 0, 120, 0); g.line(0, -5, 0, 120); }},
      {"rectangle", [](Graphics& g) { g.rectangle(-10, -10, 110, 110); g.rectangle(0, 0, 99, 99); }},
      {"bar", [](Graphics& g) { g.bar(-20, -20, 130, 130); }},
      {"bar3d", [](Graphics& g) { g.bar3d(50, 50, 140, 140, 30, true); }},
      {"circle", [](Graphics& g) { g.set_line_style(solid_line, 0, thick_width); g.circle(50, 50, 60); g.circle(0, 0, 30); }},
      {"arc", [](Graphics& g) { g.arc(99, 99, 0, 360, 40); }},
      {"ellipse", [](Graphics& g) { g.ellipse(50, 50, 0, 360, 80, 20); }},
      {"fill ellipse", [](Graphics& g) { g.fill_ellipse(50, 50, 80, 70); }},
      {"pie slice", [](Graphics& g) { g.pie_slice(0, 0, 270, 360, 70); }},
      {"fill poly", [](Graphics& g) { g.fill_poly({{-40, 50}, {50, -40}, {140, 50}, {50, 140}}); }},
      {"flood fill", [](Graphics& g) { g.flood_fill(50, 50, 14); }},
      {"text", [](Graphics& g) { g.set_text_style(default_font, horiz_dir, 3); g.out_text_xy(-10, -5, "Clip me at every edge"); g.set_text_style(default_font, vert_dir, 2); g.out_text_xy(90, -20, "Upwards text runs off"); }},
      {"image", [](Graphics& g) { g.set_viewport(0, 0, 639, 479, true); g.bar(0, 0, 79, 79); auto im = g.get_image(0, 0, 79, 79); g.clear_device(); g.set_viewport(100, 100, 199, 199, true); g.put_image(-30, -30, im, copy_put); g.put_image(60, 60, im, xor_put); }},
      {"pixels", [](Graphics& g) { for (int i = -5; i < 105; ++i) { g.put_pixel(i, -1, 4); g.put_pixel(-1, i, 4); g.put_pixel(i, 100, 4); g.put_pixel(100, i, 4); g.put_pixel(i, i, 4); } }},
      {"huge", [](Graphics& g) { g.line(INT_MIN, INT_MIN, INT_MAX, INT_MAX); g.line(INT_MAX, INT_MIN, INT_MIN, INT_MAX); g.bar(INT_MIN, INT_MIN, INT_MAX, INT_MAX); g.circle(INT_MAX, 0, INT_MAX); g.circle(50, 50, INT_MAX); g.out_text_xy(INT_MAX, INT_MIN, "x"); g.fill_ellipse(INT_MIN, 0, INT_MAX, INT_MAX); }},
  };
  for (const auto& [name, draw] : primitives) {
    SCOPED_TRACE(name);
    Screen s;
    s.g.set_viewport(100, 100, 199, 199, true);
    s.g.set_color(14);
    draw(s.g);
    bool inside_changed = false;
    for (auto [x, y] : s.lit()) {
      ASSERT_TRUE(x >= 100 && x <= 199 && y >= 100 && y <= 199) << x << "," << y;
      inside_changed = true;
    }
    // A primitive that drew nothing would pass the loop above, so at least one dot is required.
    // The planes are read as well because lit() stops at the last visible line: 480 lines of 80
    // bytes end at byte 38400.
    EXPECT_TRUE(inside_changed);
    // Nothing beyond the screen's rows in the planes either.
    for (int p = 0; p < 4; ++p)
      for (std::uint32_t i = 480 * 80; i < VideoCard::plane_size; ++i) ASSERT_EQ(s.card.plane_byte(p, i), 0);
  }
}

TEST(Viewport, WithoutClippingOnlyTheScreenLimits) {
  Screen s(Adapter::Ega, ega, ega_hi);
  s.g.set_viewport(600, 300, 639, 349, false);
  s.g.set_fill_style(solid_fill, 15);
  // The origin is (600, 300), so the bar runs from (-400, -700) to (1600, 1300) and covers the
  // whole screen. The line and circle use the starting colour 15 and so leave the ground as it is.
  s.g.bar(-1000, -1000, 1000, 1000);
  s.g.line(-700, 0, 2000, 40);
  s.g.circle(0, 0, 500);
  EXPECT_EQ(s.card.pixel(0, 0), 15);
  EXPECT_EQ(s.card.pixel(639, 349), 15);
  // The second page (8000h on) is not touched by drawing on the first.
  for (int p = 0; p < 4; ++p) {
    // The last byte of the visible lines is 350 x 80 - 1 = 27999. Colour 15 sets its bits in all
    // four planes, hence FFh in each; from 28000 on nothing may be written.
    EXPECT_EQ(s.card.plane_byte(p, 350 * 80 - 1), 0xFF);
    for (std::uint32_t i = 350 * 80; i < VideoCard::plane_size; ++i) ASSERT_EQ(s.card.plane_byte(p, i), 0);
  }
}

TEST(Viewport, ClearViewportAndDevice) {
  Screen s;
  s.g.set_fill_style(solid_fill, 5);
  s.g.bar(0, 0, 639, 479);
  s.g.out_text_xy(20, 20, "outside");
  // This text lies just outside the new viewport, since it starts at (20, 20) and the viewport
  // ends at 19. The one drawn next starts inside it.
  s.g.set_viewport(10, 10, 19, 19, true);
  s.g.out_text_xy(0, 0, "in");
  s.g.move_to(3, 3);
  s.g.clear_viewport();
  // clear_viewport also takes the current position back to the viewport's corner.
  EXPECT_EQ(s.g.get_x(), 0);
  EXPECT_EQ(s.card.pixel(10, 10), 0);
  EXPECT_EQ(s.card.pixel(19, 19), 0);
  EXPECT_EQ(s.card.pixel(9, 10), 5);
  EXPECT_EQ(s.card.pixel(20, 19), 5);
  // The log follows the picture: the text inside the cleared area is dropped, the other stays.
  ASSERT_EQ(s.card.text_log().size(), 1u);
  EXPECT_EQ(s.card.text_log()[0].text, "outside");
  s.g.clear_device();
  EXPECT_TRUE(s.lit().empty());
  EXPECT_TRUE(s.card.text_log().empty());
  EXPECT_EQ(s.g.get_view_settings().left, 10);  // the viewport stays
}

// Drawing and reading go to the active page, while the screen shows the visual page. The two are
// set apart, so a picture can be built unseen and then shown at once.
TEST(Viewport, PagesDrawApart) {
  Screen s(Adapter::Ega, ega, ega_hi);
  s.g.set_active_page(1);
  s.g.bar(0, 0, 9, 9);
  EXPECT_EQ(s.card.visible_pixel(5, 5), 0);
  s.g.set_visual_page(1);
  EXPECT_EQ(s.card.visible_pixel(5, 5), 15);
  s.g.set_active_page(0);
  // get_pixel reads the active page, so after the switch to page 0 the bar on page 1 is out of its
  // reach.
  EXPECT_EQ(s.g.get_pixel(5, 5), 0);
  // Pages 0 and 1 exist in this mode; 2 is refused.
  s.g.set_active_page(2);
  EXPECT_EQ(s.g.graph_result(), gr::error);
}

// ---- images ---------------------------------------------------------------------

TEST(Images, SizeAndRoundTrip) {
  Screen s(Adapter::Ega, ega, ega_hi);
  // A header of 4 bytes is followed by the lines, plane by plane. Ten dots need 2 bytes, so 5
  // lines x 4 planes x 2 bytes + 4 = 44. The order of the corners does not matter.
  EXPECT_EQ(s.g.image_size(0, 0, 9, 4), 4u + 5u * 4u * 2u);
  EXPECT_EQ(s.g.image_size(9, 4, 0, 0), 4u + 5u * 4u * 2u);
  // The 16 colours are spread over columns 10 to 25 and three lines, so every plane takes part in
  // the copy.
  for (int i = 0; i < 16; ++i) s.g.put_pixel(10 + i, 20 + i % 3, i);
  s.g.put_pixel(30, 22, 9);
  const auto image = s.g.get_image(10, 20, 30, 22);
  EXPECT_EQ(image.size(), s.g.image_size(10, 20, 30, 22));
  // The header holds width and height less one: 30 - 10 = 20 and 22 - 20 = 2.
  EXPECT_EQ(image[0], 20);
  EXPECT_EQ(image[2], 2);
  s.g.put_image(100, 200, image, copy_put);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 21; ++x) ASSERT_EQ(s.g.get_pixel(100 + x, 200 + y), s.g.get_pixel(10 + x, 20 + y));
  // XOR twice gives the picture back; NOT inverts the colours.
  const auto before = s.planes();
  // 105 is not a multiple of 8, so the image's bits have to be shifted across byte borders on the
  // way in.
  s.g.put_image(105, 201, image, xor_put);
  s.g.put_image(105, 201, image, xor_put);
  EXPECT_EQ(s.planes(), before);
  s.g.put_image(300, 100, image, not_put);
  EXPECT_EQ(s.g.get_pixel(300 + 5, 100 + 5 % 3), 15 - 5);
  EXPECT_EQ(s.g.get_pixel(300 + 20, 102), 15 - 9);
}

TEST(Images, OrAndCombine) {
  Screen s;
  s.g.put_pixel(0, 0, 6);
  const auto image = s.g.get_image(0, 0, 0, 0);
  s.g.put_pixel(10, 0, 3);
  s.g.put_image(10, 0, image, or_put);
  // Image colour 6 (110) joined with 3 (011) gives 7; the and_put below keeps only the shared bit,
  // 2.
  EXPECT_EQ(s.g.get_pixel(10, 0), 7);
  s.g.put_pixel(20, 0, 3);
  s.g.put_image(20, 0, image, and_put);
  EXPECT_EQ(s.g.get_pixel(20, 0), 2);
}

TEST(Images, ShortBufferIsRefused) {
  Screen s;
  auto image = s.g.get_image(0, 0, 15, 15);
  // One byte less than the header calls for is enough to be refused, so put_image must compare the
  // size before it reads the lines.
  image.resize(image.size() - 1);
  s.g.put_image(0, 0, image, copy_put);
  EXPECT_EQ(s.g.graph_result(), gr::error);
  // Two bytes do not even hold the 4-byte header.
  s.g.put_image(0, 0, {1, 2}, copy_put);
  EXPECT_EQ(s.g.graph_result(), gr::error);
  // Here the image is in order, but 9 is no known way of putting it.
  s.g.put_image(0, 0, s.g.get_image(0, 0, 1, 1), 9);
  EXPECT_EQ(s.g.graph_result(), gr::error);
}

TEST(Images, AbsurdCornersStayWithinAScreen) {
  Screen s;
  const auto image = s.g.get_image(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
  // The area is cut to the size of a screen: 480 lines x 4 planes x 80 bytes, plus the header.
  // Without that limit the size would overflow or ask for gigabytes.
  EXPECT_EQ(image.size(), 4u + 480u * 4u * 80u);
  s.g.put_image(INT_MAX, INT_MIN, image, copy_put);
  EXPECT_EQ(s.g.graph_result(), gr::ok);
}

TEST(Images, TwoColourImagesHaveOnePlane) {
  Screen s(Adapter::Hercules, hercmono, herc_mono_hi);
  // One plane of 720 / 8 = 90 bytes for each of 348 lines, where a 16-colour mode would need four.
  EXPECT_EQ(s.g.image_size(0, 0, 719, 347), 4u + 348u * 90u);
  s.g.line(0, 0, 719, 347);
  const auto image = s.g.get_image(0, 0, 719, 347);
  s.g.clear_device();
  s.g.put_image(0, 0, image, copy_put);
  EXPECT_EQ(s.g.get_pixel(719, 347), 1);
  // The middle of the diagonal: 360 x 347 / 719 = 173.7, which rounds to 174.
  EXPECT_EQ(s.g.get_pixel(360, 174), 1);
}

// ---- text -----------------------------------------------------------------------

Pixels glyph_pixels(unsigned char c, int x0, int y0, int size, bool vertical) {
  // Works out the expected dots straight from the font, without the library. Each set bit becomes
  // a block of size x size dots, with bit 7 as the leftmost column.
  Pixels out;
  for (int r = 0; r < 8; ++r)
    for (int col = 0; col < 8; ++col)
      if ((pc::glyph(8, c)[r] >> (7 - col)) & 1)
        for (int dy = 0; dy < size; ++dy)
          for (int dx = 0; dx < size; ++dx) {
            // Vertical text is turned a quarter counter-clockwise: the glyph's rows run to the
            // right and its columns upwards. The top left bit, row 0 and column 0, ends up at the
            // bottom left, y0 + 7 x size.
            if (vertical) out.insert({x0 + r * size + dx, y0 + (7 - col) * size + dy});
            else out.insert({x0 + col * size + dx, y0 + r * size + dy});
          }
  return out;
}

TEST(Text, GlyphsFromTheEightByEightFont) {
  Screen s;
  s.g.out_text_xy(16, 8, "A");
  // Comparing the whole set also proves that nothing is drawn around the letter.
  EXPECT_EQ(s.lit(), glyph_pixels('A', 16, 8, 1, false));
  // Font sanity: 'A' has a crossbar and code page 437's 9Bh is the cent sign.
  EXPECT_EQ(pc::glyph(8, 'A')[3], 0xFE);
  EXPECT_EQ(pc::glyph(8, 0xDB)[0], 0xFF);
  EXPECT_NE(pc::glyph(8, 0x9B)[3], pc::glyph(8, 0xED)[3]);
}

TEST(Text, SizeDirectionAndJustification) {
  Screen s;
  s.g.set_text_style(default_font, horiz_dir, 2);
  s.g.out_text_xy(0, 0, "B");
  EXPECT_EQ(s.lit(), glyph_pixels('B', 0, 0, 2, false));
  // Three letters x 8 dots x size 2 = 48.
  EXPECT_EQ(s.g.text_width("abc"), 48);
  EXPECT_EQ(s.g.text_height("abc"), 16);

  Screen v;
  v.g.set_text_style(default_font, vert_dir, 1);
  v.g.out_text_xy(50, 60, "AB");  // reads upwards: B above A
  // The given y is the top of the whole text. With two letters of 8 dots, B takes y 60 to 67 and
  // A, which is read first, 68 to 75.
  Pixels both = glyph_pixels('A', 50, 68, 1, true);
  const Pixels b = glyph_pixels('B', 50, 60, 1, true);
  both.insert(b.begin(), b.end());
  EXPECT_EQ(v.lit(), both);

  struct Row {
    int horiz, vert, x0, y0;
  };
  // "AB" is 16 dots wide and 8 high. Centred it starts at 100 - 8 = 92, right-justified at 100 -
  // 16 = 84; vertically the centre gives 100 - 4 = 96 and the bottom 92.
  const Row rows[] = {
      {left_text, top_text, 100, 100},    {center_text, top_text, 92, 100},
      {right_text, top_text, 84, 100},    {left_text, center_text, 100, 96},
      {left_text, bottom_text, 100, 92},  {right_text, bottom_text, 84, 92},
  };
  for (const Row& r : rows) {
    Screen j;
    j.g.set_text_justify(r.horiz, r.vert);
    j.g.out_text_xy(100, 100, "AB");
    Pixels expected = glyph_pixels('A', r.x0, r.y0, 1, false);
    const Pixels second = glyph_pixels('B', r.x0 + 8, r.y0, 1, false);
    expected.insert(second.begin(), second.end());
    EXPECT_EQ(j.lit(), expected) << r.horiz << " " << r.vert;
    ASSERT_EQ(j.card.text_log().size(), 1u);
    // The log holds the corner where the text was really drawn, not the point passed to
    // out_text_xy.
    EXPECT_EQ(j.card.text_log()[0].x, r.x0);
    EXPECT_EQ(j.card.text_log()[0].y, r.y0);
  }
  Screen bad;
  bad.g.set_text_justify(3, 0);
  EXPECT_EQ(bad.g.graph_result(), gr::error);
}

TEST(Text, OutTextMovesOnAndIsLogged) {
  Screen s;
  s.g.set_viewport(10, 20, 300, 300, true);
  s.g.move_to(5, 6);
  s.g.set_color(11);
  s.g.out_text("f = ");
  s.g.out_text("1000");
  // The two texts have eight letters together, which moves the position 64 dots to the right.
  EXPECT_EQ(s.g.get_x(), 5 + 64);
  ASSERT_EQ(s.card.text_log().size(), 2u);
  const TextRecord& r = s.card.text_log()[1];
  EXPECT_EQ(r.text, "1000");
  // Log positions are on the screen, not in the viewport: the left edge 10, the start 5, and 32
  // for the four letters of the first text. Likewise y is 20 + 6 = 26.
  EXPECT_EQ(r.x, 10 + 5 + 32);
  EXPECT_EQ(r.y, 26);
  EXPECT_EQ(r.colour, 11);
  EXPECT_FALSE(r.vertical);
  s.g.set_text_justify(center_text, top_text);
  s.g.out_text("x");
  EXPECT_EQ(s.g.get_x(), 5 + 64);  // only left-justified text moves the position
}

TEST(Text, ABarOverATextRemovesItFromTheLog) {
  Screen s;
  s.g.out_text_xy(10, 10, "12.5");     // box 10..41 x 10..17
  s.g.out_text_xy(100, 10, "kept");
  s.g.set_fill_style(empty_fill, 0);
  // The bar covers x 9 to 41 and y 9 to 17, so the whole box of the first text is inside it and
  // the record goes.
  s.g.bar(9, 9, 41, 17);
  s.g.bar(99, 9, 120, 17);              // covers only part of the second text
  ASSERT_EQ(s.card.text_log().size(), 1u);
  EXPECT_EQ(s.card.text_log()[0].text, "kept");
  // A partly covered text is kept whole, with its full width of 4 x 8 = 32, and not cut down to
  // what is still visible.
  EXPECT_EQ(s.card.text_log()[0].width, 32);
  EXPECT_EQ(s.card.text_log()[0].height, 8);
}

TEST(Text, StrokedFontsAreNotThere) {
  Screen s;
  // A known font that cannot be loaded gives another error than an unknown font number such as 11
  // below.
  s.g.set_text_style(triplex_font, horiz_dir, 4);
  EXPECT_EQ(s.g.graph_result(), gr::font_not_found);
  EXPECT_EQ(s.g.get_text_settings().font, default_font);
  // The font falls back to the default, but the size asked for is still used: 8 x 4 = 32.
  EXPECT_EQ(s.g.text_height("x"), 32);
  s.g.set_text_style(11, horiz_dir, 1);
  EXPECT_EQ(s.g.graph_result(), gr::invalid_font_num);
}

}  // namespace
}  // namespace pc::gfx
