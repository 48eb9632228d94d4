/*
 * Gives a program the services of a PC: video modes, BIOS memory, ports, keyboard, mouse, print
 * screen, time and sound, each passed on to a member object or to the host. Text goes to screen_,
 * whose change callback draws it into card_ when a graphics mode is on. The card can also change
 * mode on its own, so sync_display() compares its mode-set count with seen_mode_sets_ and brings
 * the text screen, mouse and host into line. Key waits loop on the host's idle() and throw
 * ProgramEnd when there is no host. run() makes the machine current and turns ProgramEnd into an
 * exit code.
 */
#include "platform/pc/machine.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/pc/glyphs.h"

namespace pc {

namespace {

// One value for the whole process, not one per thread. RunningProgram sets and restores it, and
// the Machine destructor clears it if it still points there.
Machine* g_current = nullptr;

// The character height of the text font for an adapter and a row count.
int char_height_for(Adapter a, int rows) {
  // More rows need the 8-line font to fit the picture: 43 rows make 344 lines and 50 rows make
  // 400, against 25 rows of 14 (350) or 16 (400).
  if (rows > 25) return 8;
  switch (a) {
    case Adapter::Vga:
    case Adapter::Att: return 16;
    case Adapter::Ega:
    case Adapter::Mda:
    case Adapter::Hercules: return 14;
    default: return 8;
  }
}

}  // namespace

Machine::Machine(Config config, Clock clock)
    : config_(std::move(config)),
      clock_(clock),
      mouse_(config_.mouse),
      dos_(config_.drives),
      printer_(config_.lpt1, config_.lpt1_fails),
      card_(config_.adapter) {
  if (auto p = dos_.host_path("LPT1.PRN")) printer_.set_default_file(*p);
  mode_ = is_monochrome(config_.adapter) ? 7 : 3;
  screen_.reset(80, 25, char_height_for(config_.adapter, 25));
  // The callbacks are attached after the first reset, so that reset triggers none of them. Each
  // captures this, so the machine must stay at its address while they can be called.
  screen_.on_bell = [this] { beep(); };
  screen_.on_change = [this](const TextScreen::Change& change) { screen_changed(change); };
  card_.on_mode_set = [this] {
    // set_video_mode() raises setting_mode_ around its own card calls and does the bookkeeping
    // itself; without the test, the text screen would be reset and the host told twice for one
    // mode change.
    if (!setting_mode_) sync_display();
  };
  card_.on_writes = [this] { keep_alive(); };
  keyboard_.on_print_screen = [this] { print_screen(); };
  update_mouse_screen();
}

Machine::~Machine() {
  if (g_current == this) g_current = nullptr;
}

// --- video BIOS ------------------------------------------------------------------------

bool Machine::set_video_mode(int mode) {
  bool mono = is_monochrome(config_.adapter);
  int text_mode = mode & 0x7F;
  // Bit 7 asks to keep the picture: 83h is text mode 3 with keep set. Numbers above FFh cannot
  // pass as text modes.
  bool keep = mode >= 0x80 && mode <= 0xFF;
  bool text = mode <= 0xFF && (text_mode <= 3 || text_mode == 7);
  if (config_.adapter == Adapter::None) return false;
  if (text) {
    // A monochrome adapter accepts text mode 7 and refuses 0 to 3; the others do the opposite.
    if (text_mode == 7 ? !mono : mono) return false;
    bool was_graphics = in_graphics_mode();
    setting_mode_ = true;
    card_.set_text_mode();
    setting_mode_ = false;
    // Recording the count here stops the next sync_display() from taking this change for one the
    // program made on the card directly.
    seen_mode_sets_ = card_.mode_sets();
    mode_ = text_mode;
    int cols = text_mode <= 1 ? 40 : 80;
    // Keeping the text works only from a text mode of the same width and 25 rows; in the other
    // cases the screen is reset even if keep was asked for.
    if (keep && !was_graphics && cols == screen_.columns() && screen_.rows() == 25) {
      screen_.touch();
    } else {
      screen_.reset(cols, 25, char_height_for(config_.adapter, 25));
    }
  } else {
    std::optional<gfx::VideoMode> wanted = mode == hercules_graphics_mode
                                               ? gfx::VideoMode::hercules_720x348
                                               : gfx::video_mode_for_bios(mode);
    if (!wanted || *wanted == gfx::VideoMode::text) return false;
    setting_mode_ = true;
    bool ok = card_.set_mode(*wanted);
    setting_mode_ = false;
    if (!ok) return false;
    seen_mode_sets_ = card_.mode_sets();
    mode_ = card_.bios_mode();
    reset_text_for_graphics();
  }
  update_mouse_screen();
  if (host_) host_->video_mode_changed(*this);
  return true;
}

int Machine::bios_mode() const {
  if (in_graphics_mode()) return card_.bios_mode();
  // mode_ can still hold a graphics number after the card has gone back to text, until
  // sync_display() catches up; the adapter's 80-column text mode is reported meanwhile.
  if (!in_graphics_mode() && mode_ > 7) return is_monochrome(config_.adapter) ? 7 : 3;
  return mode_;
}

void Machine::sync_display() {
  // The count makes this cheap to call often, as the key waits and poll_host() do: nothing happens
  // unless the card has set a mode since the last look.
  if (card_.mode_sets() == seen_mode_sets_) return;
  seen_mode_sets_ = card_.mode_sets();
  if (in_graphics_mode()) {
    mode_ = card_.bios_mode();
    reset_text_for_graphics();
  } else {
    mode_ = is_monochrome(config_.adapter) ? 7 : 3;
    screen_.reset(80, 25, char_height_for(config_.adapter, 25));
  }
  update_mouse_screen();
  if (host_) host_->video_mode_changed(*this);
}

VideoState Machine::video_state() const {
  int cols = in_graphics_mode() ? card_.info().width / 8 : screen_.columns();
  return VideoState{bios_mode(), cols, in_graphics_mode() ? card_.visual_page() : 0};
}

bool Machine::set_display_page(int page) {
  if (in_graphics_mode()) return card_.set_visual_page(page);
  // Text has the single page 0, so asking for it succeeds without doing anything.
  return page == 0;
}

void Machine::reset_text_for_graphics() {
  // The BIOS writes text in graphics modes in cells of its font for the mode: 8 lines
  // in the 200-line modes, 14 in the 350-line ones, 16 above.
  const auto& info = card_.info();
  // Divisions round down: 720x348 takes the 14-line font and gives 90 columns by 24 rows, with 12
  // lines unused at the bottom.
  int height = info.height <= 200 ? 8 : info.height <= 350 ? 14 : 16;
  screen_.reset(info.width / 8, info.height / height, height);
}

void Machine::screen_changed(const TextScreen::Change& change) {
  // In text modes the cells themselves are the display, so there is nothing to draw; the host is
  // still given a chance to refresh.
  if (in_graphics_mode()) {
    if (change.scroll) scroll_console(change);
    else draw_console_cells(change.left, change.top, change.right, change.bottom);
  }
  keep_alive();
}

void Machine::draw_console_cells(int left, int top, int right, int bottom) {
  // As the BIOS's character output in graphics: the glyph in the attribute's colour on
  // colour 0, the whole cell written.
  const int h = screen_.char_height();
  const int colours = card_.info().colours;
  // The mask needs a power-of-two colour count: attribute 07h becomes colour 3 with 4 colours and
  // 1 with 2.
  auto colour_of = [&](const Cell& c) { return (c.attr & 0x0F) & (colours - 1); };
  auto blank = [&](int c, int r) { return screen_.cell(c, r).ch == ' ' || screen_.cell(c, r).ch == 0; };
  // Columns and rows count from 1 and both ends are included.
  left = std::max(left, 1);
  top = std::max(top, 1);
  right = std::min(right, screen_.columns());
  bottom = std::min(bottom, screen_.rows());
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) {
      Cell cell = screen_.cell(c, r);
      const uint8_t* g = glyph(h, cell.ch);
      int colour = colour_of(cell);
      // Bit 7 of a glyph row is the leftmost pixel. With a 14-line font, column 3 of row 2 covers
      // x 16 to 23 and y 14 to 27. A missing glyph clears the cell to colour 0.
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < 8; ++x)
          card_.write_pixel((c - 1) * 8 + x, (r - 1) * h + y, g && ((g[y] >> (7 - x)) & 1) ? colour : 0);
    }
    // The cells written replace what the log held there: runs of one colour, blanks
    // trimmed, joined to the text they continue.
    card_.forget_cells(r, left, right, 8);
    for (int c = left; c <= right;) {
      if (blank(c, r)) {
        ++c;
        continue;
      }
      int colour = colour_of(screen_.cell(c, r)), end = c;
      // end moves only onto a non-blank cell of the same colour, so blanks between words stay in
      // the run and trailing ones drop off. Two words in one colour make one record; a change of
      // colour ends it, and the outer loop starts again after end.
      for (int k = c + 1; k <= right; ++k) {
        if (blank(k, r)) continue;
        if (colour_of(screen_.cell(k, r)) != colour) break;
        end = k;
      }
      gfx::TextRecord rec;
      rec.x = (c - 1) * 8;
      rec.y = (r - 1) * h;
      rec.width = (end - c + 1) * 8;
      rec.height = h;
      rec.colour = colour;
      rec.row = r;
      rec.column = c;
      for (int k = c; k <= end; ++k) rec.text.push_back(char(screen_.cell(k, r).ch));
      card_.log_cell_text(std::move(rec));
      c = end + 1;
    }
  }
}

