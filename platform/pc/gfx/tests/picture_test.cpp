// A test picture in every graphics mode, rendered through the palette and written as a
// PNG.  The pictures go to a temporary folder, or to $PC_GFX_PICTURES when it is set
// (to look at them).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <QImage>
#include <QString>

#include "platform/pc/gfx/basic_screen.h"
#include "platform/pc/gfx/graphics.h"
#include "platform/pc/gfx/render.h"
#include "platform/pc/png_writer.h"
#include "platform/testing/temp_dir.h"

namespace pc::gfx {
namespace {

namespace fs = std::filesystem;

// The temporary folder is a function static, so it is made on the first call that needs it and
// then shared by the later calls. An empty PC_GFX_PICTURES counts as not set. A folder named there
// is created along with its missing parents and is left in place afterwards.
fs::path picture_folder() {
  if (const char* dir = std::getenv("PC_GFX_PICTURES"); dir && *dir) {
    fs::create_directories(dir);
    return dir;
  }
  static const suite::testing::TempDir temp;  // gone when the tests end
  return temp.path();
}

// Reads a PNG back with Qt's reader, independent of the PC's own writer.
std::optional<RgbImage> read_png(const fs::path& path) {
  QImage picture;
  if (!picture.load(QString::fromStdString(path.string()), "PNG")) return std::nullopt;
  // The word-by-word read below relies on this format: each pixel becomes one 32-bit word with
  // red, green and blue in its low 24 bits, whatever depth the PNG was stored in.
  picture = picture.convertToFormat(QImage::Format_RGB32);
  RgbImage image;
  image.width = picture.width();
  image.height = picture.height();
  image.pixels.reserve(static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    // Rows are fetched one at a time because QImage may pad the end of a scan line.
    const auto* line = reinterpret_cast<const std::uint32_t*>(picture.constScanLine(y));
    // The top byte is forced to 0xFF so that the words compare equal to the opaque pixels of the
    // rendered image.
    for (int x = 0; x < image.width; ++x) image.pixels.push_back(line[x] | 0xFF000000u);
  }
  return image;
}

// Positions are given in thousandths of the screen, so one set of numbers serves every resolution.
// The graphics state carries over from step to step, and several steps put it back for the ones
// after them.
void draw_test_picture(Graphics& g, const std::string& title) {
  // w and h are the last column and row, not the size: with w = 639, X(20) is 639 * 20 / 1000 =
  // 12.
  const int w = g.get_max_x(), h = g.get_max_y(), top = g.get_max_color();
  auto X = [w](int per_mille) { return w * per_mille / 1000; };
  auto Y = [h](int per_mille) { return h * per_mille / 1000; };
  g.set_color(top);
  g.rectangle(0, 0, w, h);
  // A bar of each colour.
  for (int c = 0; c < 16; ++c) {
    g.set_fill_style(solid_fill, c);
    g.bar(X(20 + c * 60), Y(30), X(70 + c * 60), Y(90));
  }
  // Each fill pattern in colour 2 of the mode's range.
  for (int p = 0; p < 12; ++p) {
    // Colour 3 is used where the mode has it. A two-colour mode falls back to its top colour, so
    // the patterns do not vanish into the background.
    g.set_fill_style(p, top >= 3 ? 3 : top);
    g.bar(X(20 + p * 80), Y(110), X(90 + p * 80), Y(200));
    g.rectangle(X(20 + p * 80), Y(110), X(90 + p * 80), Y(200));
  }
  // Lines in each style, thin and thick, fanning out.
  for (int s = 0; s < 4; ++s) {
    // A remainder of 0 would draw in the background colour, so top replaces it. With top = 3 the
    // four styles use colours 3, 1, 2 and 3; with top = 1 they all use 1.
    g.set_color(s % (top + 1) == 0 ? top : s % (top + 1));
    g.set_line_style(s, 0, norm_width);
    g.line(X(20), Y(230 + s * 40), X(300), Y(230 + s * 40));
    g.set_line_style(s, 0, thick_width);
    // The right ends rise as the left ends fall, so the thick lines cross: s = 0 runs from 400
    // down to 560, s = 3 from 520 up to 440.
    g.line(X(20), Y(400 + s * 40), X(300), Y(560 - s * 40));
  }
  g.set_line_style(userbit_line, 0xF0F0, norm_width);
  g.line(X(20), Y(580), X(300), Y(640));
  // The outlines that follow need a solid line again; a dashed polygon would have gaps for the
  // flood fill to leak through.
  g.set_line_style(solid_line, 0, norm_width);
  // Curves: a circle that looks round, an arc, an ellipse, filled shapes.
  g.set_color(top);
  g.circle(X(450), Y(380), Y(120));
  g.arc(X(450), Y(380), 45, 315, Y(80));
  g.ellipse(X(450), Y(380), 0, 360, X(120), Y(40));
  g.set_fill_style(ltslash_fill, top >= 4 ? 4 : top);
  g.fill_ellipse(X(650), Y(300), X(60), Y(60));
  g.set_fill_style(solid_fill, top >= 5 ? 5 : top);
  g.pie_slice(X(850), Y(300), 30, 300, Y(90));
  g.set_fill_style(close_dot_fill, top >= 6 ? 6 : top);
  g.bar3d(X(600), Y(450), X(700), Y(600), X(25), true);
  // A flood fill inside a polygon; then an XOR line across it.
  g.set_color(top >= 14 ? 14 : top);
  // The first point is repeated at the end to close the outline, which the flood fill needs.
  g.draw_poly({{X(750), Y(450)}, {X(950), Y(470)}, {X(900), Y(620)}, {X(780), Y(600)}, {X(750), Y(450)}});
  g.set_fill_style(xhatch_fill, top >= 9 ? 9 : top);
  // The border colour must be the one the polygon was drawn in, hence the same expression as in
  // the set_color call above it. With another value the fill would not stop at the outline.
  g.flood_fill(X(850), Y(540), top >= 14 ? 14 : top);
  g.set_write_mode(xor_put);
  g.set_color(top);
  g.line(X(740), Y(540), X(960), Y(540));
  g.set_write_mode(copy_put);
  // Text: the mode's name, a large line, vertical text, centred text.
  g.set_color(top);
  // The title has to be the first text drawn, because the mode test looks for it in the first
  // record of the text log.
  g.out_text_xy(X(20), Y(700), title);
  g.set_text_style(default_font, horiz_dir, 2);
  g.out_text_xy(X(20), Y(760), "Gain 12.5 dB");
  g.set_text_style(default_font, vert_dir, 1);
  g.out_text_xy(X(330), Y(250), "Vertical");
  g.set_text_style(default_font, horiz_dir, 1);
  g.set_text_justify(center_text, center_text);
  g.out_text_xy(X(500), Y(900), "centred at the bottom");
  g.set_text_justify(left_text, top_text);
}

// Sends the card's picture through the PNG writer and back through Qt, then compares every pixel.
// A failed ASSERT here leaves only this function, so the calling test carries on with its next
// check.
void check_png_matches(const VideoCard& card, const std::string& name) {
  const RgbImage image = render_rgb32(card);
  ASSERT_EQ(image.width, card.info().width);
  ASSERT_EQ(image.height, card.info().height);
  // The name becomes the file name, so two pictures with the same name would overwrite each other.
  const fs::path path = picture_folder() / (name + ".png");
  std::string error;
  ASSERT_TRUE(pc::write_png(path, image, &error)) << error;
  const auto back = read_png(path);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(back->width, image.width);
  EXPECT_EQ(back->height, image.height);
  EXPECT_EQ(back->pixels, image.pixels);
}

TEST(Pictures, TestPictureInEachLibraryMode) {
  struct Row {
    Adapter adapter;
    int driver, mode;
    const char* name;
  };
  const Row rows[] = {
      {Adapter::Vga, vga, vga_hi, "vga_640x480"},
      {Adapter::Ega, ega, ega_hi, "ega_640x350"},
      {Adapter::Ega, ega, ega_lo, "ega_640x200"},
      {Adapter::Cga, cga, cga_hi, "cga_640x200"},
      {Adapter::Cga, cga, cga_c1, "cga_320x200"},
      {Adapter::Hercules, hercmono, herc_mono_hi, "hercules_720x348"},
      {Adapter::Att, att400, att400_hi, "att_640x400"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    VideoCard card(r.adapter);
    Graphics g(card);
    int driver = r.driver, mode = r.mode;
    g.init_graph(driver, mode);
    ASSERT_EQ(g.graph_result(), gr::ok);
    draw_test_picture(g, r.name);
    check_png_matches(card, r.name);
    // The frame's corner shows in the mode's brightest colour.
    const RgbImage image = render_rgb32(card);
    // Pixel (0, 0) belongs to the frame rectangle, and nothing drawn later reaches it. The
    // expected value goes through the card's palette, so it holds for both monochrome and colour
    // modes.
    EXPECT_EQ(image.at(0, 0), card.colour_rgb(g.get_max_color()));
    ASSERT_FALSE(card.text_log().empty());
    EXPECT_EQ(card.text_log()[0].text, r.name);
  }
}

TEST(Pictures, RenderShowsTheVisiblePageWithThePalette) {
  VideoCard card(Adapter::Ega);
  Graphics g(card);
  int driver = ega, mode = ega_hi;
  g.init_graph(driver, mode);
  // Drawing goes to page 1 while page 0 is still shown, so the next render must stay black at that
  // pixel.
  g.set_active_page(1);
  g.put_pixel(1, 1, 6);
  EXPECT_EQ(render_rgb32(card).at(1, 1), 0xFF000000u);
  g.set_visual_page(1);
  // Colour 6 starts with palette value 20, binary 010100: strong red gives 0xAA and weak green
  // gives 0x55.
  EXPECT_EQ(render_rgb32(card).at(1, 1), 0xFFAA5500u);
  g.set_palette(6, 63);
  // The pixel in memory is still 6; only its palette entry changed. Value 63 sets all six bits, so
  // each channel reaches 0xFF.
  EXPECT_EQ(render_rgb32(card).at(1, 1), 0xFFFFFFFFu);
  g.set_bk_color(1);
  // Pixel (2, 2) was not drawn, so it holds colour 0 and takes the new background.
  EXPECT_EQ(render_rgb32(card).at(2, 2), 0xFF0000AAu);
  g.close_graph();
  EXPECT_EQ(render_rgb32(card).width, 0);
}

TEST(Pictures, BasicScreensWithTextCells) {
  struct Row {
    Adapter adapter;
    int mode;
    const char* name;
  };
  const Row rows[] = {
      {Adapter::Ega, 9, "basic_screen_9"},
      {Adapter::Cga, 1, "basic_screen_1"},
      {Adapter::Cga, 2, "basic_screen_2"},
      {Adapter::Hercules, 3, "basic_screen_3"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    VideoCard card(r.adapter);
    BasicScreen s(card);
    ASSERT_EQ(s.screen(r.mode), 0);
    if (r.mode == 9) s.color(11, 24);
    // The size is read after screen() has set the mode, since info() describes the current mode.
    const int w = card.info().width, h = card.info().height;
    // A plot area with a frame, a window over it, a dashed grid and two curves.
    const int left = w / 6, right = w - w / 6, top = h / 16, bottom = h * 10 / 16;
    s.view(left, top, right, bottom, 0, r.mode == 9 ? 11 : 3);
    s.window(-0.1, -60, 4.1, 30);
    for (int d = 0; d <= 4; ++d) s.line(d, -60, d, 30, r.mode == 9 ? 3 : 1, BasicScreen::Box::none, 0xCCCC);
    for (int i = 0; i < 400; ++i) {
      const double x = i / 100.0;
      // The curve is flat up to x = 2 and then falls by 40 per unit. Beyond x = 3.5 it drops below
      // -60, the window's lower edge, so points outside the plot are asked for as well.
      const double gain = x < 2 ? 0 : -40 * (x - 2);
      s.pset(x, gain, r.mode == 9 ? 12 : r.mode == 1 ? 2 : 1);
      s.pset(x, -90 * x / 8, r.mode == 9 ? 10 : 3);
    }
    s.view_off();
    s.window_off();
    s.locate(1, 3);
    s.print(std::string("\xDB Gain (dB)"), false);
    // Counting back from the number of text rows keeps the table near the bottom in modes with
    // different row counts.
    s.locate(s.text_rows() - 6, 1);
    s.print("Freq      Gain(dB)   Phase");
    s.print(std::string("\xDA\xC4\xC4\xC4\xC4\xC4\xBF  1000.00   -3.010   -90.00"));
    s.print(std::string("\xC0\xC4\xC4\xC4\xC4\xC4\xD9"));
    s.locate(s.text_rows() - 1, 2);
    s.print("<F1> Save  <Space> Exit", false);
    check_png_matches(card, r.name);
    bool found = false;
    // The value is searched for inside the records, because it is only part of a longer printed
    // line.
    for (const TextRecord& t : card.text_log()) found = found || t.text.find("-3.010") != std::string::npos;
    EXPECT_TRUE(found);
  }
}

}  // namespace
}  // namespace pc::gfx
