/*
 * Keeps the display card's memory as four bit planes, together with its pages, palette, port
 * registers and a log of the text on screen. Pixels lie in plane form in every graphics mode, CGA
 * included. Byte and port access obeys the map mask and read map registers, while pixel and span
 * drawing ignores them and works on the active page. A mode set starts all of this afresh. Changes
 * to the picture are announced through changed(). The text log stands apart from the planes:
 * drawing, clearing or moving rows does not alter it, so callers must update it themselves.
 */
#include "platform/pc/gfx/video_card.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace pc::gfx {

namespace {

// Indexed by VideoMode.  Text mode's entry is the colour text screen; a monochrome
// card reports BIOS mode 7 instead (bios_mode()).
const ModeInfo mode_table[] = {
    {3, 640, 200, 16, 1, 0x4000, 80},         // text (graphics fields unused)
    {4, 320, 200, 4, 1, 0x4000, 40},          // cga_320x200
    {6, 640, 200, 2, 1, 0x4000, 80},          // cga_640x200
    {0x0E, 640, 200, 16, 4, 0x4000, 80},      // ega_640x200
    {0x10, 640, 350, 16, 2, 0x8000, 80},      // ega_640x350
    {0x12, 640, 480, 16, 1, 0x10000, 80},     // vga_640x480
    {0x11, 640, 480, 2, 1, 0x10000, 80},      // mcga_640x480
    {7, 720, 348, 2, 2, 0x8000, 90},          // hercules_720x348
    {0x40, 640, 400, 2, 1, 0x8000, 80},       // att_640x400
};

bool cga_compatible(Adapter a) {
  return a == Adapter::Vga || a == Adapter::Ega || a == Adapter::Cga || a == Adapter::Att;
}

}  // namespace

// Indexed by colour number. Colour 6 has 20 instead of 6, which lowers the green and turns dark
// yellow into brown. Colours 8 to 15 are the low three bits with all the weak bits added: 12 is
// 60, giving 0xFFFF5555, a light red.
const std::array<std::uint8_t, 16> ega_default_palette = {0,  1,  2,  3,  4,  5,  20, 7,
                                                          56, 57, 58, 59, 60, 61, 62, 63};

std::uint32_t ega_rgb(std::uint8_t value) {
  // Bits 0-2 are the strong blue, green and red, bits 3-5 the weak ones.
  auto channel = [value](int strong, int weak) -> std::uint32_t {
    // The two bits add up to one of four levels, 0, 0x55, 0xAA or 0xFF. The sum fits a byte, so no
    // channel carries into its neighbour.
    return ((value >> strong) & 1) * 0xAAu + ((value >> weak) & 1) * 0x55u;
  };
  return 0xFF000000u | (channel(2, 5) << 16) | (channel(1, 4) << 8) | channel(0, 3);
}

// The table is indexed by the enum's value without a range check, so a new VideoMode needs its row
// at the matching position.
const ModeInfo& mode_info(VideoMode mode) { return mode_table[static_cast<int>(mode)]; }

// Several numbers share a mode, such as 4 and 5. Number 7 means text here although the Hercules
// graphics entry has it too, so that mode cannot be reached by number.
std::optional<VideoMode> video_mode_for_bios(int bios_mode) {
  switch (bios_mode) {
    case 0: case 1: case 2: case 3: case 7: return VideoMode::text;
    case 4: case 5: return VideoMode::cga_320x200;
    case 6: return VideoMode::cga_640x200;
    case 0x0E: return VideoMode::ega_640x200;
    case 0x10: return VideoMode::ega_640x350;
    case 0x11: return VideoMode::mcga_640x480;
    case 0x12: return VideoMode::vga_640x480;
    case 0x40: return VideoMode::att_640x400;
    default: return std::nullopt;
  }
}

// There are four planes whatever the adapter or mode, because write_byte and clear_page go through
// all of them even when the mode's colours need fewer.
VideoCard::VideoCard(Adapter adapter) : adapter_(adapter), planes_(4) {
  for (auto& plane : planes_) plane.fill(0);
  reset_palette();
}

void VideoCard::set_adapter(Adapter adapter) {
  adapter_ = adapter;
  // Text is supported by every adapter, so this cannot be refused. It also clears the memory and
  // ensures that no mode of the old adapter stays in force.
  set_mode(VideoMode::text);
}