void Machine::scroll_console(const TextScreen::Change& ch) {
  // As the BIOS scrolls in graphics: the pixel rows of the rectangle move, the lines
  // that come in are filled with the attribute's background colour.
  const int h = screen_.char_height();
  // Cells counted from 1 become inclusive pixel bounds: columns 1 to 80 give x 0 to 639.
  const int x1 = (ch.left - 1) * 8, x2 = ch.right * 8 - 1;
  const int y1 = (ch.top - 1) * h, y2 = ch.bottom * h - 1;
  const int height = ch.bottom - ch.top + 1;
  const int fill = ((ch.attr >> 4) & 7) & (card_.info().colours - 1);
  int lines = ch.lines;
  // Scrolling by the full height or more leaves nothing to move, so it is handled like 0, which
  // blanks the whole rectangle.
  if (lines >= height || -lines >= height) lines = 0;
  auto blank_rows = [&](int from, int to) {
    for (int y = from; y <= to; ++y) card_.fill_span(x1, x2, y, fill);
  };
  if (lines == 0) {
    blank_rows(y1, y2);
  } else {
    const int shift = lines * h;  // > 0: up
    // Moving up copies from the top down, so each source row is read before it is overwritten. One
    // 8-line row over y 0 to 199 copies rows 8 to 199 onto 0 to 191 and fills 192 to 199.
    if (shift > 0) {
      for (int y = y1; y + shift <= y2; ++y) copy_pixel_row(y + shift, y, x1, x2);
      blank_rows(y2 - shift + 1, y2);
    } else {
      // shift is negative here, so the copy runs from the bottom up for the same reason; a shift
      // of -16 ends by filling the 16 rows from y1.
      for (int y = y2; y + shift >= y1; --y) copy_pixel_row(y + shift, y, x1, x2);
      blank_rows(y1, y1 - shift - 1);
    }
  }
  // The texts move with their rows; those that leave the rectangle are gone.
  card_.scroll_texts_in(x1, y1, x2, y2, lines == 0 ? height * h : lines * h, lines == 0 ? 0 : lines);
}

