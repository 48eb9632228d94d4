// testvec's screen and menus on the emulated PC: the frame, menu and axis bands, the
// markers and their read-out, the node-name input, Load and Save with their prompts,
// New, Directory, Screen, Quit, the message box and help, and the waveform drawing mode
// (draw_mode.cpp).  The drawing itself is plain data (drawing.h).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/pc/gfx/graphics.h"
#include "platform/pc/machine.h"
#include "vectors/drawing.h"

namespace vectors {

// Keys as retkey gives them: the character, or 256 + scan code for an extended key.
namespace key {
inline constexpr int enter = 13, esc = 27, backspace = 8, line_feed = 10, ctrl_a = 1, ctrl_s = 19,
                     ctrl_x = 24, ctrl_z = 26;
inline constexpr int ext = 256;
inline constexpr int f1 = ext + 0x3B, f2 = ext + 0x3C, f3 = ext + 0x3D, f4 = ext + 0x3E, f5 = ext + 0x3F,
                     f6 = ext + 0x40, f7 = ext + 0x41, up = ext + 0x48, down = ext + 0x50, left = ext + 0x4B,
                     right = ext + 0x4D, pgup = ext + 0x49, pgdn = ext + 0x51, ctrl_left = ext + 0x73,
                     ctrl_right = ext + 0x74, alt_q = ext + 0x10, alt_z = ext + 0x2C, alt_x = ext + 0x2D,
                     alt_a = ext + 0x1E, alt_s = ext + 0x1F;
}  // namespace key

class Editor {
 public:
  Editor(pc::Machine& m, pc::gfx::Graphics& g);

  // The program from its first screen to Quit or Alt-Q; the exit code.
  int run();

  const Drawing& drawing() const { return d_; }

  // --- pieces the menu items and the drawing mode share ------------------------------
  int retkey();
  int error_message(const std::string& text);
  void error_until_esc(const std::string& text);
  bool confirmed();  // false: Esc, the item is cancelled
  void set_data(int a);
  void scroll_data(int c);
  void reset_axis();
  void range(int b);
  void scroll_screen(int e);
  void cursor1(int x);
  void cursor2(int x);
  void data_display(int b, int c);
  void store(int x1, int y1, int x2, int y2);   // addline with the full-store message
  void draw_segment(const lin_tab_elt& s, int colour, int b = 1, int shift = 0);
  void draw_all(int colour, int b = 1);
  void clear_prompt();
  void title();
  void clear_names();
  void write_names(int current_row = -1);
  void clear_drawing_area();
  void grid(bool wide);
  std::string get_string(int x, int y, const std::string& prompt, bool update_name_field);

  bool colour() const { return black_colour_; }
  int marker1() const { return cur1_; }
  int marker2() const { return cur2_; }
  // Both markers as the menu keys move them (Alt/Ctrl with Z, X, A, S); false for other keys.
  bool marker_key(int k);
  void hide_markers();
  void show_markers();

 private:
  void frame();
  void menu(bool highlight_too);
  void highlight(int item, bool on);
  void file_name_field(const std::string& text);
  void help();
  void inputs();
  void store_name(int r, const std::string& typed);
  void load();
  void save();
  void new_drawing();
  void directory();
  void toggle_screen();
  // The waveform drawing mode (draw_mode.cpp).
  void edit();

  // Reading and writing the user's files through the PC.
  std::optional<std::string> read_file(const std::string& dos_name);
  bool write_file(const std::string& dos_name, const std::string& bytes);
  bool file_exists(const std::string& dos_name);

  pc::Machine& m_;
  pc::gfx::Graphics& g_;
  Drawing d_;
  bool black_colour_ = true;
  int item_ = 0;
  int cur1_ = 81, cur2_ = 81;
  int position1_ = -1, position2_ = -1;
  int charwidth_ = 8;
  std::string field_ = "NONAME.TST";
  friend class DrawMode;
  friend void help1(Editor& ed);
};

// The drawing mode's help window.
void help1(Editor& ed);

}  // namespace vectors