bool VideoCard::supports(VideoMode mode) const {
  switch (mode) {
    case VideoMode::text:
      return true;
    case VideoMode::cga_320x200:
    case VideoMode::cga_640x200:
      return cga_compatible(adapter_);
    case VideoMode::ega_640x200:
    case VideoMode::ega_640x350:
      return adapter_ == Adapter::Vga || adapter_ == Adapter::Ega;
    case VideoMode::vga_640x480:
    case VideoMode::mcga_640x480:
      return adapter_ == Adapter::Vga;
    case VideoMode::hercules_720x348:
      return adapter_ == Adapter::Hercules;
    case VideoMode::att_640x400:
      return adapter_ == Adapter::Att;
  }
  // Reached only with a value outside the enum. The switch has no default, so a compiler can warn
  // when a new mode is not handled.
  return false;
}

bool VideoCard::set_mode(VideoMode mode) {
  // The check comes before any assignment, so a refused mode leaves memory, pages, registers and
  // palette as they were.
  if (!supports(mode)) return false;
  mode_ = mode;
  ++mode_sets_;
  active_page_ = 0;
  visual_page_ = 0;
  map_mask_ = 0x0F;
  read_map_ = 0;
  sequencer_index_ = 0;
  graphics_index_ = 0;
  for (auto& plane : planes_) plane.fill(0);
  // Must follow the assignment of mode_, which decides the colours that are loaded.
  reset_palette();
  text_log_.clear();
  changed();
  // The callback runs last, so it finds the card completely reset in its new mode.
  if (on_mode_set) on_mode_set();
  return true;
}

int VideoCard::bios_mode() const {
  // For these two modes the number depends on the adapter: 7 on the monochrome cards, 3 on the
  // others. The remaining modes take theirs from the table.
  if (mode_ == VideoMode::text || mode_ == VideoMode::hercules_720x348) {
    return (adapter_ == Adapter::Mda || adapter_ == Adapter::Hercules) ? 7 : 3;
  }
  return info().bios_mode;
}

// Valid pages run from 0 to the mode's page count less one; anything else is refused and the old
// page kept. The picture shown does not change, so there is no call to changed().
bool VideoCard::set_active_page(int page) {
  if (page < 0 || page >= info().pages) return false;
  active_page_ = page;
  return true;
}

bool VideoCard::set_visual_page(int page) {
  if (page < 0 || page >= info().pages) return false;
  // Selecting the page already shown is accepted but does not announce a change.
  if (visual_page_ != page) changed();
  visual_page_ = page;
  return true;
}

void VideoCard::set_palette(int index, std::uint8_t value) {
  // The index wraps at 16 and the value keeps its six colour bits: index 17 sets entry 1, and 0x7F
  // is stored as 63.
  palette_[index & 15] = value & 0x3F;
  changed();
}

void VideoCard::reset_palette() {
  changed();
  // The full default goes in first, so entries that the switch leaves alone still have a defined
  // colour.
  palette_ = ega_default_palette;
  switch (mode_) {
    case VideoMode::cga_320x200:
      // Background black; the bright cyan, magenta and white palette.
      palette_[0] = 0;
      palette_[1] = 59;
      palette_[2] = 61;
      palette_[3] = 63;
      break;
    case VideoMode::cga_640x200:
    case VideoMode::mcga_640x480:
    case VideoMode::hercules_720x348:
    case VideoMode::att_640x400:
      palette_[0] = 0;
      // The default for entry 1 is blue; two-colour modes show white on black.
      palette_[1] = 63;
      break;
    default:
      break;
  }
}

std::uint32_t VideoCard::colour_rgb(int colour) const {
  // The mask works because colour counts are powers of two. In a four-colour mode colour 5 is
  // taken as 5 & 3 = 1.
  return ega_rgb(palette_[colour & (info().colours - 1)]);
}

// This is the number of bits in a pixel: 1 for two colours, 2 for four, 4 for sixteen.
int VideoCard::plane_count() const {
  switch (info().colours) {
    case 2: return 1;
    case 4: return 2;
    default: return 4;
  }
}

// The registers come in pairs: the first port selects an index and the next one writes the
// register selected. Only index 2 of the sequencer and index 4 of the graphics controller have an
// effect here; other data writes are dropped.
void VideoCard::out_port(std::uint16_t port, std::uint8_t value) {
  switch (port) {
    case 0x3C4: sequencer_index_ = value; break;
    case 0x3C5:
      if (sequencer_index_ == 2) map_mask_ = value & 0x0F;
      break;
    case 0x3CE: graphics_index_ = value; break;
    case 0x3CF:
      // Two bits keep read_map_ between 0 and 3, as read_byte needs to pick one of the four
      // planes.
      if (graphics_index_ == 4) read_map_ = value & 3;
      break;
    default: break;
  }
}