void Machine::copy_pixel_row(int from, int to, int x1, int x2) {
  // A full-width rectangle can move whole rows at once; a narrower one goes pixel by pixel so that
  // what lies beside it stays put.
  if (x1 == 0 && x2 == card_.info().width - 1) {
    card_.move_rows(from, to, 1);
    return;
  }
  for (int x = x1; x <= x2; ++x) card_.write_pixel(x, to, card_.pixel(x, from));
}

bool Machine::set_text_rows(int rows) {
  if (in_graphics_mode()) return false;
  bool ok = rows == 25 || (rows == 43 && (config_.adapter == Adapter::Ega || config_.adapter == Adapter::Vga)) ||
            (rows == 50 && config_.adapter == Adapter::Vga);
  if (!ok) return false;
  // The screen is reset even when it already has this many rows, while the column count is carried
  // over.
  screen_.reset(screen_.columns(), rows, char_height_for(config_.adapter, rows));
  update_mouse_screen();
  if (host_) host_->video_mode_changed(*this);
  return true;
}

std::optional<EgaInfo> Machine::ega_info() const {
  if (config_.adapter != Adapter::Ega && config_.adapter != Adapter::Vga) return std::nullopt;
  return EgaInfo{false, 256};
}

// --- memory --------------------------------------------------------------------------------

