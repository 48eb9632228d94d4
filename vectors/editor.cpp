/*
 * Runs the editor's screen: the menu loop, the prompts, the pop-ups and the picture drawn from the
 * stored segments. run() takes a key from retkey(), passes it to the marker keys, a zoom or scroll
 * step or the chosen menu item, then refreshes the marker read-out. A zoomed view needs set_data()
 * and then range(), since the first clears the area; a scrolled one uses scroll_data() for the
 * axis and scroll_screen() for the picture. Markers are XOR lines whose drawn place is kept apart
 * from cur1_ and cur2_, so they are hidden before the picture changes and shown afterwards.
 */
#include "vectors/editor.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string_view>

#include "vectors/generator.h"
#include "vectors/tst_file.h"

namespace vectors {

namespace gfx = pc::gfx;

namespace {

// An item's index is its case number in run(), so a new item needs the same place here, in item_x
// and in that switch.
constexpr const char* items[] = {"Inputs", "Edit", "Load", "Save", "New", "Directory", "Screen", "Quit"};
constexpr int item_x[] = {20, 107, 188, 264, 350, 403, 495, 582};
constexpr int item_count = 8;

std::string upper(std::string s) {
  // toupper() is undefined for negative values other than EOF, which a signed char above 127 would
  // give without the cast.
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string fmt(const char* f, int v) {
  char buf[64];
  // Longer output is cut at 63 characters.
  std::snprintf(buf, sizeof buf, f, v);
  return buf;
}

}  // namespace

Editor::Editor(pc::Machine& m, gfx::Graphics& g) : m_(m), g_(g) {}

// --- keys and boxes ---------------------------------------------------------------------

int Editor::retkey() {
  // The BIOS gives the scan code in the high byte and the ASCII code in the low one. Keys without
  // a character have 0 or 0xE0 there and are returned as key::ext plus the scan code, so they
  // cannot clash with typed characters.
  uint16_t w = m_.bios_read_key();
  m_.flush_keys();  // keys typed ahead are not kept
  int ascii = w & 0xFF;
  if (ascii == 0 || ascii == 0xE0) return key::ext + (w >> 8);
  return ascii;
}

int Editor::error_message(const std::string& text) {
  const int left = 150, top = 100, right = 400, bottom = 115;
  g_.set_viewport(0, 0, 639, 479, true);
  // The pixels under the box are kept and put back after the key, so callers need not redraw. The
  // key is returned for the caller to judge.
  std::vector<uint8_t> under = g_.get_image(left, top, right, bottom);
  g_.set_fill_style(gfx::solid_fill, 7);
  g_.bar(left, top, right, bottom);
  if (black_colour_) {
    g_.set_color(15);
    g_.rectangle(left, top, right, bottom);
  }
  g_.set_color(black_colour_ ? 1 : 0);
  g_.out_text_xy(155, 105, text);
  int k = retkey();
  g_.put_image(left, top, under, gfx::copy_put);
  return k;
}

// The box comes up again after any key but Esc.
void Editor::error_until_esc(const std::string& text) {
  while (error_message(text) != key::esc) {
  }
}

// Tells whether the caller may drop the drawing. An empty or unmodified one needs no question. Y
// saves first, Esc gives false, and any other key goes on without saving.
bool Editor::confirmed() {
  if (d_.empty() || !d_.modified) return true;
  int k = error_message("Save I/P test vectors ? (Y/N) ");
  if (k == 'y' || k == 'Y') save();
  return k != key::esc;
}

// --- the fixed parts of the screen ------------------------------------------------------

void Editor::frame() {
  // Rows are 27 pixels high from y 54, so row 2 spans 108 to 135. The drawing area lies right of
  // the line at x 80, with x 81 as time 0.
  g_.set_viewport(0, 0, 639, 479, true);
  g_.set_color(7);
  g_.set_line_style(gfx::solid_line, 0xFFFF, gfx::norm_width);
  g_.rectangle(1, 1, 639, 479);
  for (int y : {20, 38, 54, 464}) g_.line(1, y, 639, y);
  g_.line(80, 54, 80, 464);
  for (int k = 0; k <= 15; ++k) g_.line(78, 54 + 27 * k, 80, 54 + 27 * k);
  for (int k = 0; k <= 14; ++k) g_.line(78, 60 + 27 * k, 80, 60 + 27 * k);
}

void Editor::menu(bool highlight_too) {
  g_.set_fill_style(gfx::solid_fill, 0);
  g_.bar(2, 21, 638, 37);
  g_.set_color(black_colour_ ? 11 : 7);
  for (int i = 0; i < item_count; ++i) g_.out_text_xy(item_x[i], 26, items[i]);
  if (highlight_too) highlight(item_, true);
}

void Editor::highlight(int item, bool on) {
  // Turning a box off redraws it in colour 0. Boxes are 79 pixels apart: item 7 spans x 556 to
  // 634.
  g_.set_color(on ? (black_colour_ ? 11 : 7) : 0);
  int x = 3 + 79 * item;
  g_.rectangle(x, 22, x + 78, 35);
}

void Editor::file_name_field(const std::string& text) {
  // This field and the marker read-out share the top strip; data_display() clears it up to x 400,
  // so the name starts right of that.
  field_ = text;
  g_.set_fill_style(gfx::solid_fill, 0);
  g_.bar(401, 2, 638, 19);
  g_.set_color(black_colour_ ? 10 : 7);
  g_.out_text_xy(405, 7, text);
}

void Editor::clear_prompt() {
  g_.set_fill_style(gfx::solid_fill, 0);
  g_.bar(2, 39, 638, 53);
}

void Editor::title() {
  g_.set_color(black_colour_ ? 11 : 7);
  g_.out_text_xy(75, 43, "DIGITAL TEST VECTOR   17/2/92");
}

void Editor::clear_names() {
  g_.set_fill_style(gfx::solid_fill, 0);
  g_.bar(2, 55, 77, 463);
  g_.set_color(7);
  for (int k = 0; k <= 15; ++k) g_.line(78, 54 + 27 * k, 79, 54 + 27 * k);
}

void Editor::write_names(int current_row) {
  g_.set_fill_style(gfx::solid_fill, 0);
  g_.bar(2, 55, 77, 463);
  for (const Label& l : d_.labels) {
    // Undoes 27 * row + 66: a label at y 93 is in row 1. The remainder test keeps a label off the
    // row positions from being highlighted.
    int row = (l.y - 66) / 27;
    g_.set_color(black_colour_ && row == current_row && (l.y - 66) % 27 == 0 ? 14 : 7);
    g_.out_text_xy(4, l.y, l.text);
  }
}

// A marker position of -1 means no line on the screen. Without that reset, the next cursor1() or
// cursor2() would XOR a line into the cleared area while trying to erase one.
void Editor::clear_drawing_area() {
  g_.set_viewport(0, 0, 639, 479, true);
  g_.set_fill_style(gfx::solid_fill, 0);
  g_.bar(81, 55, 638, 460);
  // The marker lines went with the picture.
  position1_ = position2_ = -1;
}

// Lines stand 50 pixels apart, or 31 for the us axis: at 64 ns a pixel 31 pixels are 1984 ns,
// close to the 2 us between its labels.
void Editor::grid(bool wide) {
  g_.set_color(7);
  g_.set_line_style(gfx::dotted_line, 0xFFFF, gfx::norm_width);
  if (wide)
    for (int x = 113; x <= 638; x += 31) g_.line(x, 64, x, 455);
  else
    for (int x = 131; x <= 631; x += 50) g_.line(x, 64, x, 455);
  g_.set_line_style(gfx::solid_line, 0xFFFF, gfx::norm_width);
}

// --- the time axis and the picture ------------------------------------------------------

void Editor::set_data(int a) {
  g_.set_fill_style(gfx::solid_fill, 0);
  g_.bar(2, 465, 638, 478);
  clear_drawing_area();
  g_.set_color(7);
  // Callers double the scale from 1 to 64, so 64 is the one that gets the us axis. At 32 the first
  // label is 50 * 32 = 1600.
  if (a <= 40) {
    grid(false);
    g_.set_color(7);
    g_.out_text_xy(25, 467, "ns...");
    for (int x = 131; x <= 631; x += 50) {
      g_.line(x, 465, x, 467);
      g_.out_text_xy(x - 15, 470, std::to_string((x - 81) * a));
    }
  } else {
    grid(true);
    g_.set_color(7);
    g_.out_text_xy(25, 467, "us...");
    int label = 2;
    for (int x = 113; x <= 609; x += 31, label += 2) {
      g_.line(x, 465, x, 467);
      g_.out_text_xy(x - 8, 470, std::to_string(label));
    }
  }
}

// Draws the axis for a view that starts at c ns, always at 1 ns a pixel: with c 400 the first
// label is 450. The picture is left alone.
void Editor::scroll_data(int c) {
  g_.set_fill_style(gfx::solid_fill, 0);
  g_.bar(2, 465, 638, 478);
  if (c > 32000) return;
  g_.set_color(7);
  g_.out_text_xy(25, 467, "ns...");
  for (int x = 131; x <= 631; x += 50) {
    g_.line(x, 465, x, 467);
    g_.out_text_xy(x - 15, 470, std::to_string(c + x - 81));
  }
}

void Editor::reset_axis() { scroll_data(0); }

void Editor::draw_segment(const lin_tab_elt& s, int colour, int b, int shift) {
  if (s.deleted()) return;
  // The picture stays inside the drawing area: what lies beyond its right edge falls off.
  g_.set_viewport(0, 0, 638, 479, true);
  g_.set_color(colour);
  // Divides the distance from x 81 by b, then moves left by shift. Stored 281 at b 4 lands on 131;
  // stored 581 at b 1 with shift 400 lands on 181.
  auto x = [&](int v) { return (v - 81) / b + 81 - shift; };
  g_.line(x(s.x1), s.y1, x(s.x2), s.y2);
  g_.set_viewport(0, 0, 639, 479, true);
}

void Editor::draw_all(int colour, int b) {
  for (const lin_tab_elt& s : d_.table) draw_segment(s, colour, b);
}

void Editor::range(int b) { draw_all(7, b); }

// Screens advance by 400 ns but show more than that, so neighbouring ones overlap.
void Editor::scroll_screen(int e) {
  clear_drawing_area();
  grid(false);
  int o = 400 * e;
  for (const lin_tab_elt& s : d_.table) {
    if (s.deleted()) continue;
    // A level that begins left of the view is cut at the edge, or it would run into the name
    // column. On screen 1 a level from 300 to 700 is drawn from 481, which is x 81 to 300. An edge
    // has a single x and is drawn or left out whole.
    if (s.y1 == s.y2) {
      if (s.x1 > o + 80 && s.x2 > o + 80) draw_segment(s, 7, 1, o);
      else if (s.x1 <= o + 80 && s.x2 > o + 80) draw_segment({int16_t(81 + o), s.y1, s.x2, s.y2}, 7, 1, o);
    } else if (s.x1 > o + 80) {
      draw_segment(s, 7, 1, o);
    }
  }
}

// --- markers ------------------------------------------------------------------------------

namespace {
void xor_marker(gfx::Graphics& g, int x, int colour) {
  g.set_viewport(0, 0, 639, 479, true);
  // The same line XORed twice in one colour gives back the pixels beneath it.
  g.set_write_mode(gfx::xor_put);
  g.set_color(colour);
  g.line(x, 59, x, 460);
  g.set_write_mode(gfx::copy_put);
}
}  // namespace

// Erases the line at its last drawn place, if there is one, before drawing the new one. This
// changes position1_ but not cur1_, which is how hide_markers() can park the line elsewhere.
void Editor::cursor1(int x) {
  if (x <= 80) x = 81;
  int colour = black_colour_ ? 14 : 7;
  if (position1_ >= 0) xor_marker(g_, position1_, colour);
  xor_marker(g_, x, colour);
  position1_ = x;
}

void Editor::cursor2(int x) {
  if (x <= 80) x = 81;
  int colour = black_colour_ ? 11 : 7;
  if (position2_ >= 0) xor_marker(g_, position2_, colour);
  xor_marker(g_, x, colour);
  position2_ = x;
}

// Parks the lines right of the screen: cur1_ is at least 81, so its line goes to 781 or beyond.
// cur1_ and cur2_ keep the real places for show_markers().
void Editor::hide_markers() {
  cursor1(cur1_ + 700);
  cursor2(cur2_ + 800);
}

void Editor::show_markers() {
  cursor1(cur1_);
  cursor2(cur2_);
}

void Editor::data_display(int b, int c) {
  g_.set_fill_style(gfx::solid_fill, 0);
  g_.bar(5, 2, 400, 19);
  int m1 = std::max(cur1_, 81), m2 = std::max(cur2_, 81);
  g_.set_color(black_colour_ ? 14 : 7);
  // Time is the view's start c plus b ns for each pixel from x 81: at b 4 and c 0 a marker at 131
  // reads 200.
  g_.out_text_xy(2, 7, fmt("Marker1:%d", c + b * (m1 - 81)));
  g_.set_color(black_colour_ ? 11 : 7);
  g_.out_text_xy(120, 7, fmt("Marker2:%d", c + b * (m2 - 81)));
  g_.set_color(black_colour_ ? 15 : 7);
  // The view's start c cancels out in the difference, which is negative when Marker 1 is left of
  // Marker 2.
  g_.out_text_xy(240, 7, fmt("Diff:%dns", b * (m1 - m2)));
}

// Alt keys move Marker 1 and Ctrl keys Marker 2, kept within x 81 to 638. False means the key was
// not a marker key and the caller may use it.
bool Editor::marker_key(int k) {
  auto move = [&](int& x, int by, bool first) {
    x = std::clamp(x + by, 81, 638);
    if (first) cursor1(x);
    else cursor2(x);
  };
  switch (k) {
    case key::alt_z: move(cur1_, -1, true); return true;
    case key::alt_x: move(cur1_, 1, true); return true;
    case key::alt_a: move(cur1_, -10, true); return true;
    case key::alt_s: move(cur1_, 10, true); return true;
    case key::ctrl_z: move(cur2_, -1, false); return true;
    case key::ctrl_x: move(cur2_, 1, false); return true;
    case key::ctrl_a: move(cur2_, -10, false); return true;
    case key::ctrl_s: move(cur2_, 10, false); return true;
  }
  return false;
}

// A full table is reported here. A piece that addline() drops, such as one past the 16-bit range,
// passes without a message.
void Editor::store(int x1, int y1, int x2, int y2) {
  if (addline(d_, x1, y1, x2, y2) == AddResult::Full) error_until_esc("Out of memory ; press ESC");
}

// --- the file-name prompt and the user's files -----------------------------------------

std::string Editor::get_string(int x, int y, const std::string& prompt, bool update_name_field) {
  // Returns the typed text, empty after Esc. A full stop ends the input like Enter, so no
  // extension gets into the name; callers add .TST themselves.
  clear_prompt();
  g_.set_color(black_colour_ ? 15 : 7);
  g_.out_text_xy(x, y, prompt);
  std::string typed;
  // The x of the next free cell, after the prompt and the text typed so far.
  auto cursor_x = [&] { return x + int(typed.size() + prompt.size()) * charwidth_; };
  auto ibeam = [&] {
    int cx = cursor_x();
    g_.set_write_mode(gfx::xor_put);
    g_.set_color(15);
    g_.line(cx, y - 1, cx, y + 8);
    g_.line(cx - 2, y - 1, cx + 2, y - 1);
    g_.line(cx - 2, y + 8, cx + 2, y + 8);
    g_.set_write_mode(gfx::copy_put);
  };
  bool abandoned = false;
  for (;;) {
    // Running out of room ends the input with what has been typed.
    if (cursor_x() + charwidth_ > 638) break;  // the next cell would reach the edge
    // XORed on before the wait and off after it, so the text cursor leaves no trace.
    ibeam();
    int k = retkey();
    ibeam();
    if (k == key::esc) {
      abandoned = true;
      break;
    }
    if (k == key::enter || k == key::line_feed || k == '.') break;
    if (k == key::backspace) {
      if (!typed.empty()) {
        typed.pop_back();
        g_.set_fill_style(gfx::solid_fill, 0);
        // After pop_back(), cursor_x() is the cell of the removed character.
        g_.bar(cursor_x(), y - 1, cursor_x() + charwidth_ - 1, y + 8);
      }
      continue;
    }
    // Extended keys and control codes are not part of a name.
    if (k >= key::ext || k < ' ') continue;
    g_.set_color(black_colour_ ? 15 : 7);
    g_.out_text_xy(cursor_x(), y, std::string(1, char(k)));
    typed += char(k);
  }
  if (abandoned) typed.clear();
  if (update_name_field) {
    // Esc and an empty answer also replace the drawing's name, leaving it empty.
    d_.str1 = typed;
    file_name_field(typed.empty() ? "" : upper(typed) + ".TST");
  }
  return typed;
}

std::optional<std::string> Editor::read_file(const std::string& dos_name) { return m_.dos().read_file(dos_name); }

bool Editor::file_exists(const std::string& dos_name) { return m_.dos().read_file(dos_name).has_value(); }

bool Editor::write_file(const std::string& dos_name, const std::string& bytes) {
  return m_.dos().write_file(dos_name, bytes) == pc::DosError::None;
}

void Editor::save() {
  std::string name = get_string(20, 43, "Enter file name : ", true);
  if (name.empty()) return;
  std::string file = upper(name) + ".TST";
  // Asks until the answer is Y or N; Esc does not end this question.
  if (file_exists(file)) {
    int k;
    do k = error_message("Overwrite existing file? (Y/N)");
    while (k != 'y' && k != 'Y' && k != 'n' && k != 'N');
    if (k == 'n' || k == 'N') return;
  }
  if (!write_file(file, save_tst(d_))) {
    error_until_esc("Can't open file ; press ESC.");
    return;
  }
  // The drawing counts as saved once the .TST file is written. The generator file comes second,
  // and its failure is only reported.
  d_.modified = false;
  if (!write_file(generator_name(d_), save1(d_))) error_until_esc("Can't open file ; press ESC.");
}

void Editor::load() {
  std::string name = get_string(20, 43, "Enter file name : ", true);
  if (name.empty()) return;
  auto text = read_file(upper(name) + ".TST");
  if (!text) {
    error_until_esc("Can't open file ; press ESC.");
    return;
  }
  // Reading and the header check come before anything is cleared, so a failed load leaves the
  // segments and labels as they were.
  if (!tst_header_ok(*text)) {
    error_until_esc("Wrong file format ; press ESC.");
    return;
  }
  hide_markers();
  clear_names();
  clear_drawing_area();
  clear_prompt();
  set_data(1);
  d_.table.clear();
  d_.labels.clear();
  LoadResult r = load_tst(*text, d_);
  range(1);
  write_names();
  show_markers();
  // Some records did not fit, but those that did stay loaded and are already on the screen.
  if (r.refused > 0) error_until_esc("Out of memory ; press ESC");
  if (r.empty()) error_until_esc("   File is empty ; press ESC.");
  else d_.modified = false;
}

void Editor::new_drawing() {
  hide_markers();
  // The question comes before the stores are emptied; Esc leaves the drawing as it was.
  if (!confirmed()) {
    show_markers();
    return;
  }
  d_.table.clear();
  d_.labels.clear();
  d_.modified = false;
  clear_names();
  clear_drawing_area();
  clear_prompt();
  set_data(1);
  cur1_ = cur2_ = 81;
  show_markers();
}

void Editor::toggle_screen() {
  // The markers must come off while black_colour_ has its old value: a line drawn in colour 14 and
  // XORed again in 7 would leave colour 9.
  hide_markers();
  black_colour_ = !black_colour_;
  menu(false);
  file_name_field(d_.str1.empty() ? "" : upper(d_.str1) + ".TST");
  position1_ = position2_ = -1;
}

// --- node names ---------------------------------------------------------------------------

void Editor::store_name(int r, const std::string& typed) {
  // r counts from 1 here, so this equals label_y(r - 1): node 1 is at y 66.
  int y = 27 * r + 39;
  // The name ends at its first space; a text that starts with one counts as empty.
  std::string text = typed.substr(0, typed.find(' '));
  auto it = std::find_if(d_.labels.begin(), d_.labels.end(), [&](const Label& l) { return l.y == y; });
  if (text.empty()) {
    // Enter on the row of the last label with nothing typed offers to delete it.
    if (!d_.labels.empty() && d_.labels.back().y == y) {
      int k = error_message("Delete this node ? (Y/N) ");
      if (k == 'y' || k == 'Y') {
        d_.labels.pop_back();
        d_.modified = true;
      }
    }
    return;
  }
  // A node that has a label gets the new text in place, so its position in the entry order does
  // not change. A new one goes to the end.
  if (it != d_.labels.end()) {
    it->text = text;
    d_.modified = true;
  } else if (!add_string(d_, y, text)) {
    error_until_esc("Memory problem ; press ESC");
    m_.exit(1);
  }
}

void Editor::inputs() {
  clear_prompt();
  g_.set_color(black_colour_ ? 15 : 7);
  g_.out_text_xy(5, 43, "Number of nodes : ");
  if (!d_.labels.empty()) {
    int k = error_message("New set of input nodes ? (Y/N) ");
    if (k == 'y' || k == 'Y') {
      d_.labels.clear();
      d_.modified = true;
      clear_names();
    }
  }
  int r = 0;  // the prompt open: 0 the count, 1 .. 15 a node
  std::string typed;
  auto row_box = [&](int row, int colour) {
    if (row < 1) return;
    g_.set_color(colour);
    g_.rectangle(3, 27 * row + 32, 76, 27 * row + 53);
  };
  // Moves the box from the old row to the new one and starts with empty text. Anything typed but
  // not entered is dropped.
  auto open_prompt = [&](int next) {
    row_box(r, 0);
    r = next;
    typed.clear();
    clear_prompt();
    g_.set_color(black_colour_ ? 15 : 7);
    g_.out_text_xy(17, 43, "Name of node" + std::to_string(r) + " :");
    row_box(r, 7);
  };
  auto show_typed = [&] {
    g_.set_fill_style(gfx::solid_fill, 0);
    g_.bar(150, 40, 637, 52);
    g_.set_color(black_colour_ ? 15 : 7);
    g_.out_text_xy(150, 43, typed);
    g_.set_write_mode(gfx::copy_put);
    g_.line(150 + 8 * int(typed.size()), 51, 157 + 8 * int(typed.size()), 51);  // the text cursor
  };
  show_typed();
  for (;;) {
    int k = retkey();
    if (k == key::esc) break;
    if (k == key::enter) {
      // Names are stored on Enter; Up, Down and Esc leave without storing. At the count prompt, r
      // 0, Enter just opens node 1. Node 15 is the last and stays open.
      if (r >= 1) store_name(r, typed);
      open_prompt(std::min(r + 1, 15));
    } else if (k == key::up) {
      if (r > 1) open_prompt(r - 1);
    } else if (k == key::down) {
      if (r < 15) open_prompt(r + 1);
    } else if (k == key::backspace) {
      if (!typed.empty()) typed.pop_back();
    } else if (k == ' ' || k == key::left || k == key::right || k >= key::ext || k < ' ') {
      // not part of a name
    } else if (typed.size() < max_name_length) {
      typed += char(k);
    }
    show_typed();
    if (black_colour_) {
      // write_names() clears the name column along with the row's box, so the box is drawn again
      // after it.
      write_names(r - 1);
      row_box(r, 7);
    }
  }
  row_box(r, 0);
  write_names();
}

// --- directory ------------------------------------------------------------------------------

void Editor::directory() {
  std::string drive = get_string(10, 43, "Enter the drive : ", false);
  if (drive.empty()) return;
  // "a:" gives "A:*.TST". The false above keeps the drawing's own file name unchanged.
  std::string pattern = upper(drive) + "*.TST";
  const int wx = 165, wy = 190, right = 490, bottom = 283;
  std::vector<uint8_t> under = g_.get_image(wx, wy, right, bottom);
  auto window = [&] {
    g_.set_fill_style(gfx::solid_fill, 7);
    g_.bar(wx, wy, right, bottom);
    if (black_colour_) {
      g_.set_color(15);
      g_.rectangle(wx, wy, right, bottom);
    }
    g_.set_color(black_colour_ ? 4 : 0);
    g_.out_text_xy(wx + 60, wy + 3, "Directory : " + pattern);
  };
  window();
  std::vector<pc::FoundFile> found = m_.dos().find(pattern);
  if (found.empty()) {
    g_.set_color(black_colour_ ? 4 : 0);
    g_.out_text_xy(wx + 90, wy + 30, "Files not found");
  }
  // Shows at most 48 names on two pages of 24, with a key press between them.
  for (std::size_t i = 0; i < found.size() && i < 48; ++i) {
    if (i == 24) {
      retkey();
      window();
    }
    int on_page = int(i % 24);
    g_.set_color(black_colour_ ? 1 : 0);
    // Names run down three columns of eight: entry 10 is in column 1, row 2, at wx + 116, wy + 33.
    g_.out_text_xy(wx + 6 + 110 * (on_page / 8), wy + 13 + 10 * (on_page % 8), found[i].name);
  }
  retkey();
  g_.put_image(wx, wy, under, gfx::copy_put);
}

// --- help --------------------------------------------------------------------------------

void Editor::help() {
  const int left = 135, top = 200, right = 530, bottom = 265;
  // The pixels under the help box go back after one key, so the picture and markers need no
  // redraw.
  std::vector<uint8_t> under = g_.get_image(left, top, right, bottom);
  g_.set_fill_style(gfx::solid_fill, black_colour_ ? 4 : 7);
  g_.bar(left, top, right, bottom);
  if (black_colour_) {
    g_.set_color(12);
    g_.rectangle(left, top, right, bottom);
  }
  static const char* lines[][2] = {
      {"ALT X [Marker-1];", "^X [Marker-2] Right by 1 unit"},
      {"ALT Z [Marker-1];", "^Z [Marker-2] Left by 1 unit"},
      {"ALT S [Marker-1];", "^S [Marker-2] Right by 10 units"},
      {"ALT A [Marker-1];", "^A [Marker-2] Left by 10 units"},
      {"F1 This Help Screen", "F4 Divide ns/pixel by 2"},
      {"F2 Scroll Screen Left ", "F5 Multiply ns/pixel by 2"},
      {"F3 Scroll Screen Right", ""},
  };
  g_.set_color(black_colour_ ? 7 : 0);
  for (int i = 0; i < 7; ++i) {
    // The right column follows the left one, so the longest lines stay inside the frame.
    int right_at = std::max<int>(18, int(std::string_view(lines[i][0]).size()) + 1);
    g_.out_text_xy(left + 2, top + 5 + 8 * i, lines[i][0]);
    g_.out_text_xy(left + 2 + 8 * right_at, top + 5 + 8 * i, lines[i][1]);
  }
  retkey();
  g_.put_image(left, top, under, gfx::copy_put);
}

// --- the program ----------------------------------------------------------------------------

int Editor::run() {
  frame();
  menu(false);
  title();
  file_name_field("NONAME.TST");
  set_data(1);
  // get_string() places its text with this width, so it must be set before a prompt opens.
  charwidth_ = g_.text_width("A");
  // The editor's stores: segments, labels, edges, intervals and repeat pieces.
  constexpr uint32_t stores = max_segments * 8 + 200 * 2 * 2 + max_labels * 2 + 20 * 8;
  // The sum is 20000 + 800 + 200 + 160 = 21160 bytes, at 8 bytes for a segment's four 16-bit
  // values.
  if (m_.free_memory() < stores) {
    error_until_esc("Memory error ; press ESC key");
    return 1;
  }
  item_ = 0;
  highlight(item_, true);
  cur1_ = cur2_ = 81;
  show_markers();
  data_display(1, 0);
  // a is the axis scale and b the picture scale in ns a pixel; c is the view's start in ns and e
  // its screen number, with c = 400 * e. Zooming returns to time 0 and scrolling to 1 ns a pixel,
  // so the two do not combine.
  int a = 1, b = 1, c = 0, e = 0;
  for (;;) {
    int k = retkey();
    if (k == key::alt_q) return 0;
    if (k == key::left || k == key::right) {
      highlight(item_, false);
      // Adding item_count - 1 steps left without a negative remainder: from item 0 it gives 7.
      item_ = (item_ + (k == key::left ? item_count - 1 : 1)) % item_count;
      highlight(item_, true);
    } else if (marker_key(k)) {
    } else if (k == key::f1) {
      help();
    } else if (k == key::f2 || k == key::f3) {
      c = k == key::f2 ? std::max(c - 400, 0) : std::min(c + 400, 32000);
      e = k == key::f2 ? std::max(e - 1, 0) : std::min(e + 1, 80);
      scroll_data(c);
      hide_markers();
      scroll_screen(e);
      show_markers();
      a = b = 1;
    } else if (k == key::f4) {
      b = std::max(b / 2, 1);
      hide_markers();
      // Must test a before it is halved. At 1 ns a pixel the scale cannot shrink, so the markers
      // stay; otherwise x 181 goes to 281, held at 638.
      if (a > 1) {
        cur1_ = std::min(2 * cur1_ - 81, 638);
        cur2_ = std::min(2 * cur2_ - 81, 638);
      }
      a = std::max(a / 2, 1);
      set_data(a);
      range(b);
      show_markers();
      c = e = 0;
    } else if (k == key::f5) {
      cur1_ = std::max(cur1_, 81);
      cur2_ = std::max(cur2_, 81);
      hide_markers();
      // At 64 ns a pixel the scale cannot grow, and the markers stay where they are.
      bool grows = a < 64;
      a = std::min(2 * a, 64);
      set_data(a);
      b = std::min(2 * b, 64);
      range(b);
      if (grows) {
        // Halves the distance from time 0: x 581 becomes 331.
        cur1_ = (cur1_ + 81) / 2;
        cur2_ = (cur2_ + 81) / 2;
      }
      show_markers();
      c = e = 0;
    } else if (k == key::enter) {
      highlight(item_, false);
      bool quit = false;
      switch (item_) {
        case 0: inputs(); break;
        case 1: edit(); break;
        case 2: load(); break;
        case 3: save(); break;
        case 4: new_drawing(); break;
        case 5: directory(); break;
        case 6: toggle_screen(); break;
        case 7:
          hide_markers();
          // The loop ends only if confirmed() agrees; after Esc the markers come back and the
          // editor goes on.
          quit = confirmed();
          if (!quit) show_markers();
          break;
      }
      if (quit) return 0;
      highlight(item_, true);
      clear_prompt();
      title();
      // Picture, axis and read-out back in step at 1 ns a pixel from time 0.
      a = b = 1;
      c = e = 0;
      hide_markers();
      set_data(1);
      range(1);
      show_markers();
    }
    data_display(b, c);
  }
}

}  // namespace vectors
