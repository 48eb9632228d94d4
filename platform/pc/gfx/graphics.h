#pragma once
// The DOS programs' graphics library: drivers and modes with detection, lines and
// shapes with styles and write modes, fills and patterns, flood fill, viewports,
// saved images and text in the 8 x 8 font, all drawn into the planes of a VideoCard.
//
// The calls keep the shape of the library the programs were written against, so a
// program reads as it always did: init_graph() with a driver (or detect) and a mode,
// graph_result() after a call that may fail, coordinates relative to the viewport,
// colours as pixel values 0 .. get_max_color(), angles in degrees counter-clockwise
// from three o'clock, y growing downwards.  Every primitive is clipped to the screen
// and, while clipping is on, to the viewport: no coordinate can reach memory outside
// the page drawn into.
//
// Stroked fonts are not provided (no program asks for them): choosing one leaves the
// 8 x 8 font in place and graph_result() gives font_not_found.

#include <array>
#include <memory>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/gfx/video_card.h"

namespace pc::gfx {

// Drivers, by the library's numbers.
enum Driver : int {
  detect = 0, cga = 1, mcga = 2, ega = 3, ega64 = 4, egamono = 5, ibm8514 = 6,
  hercmono = 7, att400 = 8, vga = 9, pc3270 = 10,
};

// Modes of the drivers.
inline constexpr int cga_c0 = 0, cga_c1 = 1, cga_c2 = 2, cga_c3 = 3, cga_hi = 4;
inline constexpr int mcga_c0 = 0, mcga_c1 = 1, mcga_c2 = 2, mcga_c3 = 3, mcga_med = 4,
                     mcga_hi = 5;
inline constexpr int ega_lo = 0, ega_hi = 1;
inline constexpr int ega64_lo = 0, ega64_hi = 1;
inline constexpr int herc_mono_hi = 0;
inline constexpr int att400_c0 = 0, att400_c1 = 1, att400_c2 = 2, att400_c3 = 3,
                     att400_med = 4, att400_hi = 5;
inline constexpr int vga_lo = 0, vga_med = 1, vga_hi = 2;

// Error codes that graph_result() returns.
namespace gr {
inline constexpr int ok = 0, no_init_graph = -1, not_detected = -2, file_not_found = -3,
                     invalid_driver = -4, no_load_mem = -5, no_scan_mem = -6,
                     no_flood_mem = -7, font_not_found = -8, no_font_mem = -9,
                     invalid_mode = -10, error = -11, io_error = -12, invalid_font = -13,
                     invalid_font_num = -14, invalid_version = -18;
}
// The message of an error code.
std::string graph_error_msg(int code);

// Line styles, thickness, write modes and image put operations.
inline constexpr int solid_line = 0, dotted_line = 1, center_line = 2, dashed_line = 3,
                     userbit_line = 4;
inline constexpr int norm_width = 1, thick_width = 3;
inline constexpr int copy_put = 0, xor_put = 1, or_put = 2, and_put = 3, not_put = 4;

// Fill patterns.
inline constexpr int empty_fill = 0, solid_fill = 1, line_fill = 2, ltslash_fill = 3,
                     slash_fill = 4, bkslash_fill = 5, ltbkslash_fill = 6, hatch_fill = 7,
                     xhatch_fill = 8, interleave_fill = 9, wide_dot_fill = 10,
                     close_dot_fill = 11, user_fill = 12;
using FillPattern = std::array<std::uint8_t, 8>;
// The eight rows of a predefined pattern (bit 7 leftmost).
const FillPattern& fill_pattern_bits(int pattern);

// Text: fonts, directions and justification.
inline constexpr int default_font = 0, triplex_font = 1, small_font = 2,
                     sans_serif_font = 3, gothic_font = 4;
inline constexpr int horiz_dir = 0, vert_dir = 1;
inline constexpr int left_text = 0, center_text = 1, right_text = 2;
inline constexpr int bottom_text = 0, top_text = 2;  // center_text as for horizontal

struct Point {
  int x = 0, y = 0;
};

struct ViewportSettings {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool clip = true;
};

struct LineSettings {
  int style = solid_line;
  std::uint16_t pattern = 0xFFFF;
  int thickness = norm_width;
};

struct FillSettings {
  int pattern = solid_fill;
  int colour = 0;
};

struct TextSettings {
  int font = default_font;
  int direction = horiz_dir;
  int size = 1;
  int horiz = left_text;
  int vert = top_text;
};

// The library's state.  It belongs to the card, so every Graphics over one card is the
// one library of the program: graphics entered in one place draws from any other.
struct GraphicsState {
  bool initialised = false;
  int driver = detect;
  int mode = 0;
  int result = gr::ok;
  int colour = 15;
  int bk_colour = 0;
  int write_mode = copy_put;
  LineSettings line;
  FillSettings fill{solid_fill, 15};
  FillPattern user_pattern{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  ViewportSettings viewport;
  Point cp;
  TextSettings text;
  int x_aspect = 10000, y_aspect = 10000;
  // The texts inside the last saved images (by the image's bytes, positions relative
  // to its corner), so putting an image back puts its texts back in the log.
  struct SavedTexts {
    std::uint64_t image_hash;
    long long x, y;  // where it was taken (screen)
    std::vector<TextRecord> texts;
  };
  std::vector<SavedTexts> saved_texts;
};

class Graphics {
 public:
  explicit Graphics(VideoCard& card);

  VideoCard& card() { return card_; }