uint8_t Machine::peekb(uint16_t segment, uint16_t offset) const {
  // Working on the linear address makes aliases agree: 0040:0017 and 0000:0417 read the same byte.
  uint32_t lin = uint32_t(segment) * 16 + offset;
  // An odd at selects the high byte. Fields that start at an odd offset must therefore be passed
  // relative to their start, as 13h is; 10h is even and can go in as it is.
  auto word = [](uint16_t w, uint32_t at) { return uint8_t(at & 1 ? w >> 8 : w & 0xFF); };
  if (lin >= 0x400 && lin < 0x500) {
    uint32_t o = lin - 0x400;
    bool mono = is_monochrome(config_.adapter);
    // Comes to 4223h with a colour adapter and 4233h with a monochrome one; bits 4 and 5 give the
    // initial video mode.
    uint16_t equipment = uint16_t(0x4000 | 0x0200 | 0x0003 | ((mono ? 3 : 2) << 4));
    int cols = video_state().columns;
    switch (o) {
      case 0x10: case 0x11: return word(equipment, o);
      case 0x13: case 0x14: return word(640, o - 0x13);
      case 0x17: return keyboard_.shift_state();
      case 0x18: return keyboard_.held_state();
      case 0x49: return uint8_t(bios_mode());
      case 0x4A: case 0x4B: return word(uint16_t(cols), o - 0x4A);
      case 0x4C: case 0x4D:
        // The page size is rounded up: 80x25 cells take 4000 bytes and report 4096, 80x50 take
        // 8000 and report 8192.
        return word(uint16_t(screen_.columns() * screen_.rows() * 2 <= 4096 ? 4096 : 8192), o - 0x4C);
      case 0x4E: case 0x4F:
        return word(uint16_t(in_graphics_mode() ? card_.visual_page() * card_.info().page_size : 0), o - 0x4E);
      // screen_ counts the cursor from 1, the BIOS bytes from 0.
      case 0x50: return uint8_t(screen_.cursor_column() - 1);
      case 0x51: return uint8_t(screen_.cursor_row() - 1);
      case 0x60: return screen_.cursor_end();
      case 0x61: return screen_.cursor_start();
      case 0x62: return uint8_t(video_state().page);
      case 0x63: case 0x64: return word(mono ? 0x3B4 : 0x3D4, o - 0x63);
      case 0x65: return uint8_t(screen_.blink_enabled() ? 0x29 : 0x09);
      case 0x66: return 0x30;
      // The tick count is given out low byte first: offset 6Dh shifts it right by 8.
      case 0x6C: case 0x6D: case 0x6E: case 0x6F: return uint8_t(clock_.bios_ticks() >> (8 * (o - 0x6C)));
      case 0x71: return keyboard_.break_flag() ? 0x80 : 0;
      case 0x84:
        return config_.adapter == Adapter::Ega || config_.adapter == Adapter::Vga ? uint8_t(screen_.rows() - 1) : 0;
      case 0x85: case 0x86: return word(uint16_t(screen_.char_height()), o - 0x85);
      default: return 0;
    }
  }
  if (lin == 0x500) return print_screen_status_;
  uint32_t base = uint32_t(text_segment()) * 16;
  if (lin >= base && lin < base + screen_.memory_size()) return screen_.memory()[lin - base];
  // Addresses outside the ranges above read as FFh, whereas offsets in the BIOS area with no case
  // read as 0.
  return 0xFF;
}

uint16_t Machine::peekw(uint16_t segment, uint16_t offset) const {
  // The second offset wraps within the segment: a word at FFFFh takes its high byte from offset 0.
  return uint16_t(peekb(segment, offset) | (peekb(segment, uint16_t(offset + 1)) << 8));
}

void Machine::pokeb(uint16_t segment, uint16_t offset, uint8_t value) {
  uint32_t lin = uint32_t(segment) * 16 + offset;
  if (lin == 0x500) {
    print_screen_status_ = value;
    return;
  }
  // Only the three lock bits are taken over; the Shift, Ctrl and Alt bits follow the keys held,
  // and the Insert bit keeps its value.
  if (lin == 0x417) {  // programs set the lock states through the shift byte
    keyboard_.set_locks(value & shift::CapsLock, value & shift::NumLock, value & shift::ScrollLock);
    return;
  }
  uint32_t base = uint32_t(text_segment()) * 16;
  if (lin >= base && lin < base + screen_.memory_size()) {
    screen_.memory()[lin - base] = value;
    screen_.touch();
  }
}

