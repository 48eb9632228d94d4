#pragma once
// The emulated PC's display adapter on its graphics side: which card is fitted, the
// video modes it can show, and the display memory of four 64 KiB bit planes that
// every graphics mode lives in.
//
// Display memory.  Each plane holds one bit of every pixel's colour; a row of the
// screen is width / 8 consecutive bytes (80 in the 640-pixel modes), the leftmost pixel
// of a byte in bit 7.  Page p of a mode starts at p x the mode's page size (the second
// page of EGA 640 x 350 at 8000h).  Programs that touch the card directly go through
// out_port() (sequencer 3C4h/3C5h, graphics controller 3CEh/3CFh) and read_byte() /
// write_byte() at offsets of segment A000h: a write changes the planes enabled in the
// sequencer's map mask (index 2), a read returns the plane named by the graphics
// controller's read map select (index 4).  The graphics library (graphics.h) and the
// BASIC-style screen (basic_screen.h) draw into the same planes, so plane tricks,
// saved images and screen dumps all see one picture.
//
// The 2- and 4-colour modes (CGA, Hercules, AT&T) are kept in the same planes, colour
// bit k in plane k, rather than in those cards' interleaved packed memory: no program
// of the suite reads that memory directly, and one layout keeps the library simple.
//
// The card belongs to the machine (pc::Machine::card(), machine.h), made for the
// adapter of the PC's one setting; the video BIOS's mode set (function 00h) lands in
// set_mode(), and bios_mode() / bios_page() answer its query (function 0Fh).  How a host
// shows the screen: while in_graphics(), render_rgb32() (render.h) turns the visible
// page into 0xFFRRGGBB pixels with the current palette; the Qt window paints that image
// stretched to the 4:3 of the old monitors (the modes have their own pixels, 640 x 350,
// 720 x 348 ...), the headless host hands it back or writes it as a PNG
// (platform/pc/png_writer.h).  text_log() lists the texts drawn in graphics, so tests
// can read the numbers of a plot as text.  In text mode the machine's text screen is
// shown instead.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/adapter.h"

namespace pc::gfx {

struct GraphicsState;  // graphics.h

// The screen modes of the cards (text mode and the graphics modes).
enum class VideoMode {
  text,
  cga_320x200,       // BIOS mode 4, 4 colours
  cga_640x200,       // BIOS mode 6, 2 colours
  ega_640x200,       // BIOS mode 0Eh, 16 colours, 4 pages
  ega_640x350,       // BIOS mode 10h, 16 colours, 2 pages
  vga_640x480,       // BIOS mode 12h, 16 colours
  mcga_640x480,      // BIOS mode 11h, 2 colours
  hercules_720x348,  // Hercules graphics, 2 colours, 2 pages (the BIOS still reports 7)
  att_640x400,       // AT&T 6300 mode 40h, 2 colours
};

struct ModeInfo {
  int bios_mode;            // what the video BIOS's mode query reports
  int width, height;        // pixels
  int colours;              // 2, 4 or 16
  int pages;
  std::uint32_t page_size;  // bytes of one plane that one page takes
  int bytes_per_row;
};

// The geometry of a mode (text mode: the 80 x 25 text screen's BIOS numbers only).
const ModeInfo& mode_info(VideoMode mode);

// The mode a video BIOS mode number (function 00h) asks for: 0-3 and 7 are text,
// 4 and 5 CGA 320 x 200, 6 CGA 640 x 200, 0Eh, 10h, 11h, 12h and 40h the modes above.
// Nothing for a number no emulated card has (the card may still refuse the mode).
std::optional<VideoMode> video_mode_for_bios(int bios_mode);

// A text drawn over graphics: its box on the screen (top-left and size, pixels), its
// colour and its characters (code page 437).  Texts at character cells also give the
// cell (row and column from 1); library texts leave them 0.
struct TextRecord {
  int x = 0, y = 0;
  int width = 0, height = 0;
  int colour = 0;
  std::string text;
  bool vertical = false;
  int row = 0, column = 0;
};

// How a pixel's new colour combines with the one in memory.
enum class Op { copy, exclusive_or, inclusive_or, logical_and };

// The six-bit EGA palette values (rgbRGB) of the 16 standard colours: the default
// palette, and what a background colour number stands for.
extern const std::array<std::uint8_t, 16> ega_default_palette;

// 0xFFRRGGBB of a six-bit EGA palette value.
std::uint32_t ega_rgb(std::uint8_t value);

class VideoCard {
 public:
  static constexpr std::uint32_t plane_size = 0x10000;

  explicit VideoCard(Adapter adapter = Adapter::Vga);

  Adapter adapter() const { return adapter_; }
  // Fits another card; the screen goes back to text mode.
  void set_adapter(Adapter adapter);

  // Whether the fitted card can show `mode` (text mode always).
  bool supports(VideoMode mode) const;
  // Sets a mode as the video BIOS does: display memory cleared, default palette, pages
  // 0, map mask 0Fh, read map 0, text log emptied.  False (and nothing changed) when
  // the card cannot show the mode.
  bool set_mode(VideoMode mode);
  void set_text_mode() { set_mode(VideoMode::text); }
  VideoMode mode() const { return mode_; }
  // Counts the mode sets so far: the machine notices a mode set made through the
  // graphics library, and clears its text screen as the BIOS would.
  std::uint64_t mode_sets() const { return mode_sets_; }
  // Called after every mode set: the machine that owns the card follows a mode set the
  // graphics library makes (initgraph, closegraph) at once, before the program writes
  // its next text.
  std::function<void()> on_mode_set;
  const ModeInfo& info() const { return mode_info(mode_); }
  bool in_graphics() const { return mode_ != VideoMode::text; }
  // The video BIOS's mode query (function 0Fh): mode number and the page shown.
  int bios_mode() const;
  int bios_page() const { return visual_page_; }