void VideoCard::out_port_word(std::uint16_t port, std::uint16_t value) {
  // The low byte must go first, since it selects the index that the high byte is written to.
  // Writing 0x0802 to 0x3C4 selects index 2 and then sets the map mask to 8.
  out_port(port, static_cast<std::uint8_t>(value & 0xFF));
  out_port(static_cast<std::uint16_t>(port + 1), static_cast<std::uint8_t>(value >> 8));
}

std::uint8_t VideoCard::in_port(std::uint16_t port) const {
  switch (port) {
    case 0x3C4: return sequencer_index_;
    // Registers that are not kept read as 0, and ports outside the two pairs as 0xFF.
    case 0x3C5: return sequencer_index_ == 2 ? map_mask_ : 0;
    case 0x3CE: return graphics_index_;
    case 0x3CF: return graphics_index_ == 4 ? read_map_ : 0;
    default: return 0xFF;
  }
}

std::uint8_t VideoCard::read_byte(std::uint16_t offset) const {
  return planes_[read_map_][offset];
}

void VideoCard::write_byte(std::uint16_t offset, std::uint8_t value) {
  for (int p = 0; p < 4; ++p) {
    // The same byte goes to each selected plane; with a mask of 0 nothing is stored.
    if (map_mask_ & (1 << p)) planes_[p][offset] = value;
  }
  changed();
}

std::uint16_t VideoCard::read_word(std::uint16_t offset) const {
  // The cast wraps the second offset to 16 bits, so a word at 0xFFFF takes its high byte from
  // offset 0.
  return static_cast<std::uint16_t>(read_byte(offset) |
                                    (read_byte(static_cast<std::uint16_t>(offset + 1)) << 8));
}

void VideoCard::write_word(std::uint16_t offset, std::uint16_t value) {
  write_byte(offset, static_cast<std::uint8_t>(value & 0xFF));
  write_byte(static_cast<std::uint16_t>(offset + 1), static_cast<std::uint8_t>(value >> 8));
}

// Collects one bit from each plane, plane 0 giving the lowest bit of the colour. It reads the page
// being drawn on, and returns 0 in text mode or off the screen, which looks the same as colour 0.
int VideoCard::pixel(int x, int y) const {
  if (!in_graphics() || !on_screen(x, y)) return 0;
  const std::uint32_t offset = row_offset(active_page_, y) + static_cast<std::uint32_t>(x >> 3);
  // Bit 7 is the leftmost of a byte's eight pixels: x = 13 is in byte 1, bit 7 - 5 = 2.
  const int bit = 7 - (x & 7);
  int colour = 0;
  for (int p = 0; p < plane_count(); ++p) colour |= ((planes_[p][offset] >> bit) & 1) << p;
  return colour;
}

int VideoCard::visible_pixel(int x, int y) const {
  if (!in_graphics() || !on_screen(x, y)) return 0;
  // Differs from pixel() in using the shown page, so the two disagree while a program draws on a
  // hidden page.
  const std::uint32_t offset = row_offset(visual_page_, y) + static_cast<std::uint32_t>(x >> 3);
  const int bit = 7 - (x & 7);
  int colour = 0;
  for (int p = 0; p < plane_count(); ++p) colour |= ((planes_[p][offset] >> bit) & 1) << p;
  return colour;
}

// Combines one byte per plane with memory, changing only the pixels set in mask. It checks
// nothing: the caller clips the offset, supplies a byte for each plane and calls changed().
void VideoCard::write_masked(std::uint32_t offset, std::uint8_t mask, int colour_planes,
                             const std::uint8_t* bits, Op op) {
  for (int p = 0; p < colour_planes; ++p) {
    std::uint8_t& target = planes_[p][offset];
    const std::uint8_t b = bits[p];
    switch (op) {
      // With target 0xF0, mask 0x3C and b 0xFF, the kept part is 0xC0 and the new part 0x3C,
      // giving 0xFC.
      case Op::copy: target = static_cast<std::uint8_t>((target & ~mask) | (b & mask)); break;
      case Op::exclusive_or: target = static_cast<std::uint8_t>(target ^ (b & mask)); break;
      case Op::inclusive_or: target = static_cast<std::uint8_t>(target | (b & mask)); break;
      // Setting the bits outside the mask to 1 makes the AND leave those pixels alone.
      case Op::logical_and: target = static_cast<std::uint8_t>(target & (b | ~mask)); break;
    }
  }
}