// --- ports ---------------------------------------------------------------------------------------------

uint8_t Machine::inportb(uint16_t port) {
  uint16_t status_port = is_monochrome(config_.adapter) ? 0x3BA : 0x3DA;
  if (port == status_port) {
    // The status advances with each read instead of with time, so a loop waiting for a bit to
    // change ends after a few reads. Bit 0 alternates, and bit 3 is set for two counts in sixteen:
    // on port 3DAh count 16 gives 08h, count 17 gives 09h and count 18 gives 0. On 3BAh, count 18
    // gives 80h.
    ++status_reads_;
    uint8_t v = (status_reads_ & 1) ? 0x01 : 0x00;
    if (status_reads_ % 16 < 2) v |= 0x08;
    // The Hercules card's bit 7 is the opposite of vertical retrace.
    if (port == 0x3BA) v = uint8_t((v & 0x01) | ((v & 0x08) ? 0 : 0x80));
    return v;
  }
  if (card_port(port)) return card_.in_port(port);
  return 0xFF;
}

void Machine::outportb(uint16_t port, uint8_t value) {
  if (card_port(port)) card_.out_port(port, value);
}

bool Machine::card_port(uint16_t port) const {
  // Just the sequencer (3C4h, 3C5h) and graphics controller (3CEh, 3CFh) index and data pairs
  // reach the card, and only on EGA and VGA.
  bool ega = config_.adapter == Adapter::Ega || config_.adapter == Adapter::Vga;
  return ega && (port == 0x3C4 || port == 0x3C5 || port == 0x3CE || port == 0x3CF);
}

// --- keyboard ------------------------------------------------------------------------------------

void Machine::wait_for_key() {
  sync_display();
  mark_key_wait();
  // Tests for a whole queued key, not for a pending scan byte, so the callers can dereference
  // take() without checking it. A key can only arrive from inside idle().
  while (!keyboard_.ready()) {
    if (!host_) throw ProgramEnd{0, ProgramEnd::Reason::NoInput};
    host_->idle(*this, Idle{Wait::Key});
  }
}

void Machine::poll_host() {
  sync_display();
  if (host_) host_->idle(*this, Idle{Wait::Poll});
}

uint16_t Machine::bios_read_key() {
  wait_for_key();
  return keyboard_.take()->classic_word();
}

uint16_t Machine::bios_read_key_enhanced() {
  wait_for_key();
  return keyboard_.take()->word;
}

KeyEvent Machine::read_key_event() {
  wait_for_key();
  return *keyboard_.take();
}

std::optional<uint16_t> Machine::bios_key_ready() {
  // The host is polled only when the queue is empty, which lets a program that spins on this call
  // receive keys. The key found stays in the queue.
  if (!keyboard_.ready()) poll_host();
  auto e = keyboard_.peek();
  if (!e) return std::nullopt;
  return e->classic_word();
}

std::optional<uint16_t> Machine::bios_key_ready_enhanced() {
  if (!keyboard_.ready()) poll_host();
  auto e = keyboard_.peek();
  if (!e) return std::nullopt;
  return e->word;
}

int Machine::getch() {
  sync_display();
  mark_key_wait();
  // char_ready() also counts a pending scan code, so the second half of an extended key is
  // returned without waiting.
  while (!keyboard_.char_ready()) {
    if (!host_) throw ProgramEnd{0, ProgramEnd::Reason::NoInput};
    host_->idle(*this, Idle{Wait::Key});
  }
  return *keyboard_.take_char();
}

int Machine::getche() {
  int c = getch();
  // The 0 that announces an extended key is not echoed; the caller must call again for the scan
  // code.
  if (c != 0) screen_.putch(uint8_t(c));
  return c;
}

bool Machine::kbhit() {
  if (!keyboard_.char_ready()) poll_host();
  return keyboard_.char_ready();
}

std::string Machine::read_line(int max) {
  std::string line;
  for (;;) {
    int c = getch();
    if (c == 0) {  // extended keys take no part in line input
      // Drops the scan code that follows the 0, which would otherwise be taken as typed text: 48h
      // would enter an "H".
      getch();
      continue;
    }
    if (c == 13) {
      screen_.tty_write("\n");
      return line;
    }
    if (c == 8) {
      if (!line.empty()) {
        line.pop_back();
        // Steps back, overwrites the character with a space and steps back again.
        screen_.cputs("\b \b");
      }
      continue;
    }
    if (c < 32) continue;
    // Enter and Backspace are handled above this test, so they still work on a full line; a max of
    // 0 accepts no characters.
    if (int(line.size()) >= max) {
      beep();
      continue;
    }
    line.push_back(char(c));
    screen_.putch(uint8_t(c));
  }
}