  // Drivers are built in; registering one only checks its number (driver or error).
  int register_driver(int driver);
  // The best driver and mode of the fitted card (driver not_detected when none).
  void detect_graph(int& driver, int& mode);
  // Enters graphics: `driver` detect chooses by detect_graph and fills both.  On
  // failure `driver` takes the error code, graph_result() gives it, the screen stays.
  void init_graph(int& driver, int& mode);
  void close_graph();          // back to text mode; the library needs init_graph again
  void restore_crt_mode();     // text mode, the driver kept for set_graph_mode
  void set_graph_mode(int mode);
  int get_graph_mode() const { return st_.mode; }
  int get_max_mode() const;
  void get_mode_range(int driver, int& low, int& high) const;
  std::string get_driver_name() const;
  std::string get_mode_name(int mode) const;
  int graph_result();          // the last error, then ok again

  int get_max_x() const;
  int get_max_y() const;
  int get_max_color() const;
  void set_active_page(int page);
  void set_visual_page(int page);

  // Colours and palette.
  void set_color(int colour);
  int get_color() const { return st_.colour; }
  // The background is pixel value 0: it takes the palette value of standard colour c.
  void set_bk_color(int colour);
  int get_bk_color() const { return st_.bk_colour; }
  void set_palette(int index, int value);
  void set_all_palette(const std::array<std::uint8_t, 16>& palette);
  std::array<std::uint8_t, 16> get_palette() const;

  void set_write_mode(int mode);  // copy_put or xor_put: lines, polylines, rectangles
  void set_line_style(int style, std::uint16_t pattern, int thickness);
  LineSettings get_line_settings() const { return st_.line; }
  void set_fill_style(int pattern, int colour);
  void set_fill_pattern(const FillPattern& pattern, int colour);
  FillSettings get_fill_settings() const { return st_.fill; }
  FillPattern get_fill_pattern() const { return st_.user_pattern; }

  // Viewport in screen coordinates; the current position moves to its corner.
  void set_viewport(int left, int top, int right, int bottom, bool clip);
  ViewportSettings get_view_settings() const { return st_.viewport; }
  void clear_viewport();
  void clear_device();

  // Current position and lines (viewport coordinates).
  void move_to(int x, int y);
  void move_rel(int dx, int dy);
  int get_x() const { return st_.cp.x; }
  int get_y() const { return st_.cp.y; }
  void line(int x1, int y1, int x2, int y2);
  void line_to(int x, int y);
  void line_rel(int dx, int dy);
  void draw_poly(const std::vector<Point>& points);
  void rectangle(int left, int top, int right, int bottom);

  void put_pixel(int x, int y, int colour);
  int get_pixel(int x, int y) const;

  // Filled shapes: fill pattern and fill colour; outlines in the current colour.
  void bar(int left, int top, int right, int bottom);
  void bar3d(int left, int top, int right, int bottom, int depth, bool top_flag);
  void fill_poly(const std::vector<Point>& points);
  void fill_ellipse(int x, int y, int x_radius, int y_radius);
  void pie_slice(int x, int y, int start_angle, int end_angle, int radius);
  // Fills the area around (x, y) bounded by `border` colour, inside the viewport.
  void flood_fill(int x, int y, int border);

  // Curves (current colour and thickness; circles and arcs follow the aspect ratio).
  void circle(int x, int y, int radius);
  void arc(int x, int y, int start_angle, int end_angle, int radius);
  void ellipse(int x, int y, int start_angle, int end_angle, int x_radius, int y_radius);

  // Saved images: a header of width - 1 and height - 1 (16 bits each, low byte first),
  // then per row the bytes of each plane of the mode.  get_image() takes at most a
  // screen's width and height from the top left corner given.  The log of texts follows
  // the pictures: put_image() with copy_put or not_put drops the texts the image
  // covers, and brings back those that lay inside the image when it was taken.
  std::uint32_t image_size(int left, int top, int right, int bottom) const;
  std::vector<std::uint8_t> get_image(int left, int top, int right, int bottom) const;
  void put_image(int left, int top, const std::vector<std::uint8_t>& image, int op);

  // Text in the 8 x 8 font (code page 437), transparent, in the current colour.
  void set_text_style(int font, int direction, int size);
  void set_text_justify(int horiz, int vert);
  TextSettings get_text_settings() const { return st_.text; }
  void out_text(std::string_view text);   // at the current position (moves it on)
  void out_text_xy(int x, int y, std::string_view text);
  int text_width(std::string_view text) const;
  int text_height(std::string_view text) const;

  // Pixel proportions: x aspect over y aspect is a pixel's width over its height.
  void get_aspect_ratio(int& x_aspect, int& y_aspect) const;
  void set_aspect_ratio(int x_aspect, int y_aspect);

 private:
  // Whether the library is in a graphics mode; check() also notes no_init_graph.
  bool active() const { return st_.initialised && card_.in_graphics(); }
  bool check();
  void reset_state();
  bool enter_mode(int driver, int mode);
  // Screen-space drawing with the clip rectangle applied.
  void plot(int sx, int sy, int colour, Op op);
  void plot_clipped(int sx, int sy, int colour, Op op);
  void span(int sx1, int sx2, int sy, Op op);   // fill pattern and fill colour
  void screen_line(int x1, int y1, int x2, int y2, int colour, Op op,
                   std::uint16_t pattern);
  void styled_line(int x1, int y1, int x2, int y2);  // viewport coordinates
  void ellipse_points(int cx, int cy, int a, int b, int start, int end, int colour);
  void draw_curve(int cx, int cy, int a, int b, int start, int end);
  int y_radius(int radius) const;
  void draw_text(int sx, int sy, std::string_view text);
  std::uint8_t pattern_row(int sy) const;
  Op write_op() const { return st_.write_mode == xor_put ? Op::exclusive_or : Op::copy; }
  int clip_left() const;
  int clip_top() const;
  int clip_right() const;
  int clip_bottom() const;

  VideoCard& card_;
  std::shared_ptr<GraphicsState> shared_;
  GraphicsState& st_;
};

}  // namespace pc::gfx
