// The emulated PC that the suite's DOS programs run on: the text screen, the video BIOS
// and its data area, the keyboard, the mouse driver, the clock, the DOS file services
// and the printer port, behind one object.  A program is written as the sequential
// program it was; whenever it waits for input the machine pumps its host (host.h), so
// the program stays single-threaded.
//
//   pc::Machine m(pc::Config::from_environment());
//   m.set_host(&window_or_script);
//   return pc::run(m, [&] { ...the program, calling m.screen(), m.getch()... });
//
// The console calls are also free functions on the current machine (conio.h).
//
// Graphics: the machine owns the one display card (gfx/video_card.h) of the configured
// adapter, the one graphics library over it (m.graphics()) and the one BASIC-style
// screen (m.basic(), which also serves SCREEN 0 on the text screen).  The video BIOS's
// mode set and query go through the card, and render() paints the text screen or the
// card's page for the host.  Console text written in a graphics mode is drawn on the
// graphics screen as the BIOS drew it (the mode's font, colour = attribute's low bits).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/pc/clock.h"
#include "platform/pc/config.h"
#include "platform/pc/display.h"
#include "platform/pc/dos_files.h"
#include "platform/pc/gfx/basic_screen.h"
#include "platform/pc/gfx/graphics.h"
#include "platform/pc/gfx/video_card.h"
#include "platform/pc/host.h"
#include "platform/pc/keyboard.h"
#include "platform/pc/mouse.h"
#include "platform/pc/printer.h"
#include "platform/pc/text_screen.h"

namespace pc {

// Video BIOS function 0Fh.
struct VideoState {
  int mode, columns, page;  // page: the page shown (function 05h, the card's shown page)
};

class Machine;
// A handler on the Print Screen interrupt (INT 05h).  `previous` runs the handler that
// was installed before it (at the end of the chain the BIOS's text print), as a resident
// driver passes on a request it does not serve.
using PrintScreenHandler = std::function<void(Machine& m, const std::function<void()>& previous)>;

// Video BIOS function 12h, BL = 10h: what an EGA or VGA answers.
struct EgaInfo {
  bool monochrome;  // a monochrome display attached
  int memory_kb;    // 64 .. 256
};

// Hercules graphics has no BIOS mode (programs enter it through the card's ports, or the
// graphics library does); set_video_mode() takes this number for it, and the BIOS still
// reports 7.
constexpr int hercules_graphics_mode = 0x108;

class Machine {
 public:
  explicit Machine(Config config = Config{}, Clock clock = Clock{});
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  const Config& config() const { return config_; }
  void set_host(Host* host) { host_ = host; }
  Host* host() const { return host_; }

  TextScreen& screen() { return screen_; }
  const TextScreen& screen() const { return screen_; }
  Keyboard& keyboard() { return keyboard_; }
  Mouse& mouse() { return mouse_; }
  const Mouse& mouse() const { return mouse_; }
  Clock& clock() { return clock_; }
  DosFiles& dos() { return dos_; }
  Printer& printer() { return printer_; }

  // --- video BIOS -----------------------------------------------------------------
  // Mode set (function 00h).  Text modes 0 to 3 (40 and 80 columns, colour adapters)
  // and 7 (monochrome adapters); the graphics modes 4 to 6, 0Eh, 10h to 12h, 40h and
  // hercules_graphics_mode go to the card, as far as the adapter has them.
  // Bit 7 of a text mode keeps the screen's contents, as on the BIOS.  False, with
  // nothing changed, when the adapter cannot show the mode.
  bool set_video_mode(int mode);
  VideoState video_state() const;
  bool in_graphics_mode() const { return card_.in_graphics(); }
  // 25 rows, or 43 (EGA, VGA) or 50 (VGA) with the 8 x 8 font; false otherwise.
  bool set_text_rows(int rows);
  std::optional<EgaInfo> ega_info() const;
  // Function 05h: the page shown.  Graphics modes have the card's pages; the text modes
  // keep one page (0).  False for a page the mode lacks.
  bool set_display_page(int page);
  // Function 10h/03h: bit 7 of the attribute blinks (true) or brightens the background.
  void set_blink(bool on) { screen_.set_blink_enabled(on); }
  // The display card: its planes, ports, palette and the log of texts drawn in graphics.
  gfx::VideoCard& card() { return card_; }
  const gfx::VideoCard& card() const { return card_; }
  // The one graphics library and the one BASIC-style screen of the program.
  gfx::Graphics& graphics() { return graphics_; }
  gfx::BasicScreen& basic() { return basic_; }
  // Takes notice of mode sets the graphics library made by itself on the card (the text
  // screen is cleared when it went back to text, the mouse follows the new screen).  The
  // card calls it at each such mode set; the machine also does it before every wait.
  void sync_display();
  // The segment of text memory for this adapter: 0B000h monochrome, else 0B800h.
  uint16_t text_segment() const { return is_monochrome(config_.adapter) ? 0xB000 : 0xB800; }