  // The page drawn into and the page shown; false for a page the mode lacks.
  bool set_active_page(int page);
  bool set_visual_page(int page);
  int active_page() const { return active_page_; }
  int visual_page() const { return visual_page_; }

  // Palette registers: six-bit EGA values, one per pixel value.  The CGA modes set
  // theirs at the mode set (background 0; cyan, magenta, white), the two-colour modes
  // black and white.
  std::uint8_t palette(int index) const { return palette_[index & 15]; }
  void set_palette(int index, std::uint8_t value);
  void reset_palette();
  // 0xFFRRGGBB of pixel value `colour` in the current mode.
  std::uint32_t colour_rgb(int colour) const;

  // Direct access as a program at the ports and at segment A000h sees it.
  void out_port(std::uint16_t port, std::uint8_t value);
  void out_port_word(std::uint16_t port, std::uint16_t value);  // index low, data high
  std::uint8_t in_port(std::uint16_t port) const;
  std::uint8_t read_byte(std::uint16_t offset) const;
  void write_byte(std::uint16_t offset, std::uint8_t value);
  std::uint16_t read_word(std::uint16_t offset) const;  // low byte at offset
  void write_word(std::uint16_t offset, std::uint16_t value);
  std::uint8_t map_mask() const { return map_mask_; }
  std::uint8_t read_map_select() const { return read_map_; }

  // The raw planes (as a screen dump or a test reads them).
  std::uint8_t plane_byte(int plane, std::uint32_t offset) const {
    return planes_[plane & 3][offset & 0xFFFF];
  }

  // Pixel access for the drawing code, in screen coordinates of the active page.
  // Every write is checked against the screen: nothing outside it is touched.
  bool on_screen(int x, int y) const {
    return x >= 0 && y >= 0 && x < info().width && y < info().height;
  }
  int pixel(int x, int y) const;            // 0 off the screen
  int visible_pixel(int x, int y) const;    // on the page shown
  void write_pixel(int x, int y, int colour, Op op = Op::copy);
  // A run of pixels x1..x2 of row y (clipped to the screen) in one colour, or with an
  // 8 x 8 pattern row (bits set take `colour`, clear bits colour 0), aligned to the
  // screen: bit 7 of the pattern falls on x = 0, 8, 16, ...
  void fill_span(int x1, int x2, int y, int colour, Op op = Op::copy);
  void fill_span_pattern(int x1, int x2, int y, std::uint8_t pattern, int colour,
                         Op op = Op::copy);
  // Clears the active page to colour 0.
  void clear_page();
  // Moves rows of the active page: rows [from, from + count) to start at `to`.
  void move_rows(int from, int to, int count);

  // Grows with every change to what the card shows: display memory, palette, mode and
  // the page shown.  A host repaints when it moved.
  std::uint64_t changes() const { return changes_; }
  // Called every 256 changes, so that a long drawing lets the host repaint (the machine
  // hands it on to its host, throttled by real time).
  std::function<void()> on_writes;

  // The texts drawn in graphics since the last mode set or screen clear.
  const std::vector<TextRecord>& text_log() const { return text_log_; }
  void log_text(TextRecord record);
  // A text at character cells: it joins the text just before it in the log when it
  // continues that one on its row in the same colour (console output a character at a
  // time makes one text).
  void log_cell_text(TextRecord record);
  // Counts the texts ever logged (a program drew a message since some moment).
  std::uint64_t texts_logged() const { return texts_logged_; }
  // Drops the texts a rectangle painted over hides (screen coordinates): those that
  // start inside it, or with `whole_box` only those whose whole box lies inside.
  void forget_texts_in(int left, int top, int right, int bottom, bool whole_box = false);
  // Removes columns [first, last] of row `row` from the texts at character cells (a
  // text printed over them replaces them); what is left of a text stays.
  void forget_cells(int row, int first, int last, int cell_width);
  // The screen moved up by `pixels` rows (a line of cells): so do the texts.
  void scroll_texts(int pixels);
  // A rectangle of the screen moved up by `pixels` (down when negative), `rows` lines of
  // cells: the texts that start inside it move with it, those that leave it are gone.
  void scroll_texts_in(int left, int top, int right, int bottom, int pixels, int rows);
  void clear_text_log() { text_log_.clear(); }

  // The graphics library's state on this card (graphics.h): one library per card.
  std::shared_ptr<GraphicsState>& graphics_state() { return graphics_state_; }

 private:
  std::uint32_t row_offset(int page, int y) const {
    return static_cast<std::uint32_t>(page) * info().page_size +
           static_cast<std::uint32_t>(y) * static_cast<std::uint32_t>(info().bytes_per_row);
  }
  int plane_count() const;
  void changed() {
    if ((++changes_ & 0xFF) == 0 && on_writes) on_writes();
  }
  void write_masked(std::uint32_t offset, std::uint8_t mask, int colour_planes,
                    const std::uint8_t* bits, Op op);

  Adapter adapter_;
  VideoMode mode_ = VideoMode::text;
  std::uint64_t mode_sets_ = 0;
  std::uint64_t changes_ = 0;
  std::uint64_t texts_logged_ = 0;
  int active_page_ = 0;
  int visual_page_ = 0;
  std::array<std::uint8_t, 16> palette_{};
  std::uint8_t sequencer_index_ = 0;
  std::uint8_t graphics_index_ = 0;
  std::uint8_t map_mask_ = 0x0F;
  std::uint8_t read_map_ = 0;
  std::vector<std::array<std::uint8_t, plane_size>> planes_;
  std::vector<TextRecord> text_log_;
  std::shared_ptr<GraphicsState> graphics_state_;
};

}  // namespace pc::gfx