void VideoCard::write_pixel(int x, int y, int colour, Op op) {
  if (!in_graphics() || !on_screen(x, y)) return;
  const std::uint32_t offset = row_offset(active_page_, y) + static_cast<std::uint32_t>(x >> 3);
  const auto mask = static_cast<std::uint8_t>(0x80u >> (x & 7));
  std::uint8_t bits[4];
  // Each bit of the colour is spread over a whole byte, and the mask then picks the one pixel.
  // Bits beyond the mode's planes are ignored, so colour 5 draws as 1 in a two-colour mode.
  for (int p = 0; p < 4; ++p) bits[p] = (colour >> p) & 1 ? 0xFF : 0x00;
  write_masked(offset, mask, plane_count(), bits, op);
  changed();
}

void VideoCard::fill_span(int x1, int x2, int y, int colour, Op op) {
  fill_span_pattern(x1, x2, y, 0xFF, colour, op);
}

// The pattern is lined up with the bytes of the screen, not with x1, so neighbouring spans join
// without a seam. Where a pattern bit is 0, copy and AND write colour 0, while XOR and OR leave
// the pixel unchanged.
void VideoCard::fill_span_pattern(int x1, int x2, int y, std::uint8_t pattern, int colour,
                                  Op op) {
  if (!in_graphics() || y < 0 || y >= info().height) return;
  if (x1 > x2) std::swap(x1, x2);
  x1 = std::max(x1, 0);
  x2 = std::min(x2, info().width - 1);
  // A span wholly to one side ends up reversed after clipping: 700 to 710 on a 640-pixel screen
  // becomes 700 to 639.
  if (x1 > x2) return;
  changed();
  std::uint8_t bits[4];
  for (int p = 0; p < 4; ++p) bits[p] = (colour >> p) & 1 ? pattern : 0x00;
  const std::uint32_t row = row_offset(active_page_, y);
  const int first = x1 >> 3, last = x2 >> 3;
  const int planes = plane_count();
  // The masks cut off the pixels before x1 and after x2 in the end bytes. For x1 = 3 and x2 = 12
  // they are 0x1F in byte 0 and 0xF8 in byte 1.
  const auto first_mask = static_cast<std::uint8_t>(0xFFu >> (x1 & 7));
  const auto last_mask = static_cast<std::uint8_t>(0xFFu << (7 - (x2 & 7)));
  // When both ends share a byte the masks must be combined. Pixels 2 to 5 give 0x3F & 0xFC = 0x3C;
  // two separate writes would touch pixels outside the span, and XOR would undo itself.
  if (first == last) {
    write_masked(row + static_cast<std::uint32_t>(first),
                 static_cast<std::uint8_t>(first_mask & last_mask), planes, bits, op);
    return;
  }
  write_masked(row + static_cast<std::uint32_t>(first), first_mask, planes, bits, op);
  write_masked(row + static_cast<std::uint32_t>(last), last_mask, planes, bits, op);
  // The whole bytes between the two ends.
  const std::uint32_t start = row + static_cast<std::uint32_t>(first + 1);
  // last is greater than first here, so the count cannot go below zero; it is 0 when the end bytes
  // are neighbours.
  const auto count = static_cast<std::size_t>(last - first - 1);
  if (count == 0) return;
  for (int p = 0; p < planes; ++p) {
    std::uint8_t* target = planes_[p].data() + start;
    const std::uint8_t b = bits[p];
    switch (op) {
      case Op::copy: std::memset(target, b, count); break;
      case Op::exclusive_or:
        for (std::size_t i = 0; i < count; ++i) target[i] ^= b;
        break;
      case Op::inclusive_or:
        for (std::size_t i = 0; i < count; ++i) target[i] |= b;
        break;
      case Op::logical_and:
        for (std::size_t i = 0; i < count; ++i) target[i] &= b;
        break;
    }
  }
}

void VideoCard::clear_page() {
  if (!in_graphics()) return;
  const std::uint32_t start = row_offset(active_page_, 0);
  // Covers the rows on screen, not the whole page: 80 * 350 = 28000 bytes of the 0x8000 in a page
  // of the 350-line mode. Memory after the last row keeps its contents.
  const std::uint32_t length =
      static_cast<std::uint32_t>(info().bytes_per_row) * static_cast<std::uint32_t>(info().height);
  for (auto& plane : planes_) std::memset(plane.data() + start, 0, length);
  changed();
}