  // --- memory the programs read ---------------------------------------------------
  // The BIOS data area (0040:0000 to 0040:00FF: equipment word at 10h, shift flags at
  // 17h and 18h, video mode 49h, columns 4Ah, cursor 50h, cursor shape 60h, page 62h,
  // CRT controller port 63h, rows - 1 at 84h, character height 85h), the print-screen
  // status byte at 0050:0000, and text memory at B000h or B800h.  Anything else reads
  // 0FFh and ignores writes.
  uint8_t peekb(uint16_t segment, uint16_t offset) const;
  uint16_t peekw(uint16_t segment, uint16_t offset) const;
  void pokeb(uint16_t segment, uint16_t offset, uint8_t value);

  // --- I/O ports ------------------------------------------------------------------------
  // The CRT status ports (3DAh colour, 3BAh monochrome) report retrace as it comes and
  // goes: every read toggles the horizontal retrace bit 0, every 16th read brings the
  // vertical retrace bit 3, so programs that wait for retrace go on.  The EGA and VGA
  // sequencer and graphics controller (3C4h, 3C5h, 3CEh, 3CFh) go to the card; any other
  // port reads 0FFh.
  uint8_t inportb(uint16_t port);
  void outportb(uint16_t port, uint8_t value);

  // --- keyboard: BIOS service (INT 16h) -----------------------------------------------
  uint16_t bios_read_key();                     // 00h: waits; grey keys as 0 + scan
  uint16_t bios_read_key_enhanced();            // 10h: waits; grey keys with 0E0h
  KeyEvent read_key_event();                    // waits; the word with grey flag and shifts
  std::optional<uint16_t> bios_key_ready();     // 01h: polls; the next word, not removed
  std::optional<uint16_t> bios_key_ready_enhanced();  // 11h
  uint8_t bios_shift_state() const { return keyboard_.shift_state(); }  // 02h

  // --- keyboard: the console's character stream ---------------------------------------
  int getch();             // waits; an extended key gives 0, then its scan code
  int getche();            // getch with echo of a plain character
  bool kbhit();            // polls
  void ungetch(int c) { keyboard_.unget_char(c); }
  void flush_keys() { keyboard_.flush(); }
  // DOS buffered line input (function 0Ah): echoes, Backspace edits, Enter ends (and
  // moves to the next line); at most `max` characters.
  std::string read_line(int max = 127);
  // Ctrl-Break since the last call (the flag is cleared).
  bool take_ctrl_break();
  // Waits for a key as getch() does, but also returns when a key trap (Keyboard::trap)
  // took a key meanwhile, so a program blocked in a key wait runs its bound handlers:
  // true when a key waits in the buffer, false when a trap fired.
  bool wait_key_or_trap();

  // --- mouse ------------------------------------------------------------------------------
  // The driver's reads as programs make them: each polls the host first (the pointer may
  // have moved, a button changed), so a loop on them goes on and a headless script ends
  // it.  Position (function 3), presses (5) and releases (6) of a button.
  Mouse::Position poll_mouse();
  Mouse::ButtonInfo mouse_pressed(int button);
  Mouse::ButtonInfo mouse_released(int button);

  // --- print screen (INT 05h) --------------------------------------------------------------
  // The Print Screen key raises it.  Handlers are called newest first; the BIOS's own
  // text print is the last: unless the status byte at 0050:0000 is 1 (a print running)
  // it sets it to 1, sends the screen's characters (text modes; in graphics modes the
  // characters it recognises in the mode's font, others as blanks) row by row with CR LF
  // to the printer and sets the byte to 0, or to FFh when the printer failed.
  void hook_print_screen(PrintScreenHandler handler);
  void print_screen();
  uint8_t print_screen_status() const { return print_screen_status_; }

