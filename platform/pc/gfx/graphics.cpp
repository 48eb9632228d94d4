/*
 * Turns calls in viewport coordinates into pixels and spans on a VideoCard. A typical drawing call
 * passes check(), adds the viewport origin in 64-bit arithmetic, clips, and ends in raster_line, a
 * card span or a single pixel. Settings, current position and last error live in one GraphicsState
 * held by the card, so Graphics objects on the same card share them. init_graph must enter a mode
 * before anything is drawn, and entering a mode resets the settings. Errors are stored until
 * graph_result fetches them. Text is also logged on the card, and images carry those records
 * along.
 */
#include "platform/pc/gfx/graphics.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "platform/pc/glyphs.h"
#include "platform/pc/gfx/raster.h"

namespace pc::gfx {

namespace {

constexpr double pi = 3.14159265358979323846;

// Coordinates far beyond any screen are pulled in so that sums and products stay in
// range; nothing that could be drawn changes.
constexpr long long coordinate_limit = 1 << 28;
// The limit is 2^28, so adding two saturated values still fits an int and multiplying two gives at
// most 2^56, which fits a long long. Callers add in long long first and saturate the sum, since an
// int addition could already have overflowed.
int sat(long long v) {
  return static_cast<int>(std::clamp(v, -coordinate_limit, coordinate_limit));
}

// Radii are clamped to this before ellipse_quadrant squares them. Even with the extra pixel of a
// thick curve, 4 * a2 * b2 is then at most 2^62, which a long long still holds.
constexpr int max_radius = 32767;

// Indexed by line style. set_line_style takes the caller's own pattern for userbit_line, so that
// style needs no entry here.
const std::uint16_t line_patterns[4] = {0xFFFF, 0xCCCC, 0xFC78, 0xF8F8};

// Indexed by fill style, one byte for each of eight rows, with bit 7 at the columns where x & 7 is
// 0. In the light slash, row 0 is 0x01 and lights column 7, while row 7 is 0x80 and lights column
// 0, so the stroke rises to the right.
const FillPattern fill_patterns[12] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // empty
    {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},  // solid
    {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},  // line
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // light slash
    {0xE0, 0xC1, 0x83, 0x07, 0x0E, 0x1C, 0x38, 0x70},  // slash
    {0xF0, 0x78, 0x3C, 0x1E, 0x0F, 0x87, 0xC3, 0xE1},  // backslash
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // light backslash
    {0xFF, 0x88, 0x88, 0x88, 0xFF, 0x88, 0x88, 0x88},  // hatch
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // cross-hatch
    {0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33, 0xCC, 0x33},  // interleave
    {0x80, 0x00, 0x08, 0x00, 0x80, 0x00, 0x08, 0x00},  // wide dots
    {0x88, 0x00, 0x22, 0x00, 0x88, 0x00, 0x22, 0x00},  // close dots
};

// Joins a driver and mode number pair to the card mode that shows it. Several pairs can share one
// VideoMode: the four colour variants of a 320 x 200 mode differ only in cga_colours, which
// enter_mode loads after the switch. The other modes leave that array zero and it is not read for
// them.
struct DriverMode {
  int driver;
  int mode;
  VideoMode video;
  std::uint8_t cga_colours[3];  // palette 1-3 of the 320 x 200 modes
  const char* name;
};

const DriverMode driver_modes[] = {
    {cga, cga_c0, VideoMode::cga_320x200, {58, 60, 62}, "320 x 200 CGA C0"},
    {cga, cga_c1, VideoMode::cga_320x200, {59, 61, 63}, "320 x 200 CGA C1"},
    {cga, cga_c2, VideoMode::cga_320x200, {2, 4, 20}, "320 x 200 CGA C2"},
    {cga, cga_c3, VideoMode::cga_320x200, {3, 5, 7}, "320 x 200 CGA C3"},
    {cga, cga_hi, VideoMode::cga_640x200, {}, "640 x 200 CGA"},
    {mcga, mcga_c0, VideoMode::cga_320x200, {58, 60, 62}, "320 x 200 MCGA C0"},
    {mcga, mcga_c1, VideoMode::cga_320x200, {59, 61, 63}, "320 x 200 MCGA C1"},
    {mcga, mcga_c2, VideoMode::cga_320x200, {2, 4, 20}, "320 x 200 MCGA C2"},
    {mcga, mcga_c3, VideoMode::cga_320x200, {3, 5, 7}, "320 x 200 MCGA C3"},
    {mcga, mcga_med, VideoMode::cga_640x200, {}, "640 x 200 MCGA"},
    {mcga, mcga_hi, VideoMode::mcga_640x480, {}, "640 x 480 MCGA"},
    {ega, ega_lo, VideoMode::ega_640x200, {}, "640 x 200 EGA"},
    {ega, ega_hi, VideoMode::ega_640x350, {}, "640 x 350 EGA"},
    {ega64, ega64_lo, VideoMode::ega_640x200, {}, "640 x 200 EGA64"},
    {ega64, ega64_hi, VideoMode::ega_640x350, {}, "640 x 350 EGA64"},
    {hercmono, herc_mono_hi, VideoMode::hercules_720x348, {}, "720 x 348 HERCULES"},
    {att400, att400_c0, VideoMode::cga_320x200, {58, 60, 62}, "320 x 200 ATT400 C0"},
    {att400, att400_c1, VideoMode::cga_320x200, {59, 61, 63}, "320 x 200 ATT400 C1"},
    {att400, att400_c2, VideoMode::cga_320x200, {2, 4, 20}, "320 x 200 ATT400 C2"},
    {att400, att400_c3, VideoMode::cga_320x200, {3, 5, 7}, "320 x 200 ATT400 C3"},
    {att400, att400_med, VideoMode::cga_640x200, {}, "640 x 200 ATT400"},
    {att400, att400_hi, VideoMode::att_640x400, {}, "640 x 400 ATT400"},
    {vga, vga_lo, VideoMode::ega_640x200, {}, "640 x 200 VGA"},
    {vga, vga_med, VideoMode::ega_640x350, {}, "640 x 350 VGA"},
    {vga, vga_hi, VideoMode::vga_640x480, {}, "640 x 480 VGA"},
};

const DriverMode* find_mode(int driver, int mode) {
  for (const auto& entry : driver_modes) {
    if (entry.driver == driver && entry.mode == mode) return &entry;
  }
  return nullptr;
}

// Gives -1 for a driver without any entry in the table, which get_mode_range passes on as an empty
// range.
int max_mode_of(int driver) {
  int high = -1;
  for (const auto& entry : driver_modes) {
    if (entry.driver == driver) high = std::max(high, entry.mode);
  }
  return high;
}

// Whether a driver finds its hardware on the fitted card (each driver looks for its
// own card; the CGA one also runs on the cards that show the CGA modes).
bool driver_finds_card(int driver, Adapter adapter) {
  switch (driver) {
    case cga:
      return adapter == Adapter::Cga || adapter == Adapter::Ega || adapter == Adapter::Vga ||
             adapter == Adapter::Att;
    case mcga:
    case vga:
      return adapter == Adapter::Vga;
    case ega:
    case ega64:
      return adapter == Adapter::Ega || adapter == Adapter::Vga;
    case hercmono:
      return adapter == Adapter::Hercules;
    case att400:
      return adapter == Adapter::Att;
    default:
      return false;
  }
}

// The number of bits in a pixel value: 1 for two colours, 2 for four, and 4 for any other count.
// The image layout depends on it.
int planes_of(int colours) { return colours == 2 ? 1 : colours == 4 ? 2 : 4; }

// Whether the angle `a` (degrees) lies on the arc from `start` to `end`.
bool angle_in(double a, int start, int end) {
  if (end - start >= 360) return true;
  double s = std::fmod(static_cast<double>(start), 360.0);
  if (s < 0) s += 360.0;
  const double e = s + (end - start);
  if (a < s) a += 360.0;
  // The small tolerance keeps a point exactly at the end angle when atan2 rounds slightly upwards.
  return a <= e + 1e-9;
}

// Start and end angles as the library takes them: an end below the start wraps.
void normalise_angles(int& start, int& end) {
  start = std::clamp(start, -36000, 36000);
  end = std::clamp(end, -36000, 36000);
  if (end < start) {
    end += 360 * ((start - end) / 360 + 1);
  }
  if (end - start > 360) end = start + 360;
}

// The points of one quadrant of an ellipse with radii a, b (x, y >= 0), by the
// midpoint method.
template <typename F>
void ellipse_quadrant(int a, int b, F&& point) {
  // With a zero radius the ellipse collapses to a straight line along one axis, or to one point
  // when both are zero. The second loop starts at 1 so the centre is not reported twice.
  if (a == 0 || b == 0) {
    for (int y = 0; y <= b; ++y) point(0, y);
    for (int x = 1; x <= a; ++x) point(x, 0);
    return;
  }
  const long long a2 = static_cast<long long>(a) * a, b2 = static_cast<long long>(b) * b;
  long long x = 0, y = b;
  // Region 1, scaled by 4 to stay in integers.
  long long d1 = 4 * b2 - 4 * a2 * b + a2;
  long long dx = 2 * b2 * x, dy = 2 * a2 * y;
  // While the curve is flatter than 45 degrees, x advances at each step and the sign of d1 tells
  // whether y drops too. One row can therefore receive several points. With a = b = 2 this loop
  // gives (0,2) and (1,2), and the next one gives (2,1) and (2,0).
  while (dx < dy) {
    point(static_cast<int>(x), static_cast<int>(y));
    ++x;
    dx += 2 * b2;
    if (d1 < 0) {
      d1 += 4 * (dx + b2);
    } else {
      --y;
      dy -= 2 * a2;
      d1 += 4 * (dx - dy + b2);
    }
  }
  // Region 2.
  long long d2 = b2 * (2 * x + 1) * (2 * x + 1) + 4 * a2 * (y - 1) * (y - 1) - 4 * a2 * b2;
  while (y >= 0) {
    point(static_cast<int>(x), static_cast<int>(y));
    --y;
    dy -= 2 * a2;
    if (d2 > 0) {
      d2 += 4 * (a2 - dy);
    } else {
      ++x;
      dx += 2 * b2;
      d2 += 4 * (dx - dy + a2);
    }
  }
}

}  // namespace