// Copies rows within the active page in all four planes. Source rows that the destination does not
// cover keep their old contents, so a scroll has to blank them separately.
void VideoCard::move_rows(int from, int to, int count) {
  if (!in_graphics()) return;
  const int height = info().height;
  // Keep both ranges on the screen.
  if (from < 0) { count += from; to -= from; from = 0; }
  if (to < 0) { count += to; from -= to; to = 0; }
  count = std::min({count, height - from, height - to});
  if (count <= 0) return;
  changed();
  const std::size_t bytes = static_cast<std::size_t>(info().bytes_per_row) * static_cast<std::size_t>(count);
  for (auto& plane : planes_) {
    // The ranges overlap in a scroll by a few rows, so this has to be memmove, not memcpy.
    std::memmove(plane.data() + row_offset(active_page_, to),
                 plane.data() + row_offset(active_page_, from), bytes);
  }
}

void VideoCard::log_text(TextRecord record) {
  // Counts the texts ever logged. Unlike the log's size it does not fall when records are
  // forgotten or a mode set empties the log.
  ++texts_logged_;
  text_log_.push_back(std::move(record));
}

// Joins text printed in pieces into one record, so that a line can be found whole. Only the latest
// record is considered, and it must have the same row, colour, height and y and end just before
// the new text: four characters from column 3 are continued at column 7.
void VideoCard::log_cell_text(TextRecord record) {
  if (!text_log_.empty()) {
    TextRecord& last = text_log_.back();
    if (record.row > 0 && last.row == record.row && !last.vertical && last.colour == record.colour &&
        last.height == record.height && last.y == record.y &&
        last.column + static_cast<int>(last.text.size()) == record.column) {
      last.text += record.text;
      last.width += record.width;
      // A joined piece still counts as a logged text, although it adds no record.
      ++texts_logged_;
      return;
    }
  }
  log_text(std::move(record));
}

// A record belongs to the box when its top left corner is inside, edges included. With whole_box
// its far corner must be inside as well, so text that sticks out is kept.
void VideoCard::forget_texts_in(int left, int top, int right, int bottom, bool whole_box) {
  std::erase_if(text_log_, [&](const TextRecord& r) {
    if (!(r.x >= left && r.x <= right && r.y >= top && r.y <= bottom)) return false;
    if (!whole_box) return true;
    // The sum is made in 64 bits so that a large position and width cannot overflow. The edge is
    // inclusive: x = 10 with width 8 ends at 17.
    return static_cast<long long>(r.x) + r.width - 1 <= right &&
           static_cast<long long>(r.y) + r.height - 1 <= bottom;
  });
}

void VideoCard::scroll_texts(int pixels) {
  for (TextRecord& r : text_log_) {
    r.y -= pixels;
    // The row number falls by one per call whatever the pixel count, so a call should scroll by
    // one text row. Row 0 marks text that is not on the cell grid.
    if (r.row > 0) --r.row;
  }
  std::erase_if(text_log_, [](const TextRecord& r) { return r.y < 0; });
}

void VideoCard::scroll_texts_in(int left, int top, int right, int bottom, int pixels, int rows) {
  std::erase_if(text_log_, [&](TextRecord& r) {
    if (r.x < left || r.x > right || r.y < top || r.y > bottom) return false;
    r.y -= pixels;
    if (r.row > 0) r.row -= rows;
    // Both edges are tested because a negative distance moves the text down.
    return r.y < top || r.y > bottom;
  });
}

// Removes the cells first to last of one row, both included, and keeps what sticks out on either
// side. "ABCDEFG" at column 3 with cells 5 to 6 removed leaves "AB" at column 3 and "EFG" at
// column 7.
void VideoCard::forget_cells(int row, int first, int last, int cell_width) {
  std::vector<TextRecord> kept;
  for (TextRecord& r : text_log_) {
    const int r_last = r.column + static_cast<int>(r.text.size()) - 1;
    // Records on other rows, without a column or clear of the range pass through unchanged.
    if (r.row != row || r.column == 0 || r_last < first || r.column > last) {
      kept.push_back(std::move(r));
      continue;
    }
    if (r.column < first) {
      TextRecord left = r;
      left.text = r.text.substr(0, static_cast<std::size_t>(first - r.column));
      left.width = static_cast<int>(left.text.size()) * cell_width;
      kept.push_back(std::move(left));
    }
    if (r_last > last) {
      TextRecord right = r;
      right.text = r.text.substr(static_cast<std::size_t>(last + 1 - r.column));
      // The right part starts further along, so its x moves by the cells dropped before it; in the
      // example that is 4 cells.
      right.x = r.x + (last + 1 - r.column) * cell_width;
      right.column = last + 1;
      right.width = static_cast<int>(right.text.size()) * cell_width;
      kept.push_back(std::move(right));
    }
  }
  text_log_ = std::move(kept);
}

}  // namespace pc::gfx