  // --- time ---------------------------------------------------------------------------------
  TimeOfDay gettime() const { return clock_.time_of_day(); }
  // Sleeps `ms` milliseconds: a virtual clock moves on at once; a real one lets the host
  // run until the time has passed.
  void delay(unsigned ms);

  // --- sound ---------------------------------------------------------------------------------
  void beep(int hz = 800, int ms = 200);
  int bell_count() const { return bells_; }

  // --- memory --------------------------------------------------------------------------------
  uint32_t free_memory() const { return config_.free_memory; }

  // --- long work ---------------------------------------------------------------------------
  // Lets the host paint and answer during a computation or a busy pause: calls
  // Host::refresh at most about 60 times a second of real time, so it is cheap enough for
  // inner loops.
  void keep_alive();
  // Grows with every change to the display (text cells, the card's memory, palette or
  // mode): hosts repaint when it moved.
  uint64_t display_changes() const;
  // True when the program wrote to the screen after its last key wait: a window keeps
  // such a final screen (a usage or start-up message) on view after the program ends.
  bool wrote_after_key_wait() const { return message_writes() != writes_at_key_wait_; }
  // Standard-output style (puts, printf): to the screen as TextScreen::tty_write does,
  // and to standard error too, so a usage or start-up message outlives the window.
  void write_stdout(std::string_view text);

  // --- end -----------------------------------------------------------------------------------
  // Ends the program with an exit code (throws ProgramEnd, caught by pc::run).
  [[noreturn]] void exit(int code);

  // --- display for hosts ---------------------------------------------------------------------
  // The display's frame: text cells from the glyphs (blinking cells and the cursor shown
  // in their "on" phase when `blink_on`, `cursor_on`), or the card's page in graphics;
  // the mouse pointer over it when shown.
  void render(Frame& out, bool blink_on = true, bool cursor_on = true) const;
  // The frame's size in pixels for the present mode.
  int display_width() const;
  int display_height() const;
  // Mouse position from a pixel of the frame (hosts turn window positions into this).
  void mouse_from_pixel(int px, int py);

 private:
  void wait_for_key();
  void poll_host();
  void mark_key_wait() { writes_at_key_wait_ = message_writes(); }
  uint64_t message_writes() const { return screen_.text_writes() + card_.texts_logged(); }
  void screen_changed(const TextScreen::Change& change);
  void draw_console_cells(int left, int top, int right, int bottom);
  void scroll_console(const TextScreen::Change& change);
  void copy_pixel_row(int from, int to, int x1, int x2);
  void reset_text_for_graphics();
  void call_print_screen(std::size_t handlers);
  void bios_print_screen();
  void update_mouse_screen();
  int cell_width() const;
  bool card_port(uint16_t port) const;

  Config config_;
  Clock clock_;
  TextScreen screen_;
  Keyboard keyboard_;
  Mouse mouse_;
  DosFiles dos_;
  Printer printer_;
  gfx::VideoCard card_;
  gfx::Graphics graphics_{card_};
  gfx::BasicScreen basic_{card_, &screen_};
  std::vector<PrintScreenHandler> print_screen_chain_;
  Host* host_ = nullptr;
  int mode_ = 3;
  int bios_mode() const;
  uint64_t seen_mode_sets_ = 0;
  bool setting_mode_ = false;  // the card's mode set is the BIOS's own
  int bells_ = 0;
  uint8_t print_screen_status_ = 0;
  unsigned status_reads_ = 0;
  int64_t last_refresh_ns_ = 0;
  uint64_t writes_at_key_wait_ = 0;
};

// Runs a DOS program's body on the machine, makes the machine current for the console
// functions of conio.h while it runs, and returns its exit code: the body's result, the
// code given to exit(), or 0 when the host ended it (script ended, window closed).
int run(Machine& m, const std::function<int()>& body);

// The machine of the program that is running (pc::run), or nullptr.
Machine* current();

}  // namespace pc