std::string graph_error_msg(int code) {
  switch (code) {
    case gr::ok: return "No error";
    case gr::no_init_graph: return "(BGI) graphics not installed (use initgraph)";
    case gr::not_detected: return "Graphics hardware not detected";
    case gr::file_not_found: return "Device driver file not found";
    case gr::invalid_driver: return "Invalid device driver file";
    case gr::no_load_mem: return "Not enough memory to load driver";
    case gr::no_scan_mem: return "Out of memory in scan fill";
    case gr::no_flood_mem: return "Out of memory in flood fill";
    case gr::font_not_found: return "Font file not found";
    case gr::no_font_mem: return "Not enough memory to load font";
    case gr::invalid_mode: return "Invalid graphics mode for selected driver";
    case gr::error: return "Graphics error";
    case gr::io_error: return "Graphics I/O error";
    case gr::invalid_font: return "Invalid font file";
    case gr::invalid_font_num: return "Invalid font number";
    case gr::invalid_version: return "Invalid version number";
    default: return "Graphics error #" + std::to_string(code);
  }
}

// An index outside the table is pulled to its nearest end, so the result always refers to a valid
// pattern.
const FillPattern& fill_pattern_bits(int pattern) {
  return fill_patterns[std::clamp(pattern, 0, 11)];
}

namespace {

// Covers the four size bytes as well as the pixels. get_image and put_image use it to recognise an
// image again without putting anything extra into the caller's buffer.
std::uint64_t image_hash(const std::vector<std::uint8_t>& image) {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (std::uint8_t b : image) h = (h ^ b) * 1099511628211ull;
  return h;
}

}  // namespace

// The first Graphics on a card creates the state and stores it there, and later ones pick it up,
// so settings outlive a single object. The shared pointer also keeps the state alive for st_,
// which refers into it.
Graphics::Graphics(VideoCard& card)
    : card_(card),
      shared_(card.graphics_state() ? card.graphics_state() : (card.graphics_state() = std::make_shared<GraphicsState>())),
      st_(*shared_) {}

// ---- drivers and modes ----------------------------------------------------------

int Graphics::register_driver(int driver) {
  if (driver < cga || driver > pc3270) {
    st_.result = gr::invalid_driver;
    return gr::invalid_driver;
  }
  return driver;
}

// Picks the preferred driver and mode for the fitted adapter without switching to it. A text-only
// or absent adapter puts the error code in driver as well as in the stored result, and init_graph
// tests for that negative value.
void Graphics::detect_graph(int& driver, int& mode) {
  switch (card_.adapter()) {
    case Adapter::Vga: driver = vga; mode = vga_hi; return;
    case Adapter::Ega: driver = ega; mode = ega_hi; return;
    case Adapter::Cga: driver = cga; mode = cga_hi; return;
    case Adapter::Hercules: driver = hercmono; mode = herc_mono_hi; return;
    case Adapter::Att: driver = att400; mode = att400_hi; return;
    case Adapter::Mda:
    case Adapter::None: break;
  }
  driver = gr::not_detected;
  mode = 0;
  st_.result = gr::not_detected;
}

// The checks run from general to specific, so the stored error names the first thing that failed:
// unknown driver, then missing hardware, then a mode the driver lacks or the card refuses. The
// driver, mode and settings in the state change only once the card has switched.
bool Graphics::enter_mode(int driver, int mode) {
  if (driver < cga || driver > pc3270) {
    st_.result = gr::invalid_driver;
    return false;
  }
  if (!driver_finds_card(driver, card_.adapter())) {
    st_.result = gr::not_detected;
    return false;
  }
  const DriverMode* entry = find_mode(driver, mode);
  if (!entry || !card_.set_mode(entry->video)) {
    st_.result = gr::invalid_mode;
    return false;
  }
  // The four 320 x 200 variants share one card mode, so their colours must be loaded after
  // set_mode. Entry 0, the background, is left as the mode set it.
  if (entry->video == VideoMode::cga_320x200) {
    for (int i = 0; i < 3; ++i) card_.set_palette(i + 1, entry->cga_colours[i]);
  }
  st_.initialised = true;
  st_.driver = driver;
  st_.mode = mode;
  // Must follow set_mode, because the defaults are taken from the size and colour count of the
  // mode now showing.
  reset_state();
  return true;
}