bool Machine::wait_key_or_trap() {
  sync_display();
  mark_key_wait();
  // A trapped key does not enter the queue, so a change in this count is the sign that a trap
  // fired. The queue is tested first: if one idle() call brings both a character and a trapped
  // key, the result is true.
  const uint64_t traps = keyboard_.trapped();
  while (!keyboard_.char_ready()) {
    if (keyboard_.trapped() != traps) return false;
    if (!host_) throw ProgramEnd{0, ProgramEnd::Reason::NoInput};
    host_->idle(*this, Idle{Wait::Key});
  }
  return true;
}

bool Machine::take_ctrl_break() {
  if (!keyboard_.break_flag()) poll_host();
  bool b = keyboard_.break_flag();
  // Reading the flag clears it, so presses made between two calls are reported once.
  keyboard_.clear_break_flag();
  return b;
}

// --- mouse, time, sound ---------------------------------------------------------------------------

Mouse::Position Machine::poll_mouse() {
  poll_host();
  return mouse_.position();
}

Mouse::ButtonInfo Machine::mouse_pressed(int button) {
  poll_host();
  return mouse_.pressed(button);
}

Mouse::ButtonInfo Machine::mouse_released(int button) {
  poll_host();
  return mouse_.released(button);
}

// --- print screen ---------------------------------------------------------------------------------

void Machine::hook_print_screen(PrintScreenHandler handler) { print_screen_chain_.push_back(std::move(handler)); }

void Machine::print_screen() { call_print_screen(print_screen_chain_.size()); }

// Runs the handler hooked last, passing it a callback for the ones before. With two handlers the
// second runs first, its callback runs the first, and that one's callback reaches the BIOS print.
// A handler that does not call back stops the chain there.
void Machine::call_print_screen(std::size_t handlers) {
  if (handlers == 0) {
    bios_print_screen();
    return;
  }
  // A copy: a handler may hook another one meanwhile.
  PrintScreenHandler h = print_screen_chain_[handlers - 1];
  h(*this, [this, handlers] { call_print_screen(handlers - 1); });
}

void Machine::bios_print_screen() {
  // A program can also store 1 at 0050:0000 through pokeb() to turn the BIOS print off, since the
  // same byte is tested here.
  if (print_screen_status_ == 1) return;  // a print is running
  print_screen_status_ = 1;
  int rows = screen_.rows(), cols = screen_.columns(), h = screen_.char_height();
  const bool graphics = in_graphics_mode();
  // In graphics the BIOS reads each cell back by its pattern in the mode's font (any
  // colour but 0 is ink) and prints what it recognises.
  auto cell_char = [&](int c, int r) -> uint8_t {
    if (!graphics) return screen_.cell(c, r).ch;
    // One byte per pixel row, so the font may be at most 16 lines high. Codes are tried upwards
    // from 0, and the lowest one wins where glyphs look alike; a cell that matches none gives 0
    // and prints as a space.
    uint8_t bits[16] = {};
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < 8; ++x)
        if (card_.visible_pixel((c - 1) * 8 + x, (r - 1) * h + y) != 0) bits[y] |= uint8_t(0x80 >> x);
    for (int code = 0; code < 256; ++code) {
      const uint8_t* g = glyph(h, uint8_t(code));
      if (g && std::equal(bits, bits + h, g)) return uint8_t(code);
    }
    return 0;
  };
  bool ok = printer_.write("\r\n");
  for (int r = 1; r <= rows && ok; ++r) {
    std::string line;
    for (int c = 1; c <= cols; ++c) {
      uint8_t ch = cell_char(c, r);
      line.push_back(ch == 0 ? ' ' : char(ch));
    }
    line += "\r\n";
    ok = printer_.write(line);
  }
  // The loop stops at the first line the printer refuses, and FFh then tells the program that the
  // print failed.
  print_screen_status_ = ok ? 0 : 0xFF;
}

void Machine::keep_alive() {
  if (!host_) return;
  auto now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                 std::chrono::steady_clock::now().time_since_epoch()).count();
  // Limits refreshes to one per 16 ms, however many changes arrive. The time is stored before
  // refresh() is called, so a change made during it does not start another one at once.
  if (now - last_refresh_ns_ < 16'000'000) return;
  last_refresh_ns_ = now;
  host_->refresh(*this);
}