// Puts back the defaults for the current mode: highest colour, copy mode, solid fill, the full
// screen as a clipping viewport and the position at the origin. The stored error and the texts
// saved with images are kept.
void Graphics::reset_state() {
  st_.colour = get_max_color();
  st_.bk_colour = 0;
  st_.write_mode = copy_put;
  st_.line = LineSettings{};
  st_.fill = FillSettings{solid_fill, get_max_color()};
  st_.user_pattern.fill(0xFF);
  st_.viewport = ViewportSettings{0, 0, get_max_x(), get_max_y(), true};
  st_.cp = Point{};
  st_.text = TextSettings{};
  // A 4:3 screen: a pixel's width over its height is (height x 4) / (width x 3).
  const ModeInfo& info = card_.info();
  st_.y_aspect = 10000;
  // At 640 x 350 this is 14000000 / 1920, rounded to 7292: pixels are taller than wide, and
  // y_radius shrinks vertical radii to match. At 640 x 480 it is 10000, so pixels are square.
  st_.x_aspect = static_cast<int>(std::lround(10000.0 * info.height * 4 / (info.width * 3.0)));
}

// Both arguments are also outputs. With detect they receive the driver and mode found, and on
// failure driver receives the error code. Any earlier stored error is cleared first.
void Graphics::init_graph(int& driver, int& mode) {
  st_.result = gr::ok;
  if (driver == detect) {
    detect_graph(driver, mode);
    if (driver < 0) return;
  }
  if (!enter_mode(driver, mode)) driver = st_.result;
}

void Graphics::close_graph() {
  card_.set_text_mode();
  st_.initialised = false;
  // Setting the driver back to detect makes a later set_graph_mode fail until init_graph is called
  // again.
  st_.driver = detect;
}

// Unlike close_graph this keeps the driver, so set_graph_mode can go back to graphics afterwards.
// The settings do not survive that return, as entering a mode resets them.
void Graphics::restore_crt_mode() { card_.set_text_mode(); }

void Graphics::set_graph_mode(int mode) {
  if (st_.driver == detect) {
    st_.result = gr::no_init_graph;
    return;
  }
  enter_mode(st_.driver, mode);
}

int Graphics::get_max_mode() const { return max_mode_of(st_.driver); }

// A driver of -1 asks about the current one. A driver with no modes gives -1 for both ends.
void Graphics::get_mode_range(int driver, int& low, int& high) const {
  if (driver == -1) driver = st_.driver;
  high = max_mode_of(driver);
  low = high < 0 ? -1 : 0;
}

std::string Graphics::get_driver_name() const {
  switch (st_.driver) {
    case cga: return "CGA";
    case mcga: return "MCGA";
    case ega: case ega64: case vga: return "EGAVGA";
    case hercmono: return "HERC";
    case att400: return "ATT";
    default: return "";
  }
}

std::string Graphics::get_mode_name(int mode) const {
  const DriverMode* entry = find_mode(st_.driver, mode);
  return entry ? entry->name : "";
}

// Reading the error also clears it, so a caller that needs the code twice must keep it.
int Graphics::graph_result() {
  const int r = st_.result;
  st_.result = gr::ok;
  return r;
}

// Guards the drawing calls. Outside graphics it stores no_init_graph and the caller returns
// without drawing.
bool Graphics::check() {
  if (active()) return true;
  st_.result = gr::no_init_graph;
  return false;
}

// In text mode the three limits are 0 instead of a stale size from the last graphics mode.
int Graphics::get_max_x() const { return card_.in_graphics() ? card_.info().width - 1 : 0; }
int Graphics::get_max_y() const { return card_.in_graphics() ? card_.info().height - 1 : 0; }
int Graphics::get_max_color() const {
  return card_.in_graphics() ? card_.info().colours - 1 : 0;
}

void Graphics::set_active_page(int page) {
  if (check() && !card_.set_active_page(page)) st_.result = gr::error;
}

void Graphics::set_visual_page(int page) {
  if (check() && !card_.set_visual_page(page)) st_.result = gr::error;
}

// ---- colours and settings -------------------------------------------------------

void Graphics::set_color(int colour) { st_.colour = colour; }

void Graphics::set_bk_color(int colour) {
  // The colour is remembered even when no mode is active or the card is a Hercules. Otherwise
  // palette entry 0 is changed, which recolours every pixel of value 0 at once without redrawing.
  // Only the low four bits choose the colour.
  st_.bk_colour = colour;
  if (active() && card_.mode() != VideoMode::hercules_720x348) {
    card_.set_palette(0, ega_default_palette[static_cast<std::size_t>(colour & 15)]);
  }
}

void Graphics::set_palette(int index, int value) {
  if (!check()) return;
  if (index < 0 || index > get_max_color() || value < 0 || value > 63) {
    st_.result = gr::error;
    return;
  }
  card_.set_palette(index, static_cast<std::uint8_t>(value));
}

void Graphics::set_all_palette(const std::array<std::uint8_t, 16>& palette) {
  if (!check()) return;
  // Writes just the entries the current mode has, for example 0 to 3 in a four-colour mode, and
  // ignores the rest of the array.
  for (int i = 0; i <= get_max_color(); ++i) card_.set_palette(i, palette[static_cast<std::size_t>(i)]);
}

std::array<std::uint8_t, 16> Graphics::get_palette() const {
  std::array<std::uint8_t, 16> out{};
  for (int i = 0; i < 16; ++i) out[static_cast<std::size_t>(i)] = card_.palette(i);
  return out;
}

void Graphics::set_write_mode(int mode) {
  // Other values are ignored and store no error. The mode affects lines only: pixels, fills,
  // curves and text are drawn with Op::copy.
  if (mode == copy_put || mode == xor_put) st_.write_mode = mode;
}

void Graphics::set_line_style(int style, std::uint16_t pattern, int thickness) {
  // Checked before anything is stored, so a bad call leaves the old style whole. The style also
  // has to be in range because it indexes line_patterns.
  if (style < solid_line || style > userbit_line ||
      (thickness != norm_width && thickness != thick_width)) {
    st_.result = gr::error;
    return;
  }
  st_.line.style = style;
  st_.line.pattern = style == userbit_line ? pattern : line_patterns[style];
  st_.line.thickness = thickness;
}

void Graphics::set_fill_style(int pattern, int colour) {
  // The range check also protects pattern_row, which uses the stored number as an index without
  // checking it again.
  if (pattern < empty_fill || pattern > close_dot_fill) {
    st_.result = gr::error;
    return;
  }
  st_.fill = FillSettings{pattern, colour};
}

void Graphics::set_fill_pattern(const FillPattern& pattern, int colour) {
  st_.user_pattern = pattern;
  st_.fill = FillSettings{user_fill, colour};
}

void Graphics::get_aspect_ratio(int& x_aspect, int& y_aspect) const {
  x_aspect = st_.x_aspect;
  y_aspect = st_.y_aspect;
}

void Graphics::set_aspect_ratio(int x_aspect, int y_aspect) {
  if (x_aspect <= 0 || y_aspect <= 0) {
    st_.result = gr::error;
    return;
  }
  st_.x_aspect = x_aspect;
  st_.y_aspect = y_aspect;
}

// ---- viewport -------------------------------------------------------------------

void Graphics::set_viewport(int left, int top, int right, int bottom, bool clip) {
  // Takes screen coordinates, not ones relative to the old viewport, and the right and bottom
  // edges belong to it. A rectangle reaching off the screen or turned inside out is refused and
  // the old viewport stays. Success moves the current position to the new origin.
  if (!check()) return;
  if (left < 0 || top < 0 || right > get_max_x() || bottom > get_max_y() || left > right ||
      top > bottom) {
    st_.result = gr::error;
    return;
  }
  st_.viewport = ViewportSettings{left, top, right, bottom, clip};
  st_.cp = Point{};
}

// The four clip edges are in screen coordinates and inclusive. Turning clipping off widens them to
// the screen, but the viewport still supplies the origin of coordinates.
int Graphics::clip_left() const { return st_.viewport.clip ? st_.viewport.left : 0; }
int Graphics::clip_top() const { return st_.viewport.clip ? st_.viewport.top : 0; }
int Graphics::clip_right() const { return st_.viewport.clip ? st_.viewport.right : get_max_x(); }
int Graphics::clip_bottom() const { return st_.viewport.clip ? st_.viewport.bottom : get_max_y(); }

void Graphics::clear_viewport() {
  if (!check()) return;
  // Clears the whole viewport to colour 0 even when clipping is off, then drops the log entries of
  // the texts there so that the log keeps matching the screen.
  for (int y = st_.viewport.top; y <= st_.viewport.bottom; ++y) {
    card_.fill_span(st_.viewport.left, st_.viewport.right, y, 0);
  }
  card_.forget_texts_in(st_.viewport.left, st_.viewport.top, st_.viewport.right, st_.viewport.bottom);
  st_.cp = Point{};
}

// Clears the whole page and the text log whatever the viewport is. The viewport itself stays, and
// only the current position returns to its origin.
void Graphics::clear_device() {
  if (!check()) return;
  card_.clear_page();
  card_.clear_text_log();
  st_.cp = Point{};
}

// ---- pixels and lines -----------------------------------------------------------

void Graphics::plot(int sx, int sy, int colour, Op op) { card_.write_pixel(sx, sy, colour, op); }

void Graphics::plot_clipped(int sx, int sy, int colour, Op op) {
  if (sx < clip_left() || sx > clip_right() || sy < clip_top() || sy > clip_bottom()) return;
  plot(sx, sy, colour, op);
}

void Graphics::put_pixel(int x, int y, int colour) {
  if (!check()) return;
  plot_clipped(sat(static_cast<long long>(x) + st_.viewport.left),
               sat(static_cast<long long>(y) + st_.viewport.top), colour, Op::copy);
}

// Reads outside the viewport too, since clipping applies to drawing only. Outside graphics it
// returns 0 and stores no error.
int Graphics::get_pixel(int x, int y) const {
  if (!active()) return 0;
  return card_.pixel(sat(static_cast<long long>(x) + st_.viewport.left),
                     sat(static_cast<long long>(y) + st_.viewport.top));
}

void Graphics::screen_line(int x1, int y1, int x2, int y2, int colour, Op op,
                           std::uint16_t pattern) {
  raster_line(card_, ClipRect{clip_left(), clip_top(), clip_right(), clip_bottom()}, x1, y1, x2,
              y2, colour, op, pattern);
}

// The common path for lines, outlines and pie edges. It takes viewport coordinates, so callers
// must not add the origin themselves, and it uses the current colour, pattern, thickness and write
// mode.
void Graphics::styled_line(int x1, int y1, int x2, int y2) {
  const int sx1 = sat(static_cast<long long>(x1) + st_.viewport.left);
  const int sy1 = sat(static_cast<long long>(y1) + st_.viewport.top);
  const int sx2 = sat(static_cast<long long>(x2) + st_.viewport.left);
  const int sy2 = sat(static_cast<long long>(y2) + st_.viewport.top);
  const Op op = write_op();
  screen_line(sx1, sy1, sx2, sy2, st_.colour, op, st_.line.pattern);
  if (st_.line.thickness == thick_width) {
    // The thick line is three lines side by side across the line's direction.
    const bool shallow = std::llabs(static_cast<long long>(sx2) - sx1) >=
                         std::llabs(static_cast<long long>(sy2) - sy1);
    for (int offset : {-1, 1}) {
      if (shallow) {
        screen_line(sx1, sy1 + offset, sx2, sy2 + offset, st_.colour, op, st_.line.pattern);
      } else {
        screen_line(sx1 + offset, sy1, sx2 + offset, sy2, st_.colour, op, st_.line.pattern);
      }
    }
  }
}

void Graphics::line(int x1, int y1, int x2, int y2) {
  if (!check()) return;
  styled_line(x1, y1, x2, y2);
}

void Graphics::move_to(int x, int y) { st_.cp = Point{x, y}; }

void Graphics::move_rel(int dx, int dy) {
  st_.cp = Point{sat(static_cast<long long>(st_.cp.x) + dx), sat(static_cast<long long>(st_.cp.y) + dy)};
}

void Graphics::line_to(int x, int y) {
  if (check()) styled_line(st_.cp.x, st_.cp.y, x, y);
  // The position moves even if nothing could be drawn, so a chain of relative moves keeps its
  // place.
  st_.cp = Point{x, y};
}

void Graphics::line_rel(int dx, int dy) {
  line_to(sat(static_cast<long long>(st_.cp.x) + dx), sat(static_cast<long long>(st_.cp.y) + dy));
}

// Joins neighbouring points and does not close the figure. With fewer than two points nothing is
// drawn.
void Graphics::draw_poly(const std::vector<Point>& points) {
  if (!check()) return;
  for (std::size_t i = 1; i < points.size(); ++i) {
    styled_line(points[i - 1].x, points[i - 1].y, points[i].x, points[i].y);
  }
}

void Graphics::rectangle(int left, int top, int right, int bottom) {
  if (!check()) return;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  // Four edges that share no pixel, so an XOR rectangle keeps its corners.
  styled_line(left, top, right, top);
  // A rectangle one row high gets a single line, because a second XOR pass over it would erase the
  // first. The sides below leave out the corner rows: from 10 to 20 they cover 11 to 19, and a
  // rectangle two rows high needs none.
  if (bottom != top) styled_line(left, bottom, right, bottom);
  if (bottom - top > 1) {
    styled_line(left, top + 1, left, bottom - 1);
    if (right != left) styled_line(right, top + 1, right, bottom - 1);
  }
}

// ---- fills ----------------------------------------------------------------------