// Either counter moving changes the sum, so a caller can compare it with an earlier value to see
// whether to redraw.
uint64_t Machine::display_changes() const { return screen_.generation() + card_.changes(); }

void Machine::write_stdout(std::string_view text) {
  screen_.tty_write(text);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

void Machine::delay(unsigned ms) {
  // A virtual clock jumps straight to the end of the delay, and the host gets a single idle call.
  if (clock_.is_virtual()) {
    clock_.advance(ms);
    if (host_) host_->idle(*this, Idle{Wait::Delay, clock_.now_ms()});
    return;
  }
  uint64_t until = clock_.now_ms() + ms;
  // idle() may return before the deadline, so the time is checked again after each call; with a
  // host it is idle() that must do the sleeping.
  while (clock_.now_ms() < until) {
    if (host_) host_->idle(*this, Idle{Wait::Delay, until});
    else std::this_thread::sleep_for(std::chrono::milliseconds(until - clock_.now_ms()));
  }
}

void Machine::beep(int hz, int ms) {
  ++bells_;
  if (host_) host_->beep(*this, hz, ms);
}

// Leaves by exception, so the destructors of the program's own objects run on the way to run().
void Machine::exit(int code) { throw ProgramEnd{code, ProgramEnd::Reason::Exit}; }

// --- display -----------------------------------------------------------------------------------------

int Machine::cell_width() const {
  switch (config_.adapter) {
    case Adapter::Vga:
    case Adapter::Mda:
    case Adapter::Hercules: return 9;
    default: return 8;
  }
}

int Machine::display_width() const {
  if (in_graphics_mode()) return card_.info().width;
  // 40-column cells are shown at double width, so on a VGA both 40 and 80 columns give 720 pixels.
  return screen_.columns() * cell_width() * (screen_.columns() == 40 ? 2 : 1);
}

int Machine::display_height() const {
  if (in_graphics_mode()) return card_.info().height;
  return screen_.rows() * screen_.char_height();
}

void Machine::update_mouse_screen() {
  if (in_graphics_mode()) {
    // Narrow graphics modes still get 640 mouse units across: in a 320-pixel mode, pixel 100 is
    // mouse x 200.
    mouse_.set_screen(std::max(card_.info().width, 640), card_.info().height, 1, 1);
  } else {
    // 40-column modes keep the 640-unit width with two units a column more.
    if (screen_.columns() == 40) mouse_.set_screen(640, screen_.rows() * 8, 16, 8);
    else mouse_.set_screen(screen_.columns() * 8, screen_.rows() * 8, 8, 8);
  }
}

void Machine::mouse_from_pixel(int px, int py) {
  int w = display_width(), h = display_height();
  if (w <= 0 || h <= 0) return;
  // Scales window pixels to mouse units, in 64 bits so that the product cannot overflow. In 80x25
  // text on a VGA (720x400 pixels, 640x200 units), pixel (360, 200) becomes (320, 100).
  mouse_.host_move(int(int64_t(px) * mouse_.screen_width() / w), int(int64_t(py) * mouse_.screen_height() / h));
}

// --- running a program ---------------------------------------------------------------------------------

Machine* current() { return g_current; }

namespace {

// Makes a machine the current one while a program runs on it, and puts the previous one
// back (and ends the print job) however the program leaves: a return, exit(), the host
// ending it, or an exception going on to the caller.
class RunningProgram {
 public:
  // The old pointer is saved before the new one is set, which lets one run() be nested inside
  // another.
  explicit RunningProgram(Machine& m) : machine_(m), previous_(g_current) { g_current = &m; }
  ~RunningProgram() {
    g_current = previous_;
    machine_.printer().close();
  }
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

 private:
  Machine& machine_;
  Machine* previous_;
};

}  // namespace

int run(Machine& m, const std::function<int()>& body) {
  RunningProgram running(m);
  try {
    return body();
  } catch (const ProgramEnd& end) {
    // Only exit() supplies its code; other ends, such as running out of input, return 0.
    // Exceptions of other types pass through to the caller, with running still restoring the
    // previous machine.
    return end.reason == ProgramEnd::Reason::Exit ? end.code : 0;
  }
}

}  // namespace pc