std::uint8_t Graphics::pattern_row(int sy) const {
  const FillPattern& bits = st_.fill.pattern == user_fill ? st_.user_pattern : fill_patterns[st_.fill.pattern];
  // Uses the screen row, not the row within the shape, so neighbouring fills with the same pattern
  // join without a seam.
  return bits[static_cast<std::size_t>(sy & 7)];
}

// Takes screen coordinates with both ends included, in either order. It is clipped here, so fills
// can pass whole rows without testing them. It paints in the fill colour and pattern.
void Graphics::span(int sx1, int sx2, int sy, Op op) {
  if (sy < clip_top() || sy > clip_bottom()) return;
  if (sx1 > sx2) std::swap(sx1, sx2);
  sx1 = std::max(sx1, clip_left());
  sx2 = std::min(sx2, clip_right());
  if (sx1 > sx2) return;
  card_.fill_span_pattern(sx1, sx2, sy, pattern_row(sy), st_.fill.colour, op);
}

void Graphics::bar(int left, int top, int right, int bottom) {
  if (!check()) return;
  long long l = static_cast<long long>(left) + st_.viewport.left;
  long long r = static_cast<long long>(right) + st_.viewport.left;
  long long t = static_cast<long long>(top) + st_.viewport.top;
  long long b = static_cast<long long>(bottom) + st_.viewport.top;
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  // The rows are clipped before the loop, so a huge bar costs no more than the visible rows. The
  // columns are clipped in span.
  t = std::max<long long>(t, clip_top());
  b = std::min<long long>(b, clip_bottom());
  for (long long y = t; y <= b; ++y) span(sat(l), sat(r), static_cast<int>(y), Op::copy);
  // Every fill pattern is opaque: the texts under the bar are gone.
  l = std::max<long long>(l, clip_left());
  r = std::min<long long>(r, clip_right());
  if (l <= r && t <= b) {
    card_.forget_texts_in(static_cast<int>(l), static_cast<int>(t), static_cast<int>(r),
                          static_cast<int>(b), true);
  }
}

void Graphics::bar3d(int left, int top, int right, int bottom, int depth, bool top_flag) {
  if (!check()) return;
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  depth = std::clamp(depth, -max_radius, max_radius);
  // The fill comes first because it covers the edge pixels too, and the outline is then drawn over
  // them.
  bar(left, top, right, bottom);
  rectangle(left, top, right, bottom);
  if (depth == 0) return;
  // The side face goes right and up by depth. Without top_flag the upper face is left open, as for
  // a bar that has another stacked on it.
  if (top_flag) {
    styled_line(left, top, left + depth, top - depth);
    styled_line(left + depth, top - depth, right + depth, top - depth);
  }
  styled_line(right, top, right + depth, top - depth);
  styled_line(right + depth, top - depth, right + depth, bottom - depth);
  styled_line(right, bottom, right + depth, bottom - depth);
}

// Fills by the even-odd rule: on each row the edge crossings are sorted and the stretches between
// pairs are painted. Points are moved to screen coordinates for this, while the outline goes
// through styled_line and so uses the original ones.
void Graphics::fill_poly(const std::vector<Point>& points) {
  if (!check() || points.size() < 2) return;
  std::vector<std::pair<long long, long long>> pts;
  long long min_y = coordinate_limit, max_y = -coordinate_limit;
  for (const Point& p : points) {
    pts.emplace_back(sat(static_cast<long long>(p.x) + st_.viewport.left),
                     sat(static_cast<long long>(p.y) + st_.viewport.top));
    min_y = std::min(min_y, pts.back().second);
    max_y = std::max(max_y, pts.back().second);
  }
  min_y = std::max<long long>(min_y, clip_top());
  max_y = std::min<long long>(max_y, clip_bottom());
  std::vector<double> xs;
  for (long long y = min_y; y <= max_y; ++y) {
    xs.clear();
    const double yc = static_cast<double>(y);
    for (std::size_t i = 0; i < pts.size(); ++i) {
      const auto [x0, y0] = pts[i];
      const auto [x1, y1] = pts[(i + 1) % pts.size()];
      if (y0 == y1) continue;
      const long long ylo = std::min(y0, y1), yhi = std::max(y0, y1);
      // An edge counts at its upper end but not at its lower one, so a vertex between two edges
      // that continue downwards is met once and the crossings stay in pairs. Horizontal edges are
      // skipped, as the outline draws them.
      if (y < ylo || y >= yhi) continue;
      xs.push_back(static_cast<double>(x0) +
                   (yc - static_cast<double>(y0)) * static_cast<double>(x1 - x0) /
                       static_cast<double>(y1 - y0));
    }
    std::sort(xs.begin(), xs.end());
    for (std::size_t i = 0; i + 1 < xs.size(); i += 2) {
      // For the triangle (0,0), (10,0), (5,10), row 5 is crossed at 2.5 and 7.5, which round away
      // from zero to a span from 3 to 8.
      span(sat(std::llround(xs[i])), sat(std::llround(xs[i + 1])), static_cast<int>(y), Op::copy);
    }
  }
  // The outline, closed.
  for (std::size_t i = 0; i < points.size(); ++i) {
    const Point& a = points[i];
    const Point& b = points[(i + 1) % points.size()];
    styled_line(a.x, a.y, b.x, b.y);
  }
}

// Spreads from the start over each connected pixel that is not the border colour, whatever other
// colours it meets. The region is collected first and painted afterwards, so pixels already
// painted cannot be mistaken for border, even when the fill colour equals it.
void Graphics::flood_fill(int x, int y, int border) {
  if (!check()) return;
  // The fill never leaves the viewport, whether clipping is on or not.
  const int left = st_.viewport.left, top = st_.viewport.top;
  const int width = st_.viewport.right - st_.viewport.left + 1;
  const int height = st_.viewport.bottom - st_.viewport.top + 1;
  const long long sx = static_cast<long long>(x) + left, sy = static_cast<long long>(y) + top;
  if (sx < left || sy < top || sx >= left + width || sy >= top + height) return;
  const int max_colour = get_max_color();
  // Reduced to the bits a pixel can hold, since a larger number would match no pixel.
  border &= max_colour;
  auto fillable = [&](int px, int py) { return card_.pixel(px, py) != border; };
  if (!fillable(static_cast<int>(sx), static_cast<int>(sy))) return;

  // One byte for each viewport pixel. The explicit seed list replaces recursion, so a large area
  // cannot exhaust the call stack.
  std::vector<std::uint8_t> inside(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  auto mark = [&](int px, int py) -> std::uint8_t& {
    return inside[static_cast<std::size_t>(py - top) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(px - left)];
  };
  std::vector<Point> seeds{{static_cast<int>(sx), static_cast<int>(sy)}};
  while (!seeds.empty()) {
    const Point seed = seeds.back();
    seeds.pop_back();
    // A seed may have been covered by another run after it was pushed, so it is tested again when
    // taken out.
    if (mark(seed.x, seed.y) || !fillable(seed.x, seed.y)) continue;
    int xl = seed.x, xr = seed.x;
    while (xl > left && !mark(xl - 1, seed.y) && fillable(xl - 1, seed.y)) --xl;
    while (xr < left + width - 1 && !mark(xr + 1, seed.y) && fillable(xr + 1, seed.y)) ++xr;
    for (int px = xl; px <= xr; ++px) mark(px, seed.y) = 1;
    for (int ny : {seed.y - 1, seed.y + 1}) {
      if (ny < top || ny >= top + height) continue;
      bool in_run = false;
      for (int px = xl; px <= xr; ++px) {
        const bool open = !mark(px, ny) && fillable(px, ny);
        // One seed is enough for each open run in the row above or below. If the run covers 10 to
        // 20 and the next row is blocked only at 15, seeds go in at 10 and 16.
        if (open && !in_run) seeds.push_back(Point{px, ny});
        in_run = open;
      }
    }
  }
  // Paint the region found, run by run, in the fill pattern.
  for (int py = top; py < top + height; ++py) {
    int px = left;
    while (px < left + width) {
      if (!mark(px, py)) {
        ++px;
        continue;
      }
      const int start = px;
      while (px < left + width && mark(px, py)) ++px;
      card_.fill_span_pattern(start, px - 1, py, pattern_row(py), st_.fill.colour, Op::copy);
    }
  }
}

// ---- curves ---------------------------------------------------------------------

int Graphics::y_radius(int radius) const {
  return static_cast<int>(std::lround(static_cast<double>(radius) * st_.x_aspect / st_.y_aspect));
}

// Mirrors each point of the first quadrant into the other three. A point on an axis is its own
// mirror image and is taken once. A full turn skips the angle test altogether.
void Graphics::ellipse_points(int cx, int cy, int a, int b, int start, int end, int colour) {
  const bool full = end - start >= 360;
  ellipse_quadrant(a, b, [&](int dx, int dy) {
    const int sxs[2] = {dx, -dx};
    const int sys[2] = {dy, -dy};
    for (int i = 0; i < (dx == 0 ? 1 : 2); ++i) {
      for (int j = 0; j < (dy == 0 ? 1 : 2); ++j) {
        const int px = sxs[i], py = sys[j];
        if (!full) {
          // The angle of the point as on the circle the ellipse is drawn from.
          const double u = a == 0 ? 0.0 : static_cast<double>(px) / a;
          const double v = b == 0 ? 0.0 : static_cast<double>(-py) / b;
          double angle = std::atan2(v, u) * 180.0 / pi;
          if (angle < 0) angle += 360.0;
          if (!angle_in(angle, start, end)) continue;
        }
        plot_clipped(cx + px, cy + py, colour, Op::copy);
      }
    }
  });
}

// All curves end here. It clamps the radii and orders the angles itself, so callers may pass raw
// values. The centre is in viewport coordinates.
void Graphics::draw_curve(int cx, int cy, int a, int b, int start, int end) {
  a = std::clamp(a, 0, max_radius);
  b = std::clamp(b, 0, max_radius);
  normalise_angles(start, end);
  const int sx = sat(static_cast<long long>(cx) + st_.viewport.left);
  const int sy = sat(static_cast<long long>(cy) + st_.viewport.top);
  // Nothing to draw when the curve's box misses the clip rectangle.
  if (static_cast<long long>(sx) + a + 1 < clip_left() ||
      static_cast<long long>(sx) - a - 1 > clip_right() ||
      static_cast<long long>(sy) + b + 1 < clip_top() ||
      static_cast<long long>(sy) - b - 1 > clip_bottom()) {
    return;
  }
  ellipse_points(sx, sy, a, b, start, end, st_.colour);
  if (st_.line.thickness == thick_width) {
    // A thick curve is three rings, one pixel apart. The inner one is left out when a radius is 0,
    // as it would become negative.
    if (a > 0 && b > 0) ellipse_points(sx, sy, a - 1, b - 1, start, end, st_.colour);
    ellipse_points(sx, sy, a + 1, b + 1, start, end, st_.colour);
  }
}

void Graphics::circle(int x, int y, int radius) {
  if (!check()) return;
  radius = std::clamp(radius, 0, max_radius);
  draw_curve(x, y, radius, y_radius(radius), 0, 360);
}

void Graphics::arc(int x, int y, int start_angle, int end_angle, int radius) {
  if (!check()) return;
  radius = std::clamp(radius, 0, max_radius);
  draw_curve(x, y, radius, y_radius(radius), start_angle, end_angle);
}

// Both radii are taken as given, in pixels. No aspect correction is applied, unlike in circle and
// arc.
void Graphics::ellipse(int x, int y, int start_angle, int end_angle, int x_radius,
                       int y_radius_) {
  if (!check()) return;
  draw_curve(x, y, x_radius, y_radius_, start_angle, end_angle);
}

void Graphics::fill_ellipse(int x, int y, int x_radius, int y_radius_) {
  if (!check()) return;
  const int a = std::clamp(x_radius, 0, max_radius), b = std::clamp(y_radius_, 0, max_radius);
  const int sx = sat(static_cast<long long>(x) + st_.viewport.left);
  const int sy = sat(static_cast<long long>(y) + st_.viewport.top);
  // The widest point of each row of the quadrant gives that row's span.
  std::vector<int> half(static_cast<std::size_t>(b) + 1, 0);
  ellipse_quadrant(a, b, [&](int dx, int dy) {
    // The flat part of the curve gives several x for one row, so the largest is kept. For radii of
    // 2, row 2 gets x = 0 and then 1 and ends with half-width 1.
    half[static_cast<std::size_t>(dy)] = std::max(half[static_cast<std::size_t>(dy)], dx);
  });
  for (int dy = 0; dy <= b; ++dy) {
    const int w = half[static_cast<std::size_t>(dy)];
    span(sx - w, sx + w, sy - dy, Op::copy);
    // The middle row has no mirror image and is painted once.
    if (dy != 0) span(sx - w, sx + w, sy + dy, Op::copy);
  }
  draw_curve(x, y, a, b, 0, 360);
}

// Tests each pixel of the clipped bounding box for lying within the ellipse and the angle range,
// then draws the arc and, for less than a full turn, the two radii. Angles are measured as in
// ellipse_points, so the filled area and the arc agree.
void Graphics::pie_slice(int x, int y, int start_angle, int end_angle, int radius) {
  if (!check()) return;
  const int a = std::clamp(radius, 0, max_radius);
  const int b = std::clamp(y_radius(a), 0, max_radius);
  normalise_angles(start_angle, end_angle);
  const int sx = sat(static_cast<long long>(x) + st_.viewport.left);
  const int sy = sat(static_cast<long long>(y) + st_.viewport.top);
  const int y_lo = std::max(sy - b, clip_top()), y_hi = std::min(sy + b, clip_bottom());
  const int x_lo = std::max(sx - a, clip_left()), x_hi = std::min(sx + a, clip_right());
  for (int py = y_lo; py <= y_hi; ++py) {
    for (int px = x_lo; px <= x_hi; ++px) {
      const double u = a == 0 ? 0.0 : static_cast<double>(px - sx) / a;
      const double v = b == 0 ? 0.0 : static_cast<double>(sy - py) / b;
      if (u * u + v * v > 1.0) continue;
      double angle = std::atan2(v, u) * 180.0 / pi;
      if (angle < 0) angle += 360.0;
      // The centre has no direction and atan2 gives 0 for it, so it is admitted separately; a
      // slice from 90 to 180 would otherwise miss its tip.
      if (!angle_in(angle, start_angle, end_angle) && !(px == sx && py == sy)) continue;
      if ((pattern_row(py) >> (7 - (px & 7))) & 1) {
        plot(px, py, st_.fill.colour, Op::copy);
      } else {
        // Gaps in the pattern are painted in colour 0, so the slice hides what lay under it.
        plot(px, py, 0, Op::copy);
      }
    }
  }
  draw_curve(x, y, a, b, start_angle, end_angle);
  if (end_angle - start_angle < 360) {
    for (int angle : {start_angle, end_angle}) {
      const double r = angle * pi / 180.0;
      const int ex = x + static_cast<int>(std::lround(a * std::cos(r)));
      const int ey = y - static_cast<int>(std::lround(b * std::sin(r)));
      const int saved = st_.write_mode;
      // The radii are drawn in copy mode whatever the setting, since in XOR mode the second would
      // erase the centre pixel of the first. The caller's mode is put back after each line.
      st_.write_mode = copy_put;
      styled_line(x, y, ex, ey);
      st_.write_mode = saved;
    }
  }
}

// ---- images ---------------------------------------------------------------------

std::uint32_t Graphics::image_size(int left, int top, int right, int bottom) const {
  const long long w = std::llabs(static_cast<long long>(right) - left) + 1;
  const long long h = std::llabs(static_cast<long long>(bottom) - top) + 1;
  const int planes = planes_of(card_.in_graphics() ? card_.info().colours : 16);
  const long long size = 4 + h * planes * ((w + 7) / 8);
  return static_cast<std::uint32_t>(std::min<long long>(size, 0xFFFFFFFFLL));
}

// Copies pixels into the packed layout that put_image reads, and remembers the texts inside it
// under the image's hash. Although const, it changes the shared state through st_.
std::vector<std::uint8_t> Graphics::get_image(int left, int top, int right, int bottom) const {
  if (!active()) return {};
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  // An image is at most a screen's size: nothing more could be seen, and absurd
  // corners must not ask for gigabytes.
  const int w = static_cast<int>(
      std::min<long long>(static_cast<long long>(right) - left + 1, card_.info().width));
  const int h = static_cast<int>(
      std::min<long long>(static_cast<long long>(bottom) - top + 1, card_.info().height));
  const int planes = planes_of(card_.info().colours);
  const int row_bytes = (w + 7) / 8;
  std::vector<std::uint8_t> image(4 + static_cast<std::size_t>(h) * static_cast<std::size_t>(planes) *
                                          static_cast<std::size_t>(row_bytes),
                                  0);
  // Width and height are stored less one, low byte first, so a width of 10 is kept as 9, 0.
  image[0] = static_cast<std::uint8_t>((w - 1) & 0xFF);
  image[1] = static_cast<std::uint8_t>((w - 1) >> 8);
  image[2] = static_cast<std::uint8_t>((h - 1) & 0xFF);
  image[3] = static_cast<std::uint8_t>((h - 1) >> 8);
  const long long sx0 = static_cast<long long>(left) + st_.viewport.left;
  const long long sy0 = static_cast<long long>(top) + st_.viewport.top;
  for (int j = 0; j < h; ++j) {
    for (int i = 0; i < w; ++i) {
      const int colour = card_.pixel(sat(sx0 + i), sat(sy0 + j));
      if (colour == 0) continue;
      for (int p = 0; p < planes; ++p) {
        if ((colour >> p) & 1) {
          // Each row holds its planes one after another, lowest bit first. For a pixel in column 9
          // the bit goes into the second byte of the plane's row, with mask 0x80 >> 1 = 0x40. Zero
          // bits need no work, as the buffer starts cleared.
          image[4 + (static_cast<std::size_t>(j) * planes + static_cast<std::size_t>(p)) * row_bytes +
                static_cast<std::size_t>(i / 8)] |= static_cast<std::uint8_t>(0x80 >> (i & 7));
        }
      }
    }
  }
  // The texts that lie wholly inside the image go with it.
  GraphicsState::SavedTexts saved{image_hash(image), sx0, sy0, {}};
  for (const TextRecord& t : card_.text_log()) {
    if (t.x >= sx0 && t.y >= sy0 && t.x + static_cast<long long>(t.width) <= sx0 + w &&
        t.y + static_cast<long long>(t.height) <= sy0 + h) {
      TextRecord r = t;
      // Positions are kept relative to the image's corner, so put_image can place them anywhere.
      r.x = static_cast<int>(t.x - sx0);
      r.y = static_cast<int>(t.y - sy0);
      saved.texts.push_back(std::move(r));
    }
  }
  // An image with the same hash replaces the earlier entry, so there is at most one for each hash.
  // The list holds at most 64, and when it is full the oldest goes first.
  std::erase_if(st_.saved_texts, [&](const auto& e) { return e.image_hash == saved.image_hash; });
  if (st_.saved_texts.size() >= 64) st_.saved_texts.erase(st_.saved_texts.begin());
  st_.saved_texts.push_back(std::move(saved));
  return image;
}

void Graphics::put_image(int left, int top, const std::vector<std::uint8_t>& image, int op) {
  if (!check()) return;
  if (image.size() < 4 || op < copy_put || op > not_put) {
    st_.result = gr::error;
    return;
  }
  const int w = (image[0] | (image[1] << 8)) + 1;
  const int h = (image[2] | (image[3] << 8)) + 1;
  const int planes = planes_of(card_.info().colours);
  const std::size_t row_bytes = static_cast<std::size_t>((w + 7) / 8);
  // The size is checked against the header and the planes of the current mode before any pixel is
  // read. A buffer longer than needed is accepted.
  if (image.size() < 4 + static_cast<std::size_t>(h) * static_cast<std::size_t>(planes) * row_bytes) {
    st_.result = gr::error;
    return;
  }
  const int max_colour = get_max_color();
  // Indexed by op, whose range was checked above. not_put uses a plain copy because the colour is
  // inverted beforehand: in 16 colours 5 becomes 10.
  const Op ops[5] = {Op::copy, Op::exclusive_or, Op::inclusive_or, Op::logical_and, Op::copy};
  const long long sx0 = static_cast<long long>(left) + st_.viewport.left;
  const long long sy0 = static_cast<long long>(top) + st_.viewport.top;
  for (int j = 0; j < h; ++j) {
    const long long sy = sy0 + j;
    // Clipping is done in long long before the conversion to int, so an image placed far off the
    // screen cannot wrap round into view.
    if (sy < clip_top() || sy > clip_bottom()) continue;
    for (int i = 0; i < w; ++i) {
      const long long sx = sx0 + i;
      if (sx < clip_left() || sx > clip_right()) continue;
      int colour = 0;
      for (int p = 0; p < planes; ++p) {
        const std::uint8_t byte = image[4 + (static_cast<std::size_t>(j) * planes + static_cast<std::size_t>(p)) * row_bytes +
                                        static_cast<std::size_t>(i / 8)];
        colour |= ((byte >> (7 - (i & 7))) & 1) << p;
      }
      if (op == not_put) colour = ~colour & max_colour;
      plot(static_cast<int>(sx), static_cast<int>(sy), colour, ops[op]);
    }
  }
  if (op != copy_put && op != not_put) return;  // the old pixels show through
  const long long x1 = std::max<long long>(sx0, clip_left()), y1 = std::max<long long>(sy0, clip_top());
  const long long x2 = std::min<long long>(sx0 + w - 1, clip_right()), y2 = std::min<long long>(sy0 + h - 1, clip_bottom());
  if (x1 > x2 || y1 > y2) return;
  // The copy is opaque, so the texts under its visible part are dropped before those belonging to
  // the image are logged.
  card_.forget_texts_in(static_cast<int>(x1), static_cast<int>(y1), static_cast<int>(x2), static_cast<int>(y2));
  const std::uint64_t hash = image_hash(image);
  for (const auto& e : st_.saved_texts) {
    if (e.image_hash != hash) continue;
    // Each record is copied, so the saved one stays relative to its image and can be placed again.
    for (TextRecord t : e.texts) {
      const long long tx = sx0 + t.x, ty = sy0 + t.y;
      if (tx < x1 || ty < y1 || tx + t.width - 1 > x2 || ty + t.height - 1 > y2) continue;  // clipped away
      if (sx0 != e.x || sy0 != e.y) t.row = t.column = 0;  // no longer at its character cell
      t.x = static_cast<int>(tx);
      t.y = static_cast<int>(ty);
      if (op == not_put) t.colour = ~t.colour & max_colour;
      card_.log_text(std::move(t));
    }
    // Hashes are unique in the list, so no later entry can match.
    break;
  }
}

// ---- text -----------------------------------------------------------------------

void Graphics::set_text_style(int font, int direction, int size) {
  if (font < 0 || font > 10) {
    st_.result = gr::invalid_font_num;
    return;
  }
  // A font number other than the default is accepted, but it stores font_not_found and the text is
  // drawn in the default font. Direction and size still take effect, the size clamped to 1 to 10.
  if (font != default_font) st_.result = gr::font_not_found;
  st_.text.font = default_font;
  st_.text.direction = direction == vert_dir ? vert_dir : horiz_dir;
  st_.text.size = std::clamp(size, 1, 10);
}

void Graphics::set_text_justify(int horiz, int vert) {
  if (horiz < left_text || horiz > right_text || vert < bottom_text || vert > top_text) {
    st_.result = gr::error;
    return;
  }
  st_.text.horiz = horiz;
  st_.text.vert = vert;
}

int Graphics::text_width(std::string_view text) const {
  // The length is capped at 2^20 characters, so even at size 10 the product is about 84 million
  // and fits an int. Three characters at size 2 are 48 pixels wide.
  return static_cast<int>(std::min<std::size_t>(text.size(), 1u << 20)) * 8 * st_.text.size;
}

int Graphics::text_height(std::string_view) const { return 8 * st_.text.size; }

// Expects the top left corner of the whole text in screen coordinates, with justification already
// applied. Only the set pixels of a glyph are drawn, so the background shows between them.
void Graphics::draw_text(int sx, int sy, std::string_view text) {
  const int s = st_.text.size;
  const int cell = 8 * s;
  const bool vertical = st_.text.direction == vert_dir;
  const long long len = static_cast<long long>(text.size());
  for (long long i = 0; i < len; ++i) {
    // Skip characters whose cell lies wholly outside the clip rectangle.
    const long long bx = vertical ? sx : sx + i * cell;
    // Vertical text starts at the bottom, so the first character gets the lowest cell and the last
    // one the top.
    const long long by = vertical ? sy + (len - 1 - i) * cell : sy;
    if (bx > clip_right() || by > clip_bottom() || bx + cell <= clip_left() ||
        by + cell <= clip_top()) {
      continue;
    }
    // The cast keeps characters above 127 from becoming negative glyph numbers.
    const std::uint8_t* glyph = pc::glyph(8, static_cast<unsigned char>(text[static_cast<std::size_t>(i)]));
    for (int r = 0; r < 8; ++r) {
      for (int c = 0; c < 8; ++c) {
        if (!((glyph[r] >> (7 - c)) & 1)) continue;
        // Vertical text is turned a quarter to the left: it reads upwards.
        const long long px = vertical ? bx + static_cast<long long>(r) * s : bx + static_cast<long long>(c) * s;
        // A glyph's row becomes its column on the screen and its columns run upwards: the
        // leftmost, c = 0, lands on the lowest of the eight rows. Each pixel is then drawn as an s
        // x s square.
        const long long py = vertical ? by + static_cast<long long>(7 - c) * s : by + static_cast<long long>(r) * s;
        for (int dy = 0; dy < s; ++dy) {
          for (int dx = 0; dx < s; ++dx) {
            plot_clipped(static_cast<int>(px + dx), static_cast<int>(py + dy), st_.colour, Op::copy);
          }
        }
      }
    }
  }
}

void Graphics::out_text_xy(int x, int y, std::string_view text) {
  if (!check() || text.empty()) return;
  const long long along = static_cast<long long>(text_width(text));
  const long long across = 8LL * st_.text.size;
  const bool vertical = st_.text.direction == vert_dir;
  // Vertical text swaps the sides of the box, so justification works on the area actually covered.
  // Three characters at size 1, centred on x = 100, are 24 wide and start at 88.
  const long long box_w = vertical ? across : along;
  const long long box_h = vertical ? along : across;
  long long sx = static_cast<long long>(x) + st_.viewport.left;
  long long sy = static_cast<long long>(y) + st_.viewport.top;
  if (st_.text.horiz == center_text) sx -= box_w / 2;
  if (st_.text.horiz == right_text) sx -= box_w;
  if (st_.text.vert == center_text) sy -= box_h / 2;
  if (st_.text.vert == bottom_text) sy -= box_h;
  draw_text(sat(sx), sat(sy), text);
  // The record holds the whole text and its unclipped box in screen coordinates, even where
  // clipping hid part of it. get_image later selects texts by this box.
  TextRecord record;
  record.x = sat(sx);
  record.y = sat(sy);
  record.width = static_cast<int>(std::min<long long>(box_w, INT32_MAX));
  record.height = static_cast<int>(std::min<long long>(box_h, INT32_MAX));
  record.colour = st_.colour & get_max_color();
  record.text = std::string(text);
  record.vertical = vertical;
  card_.log_text(std::move(record));
}

void Graphics::out_text(std::string_view text) {
  out_text_xy(st_.cp.x, st_.cp.y, text);
  // Only left-justified horizontal text moves the position, to where the next piece would start.
  // In other cases a second call writes at the same point.
  if (st_.text.direction == horiz_dir && st_.text.horiz == left_text) {
    st_.cp.x = sat(static_cast<long long>(st_.cp.x) + text_width(text));
  }
}

}  // namespace pc::gfx
