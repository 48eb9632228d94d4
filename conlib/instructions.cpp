#include "conlib/instructions.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>
#include <string_view>
#include <vector>

#include "conlib/build_config.h"
#include "conlib/popup.h"
#include "conlib/screen_cells.h"
#include "platform/pc/conio.h"

namespace conlib {

namespace {

constexpr long long kWindow = 10000;   // bytes of the file held at a time
constexpr int kLines = 22;             // text rows 2 to 23
constexpr int kFirstRow = 2, kLastRow = 23;
constexpr int kPage = 20;              // lines moved by PgDn and PgUp
constexpr int kLineSearch = 82;        // a line end is looked for this far ahead
constexpr int kLongLinePiece = 80;     // a line without an end in reach is shown in pieces
constexpr long long kBackSearch = 4000;  // how far back a line start is looked for
constexpr int kShown = 80;

enum class Position { top, middle, end, whole };

class Viewer {
 public:
  Viewer(std::ifstream file, long long size, std::vector<uint8_t> buffer, ins_colors colors)
      : file_(std::move(file)), size_(size), buf_(std::move(buffer)), colors_(colors) {}

  void run();

 private:
  // --- the window buffer --------------------------------------------------------
  int at(long long pos);
  bool load(long long start, const char* failure);
  void need_data_next(long long pos);
  void need_data_previous(long long pos);

  // --- lines ----------------------------------------------------------------------
  long long next_line(long long p);
  long long previous_line(long long p);
  std::string line_text(long long p);

  // --- screens and moves ------------------------------------------------------------
  void top_of_file();
  void first_screen();
  void end_of_file();
  void move_down();
  void move_up();
  bool move_data_pointers(int lines);
  void disp_screen();
  void print_data();
  void print_screen();
  void clearup();
  void print_line(long long p, int row);
  void park_cursor();
  void update_position();
  void report_failure();

  struct View {
    long long top = 0, bottom = 0, screen_end = 0;
    int lines = 0;
    Position position = Position::whole;
  };

  std::ifstream file_;
  long long size_;
  std::vector<uint8_t> buf_;
  long long win_pos_ = 0, win_len_ = 0;
  const char* failed_ = nullptr;
  ins_colors colors_;
  View view_;
};

bool Viewer::load(long long start, const char* failure) {
  if (size_ == 0) {
    win_pos_ = win_len_ = 0;
    return true;
  }
  start = std::clamp(start, 0LL, std::max(0LL, size_ - 1));
  file_.clear();
  file_.seekg(start);
  long long got = 0;
  if (file_) {
    file_.read(reinterpret_cast<char*>(buf_.data()), std::streamsize(std::min<long long>(kWindow, size_ - start)));
    got = file_.gcount();
  }
  if (got <= 0) {
    if (!failed_) failed_ = failure;
    win_len_ = 0;
    return false;
  }
  win_pos_ = start;
  win_len_ = got;
  return true;
}

// Forward: the next window starts at the first line shown.
void Viewer::need_data_next(long long pos) {
  long long start = view_.top;
  if (pos < start || pos >= start + kWindow) start = pos - kWindow / 2;
  load(start, "\nThis wasn't supposed to happen!\n");
}

// Back: a window that ends just after the screen, or from the start of the file.
void Viewer::need_data_previous(long long pos) {
  long long start = std::max(0LL, view_.screen_end - kWindow);
  if (pos < start || pos >= start + kWindow) start = std::max(0LL, pos - kWindow / 2);
  load(start, "\nUh-Oh, this shouldn't have failed!\n");
}

int Viewer::at(long long pos) {
  if (pos < 0 || pos >= size_) return -1;
  if (pos < win_pos_ || pos >= win_pos_ + win_len_) {
    if (pos >= win_pos_ + win_len_)
      need_data_next(pos);
    else
      need_data_previous(pos);
    if (pos < win_pos_ || pos >= win_pos_ + win_len_) return -1;
  }
  return buf_[std::size_t(pos - win_pos_)];
}

// The start of the line after the one at p (the file's size after the last line).  A
// line ends at its line feed when that lies within 82 bytes (81 characters, or 82 when
// the last is the carriage return of a CR LF end); a longer line goes on in 80-character
// pieces, whose own ends are looked for one byte less far, so that none of its text is
// lost.
long long Viewer::next_line(long long p) {
  const bool piece = p > 0 && at(p - 1) != '\n';
  const int longest = piece ? kLongLinePiece : kLineSearch - 1;
  for (int k = 0; k <= longest + 1; ++k) {
    const int c = at(p + k);
    if (c < 0) return std::min(p + k, size_);
    if (c == '\n') {
      if (k <= longest || at(p + k - 1) == '\r') return p + k + 1;
      break;
    }
  }
  return std::min(p + kLongLinePiece, size_);
}

// The start of the line before the one at p (p > 0).
long long Viewer::previous_line(long long p) {
  long long end = p;
  if (at(end - 1) == '\n') --end;
  long long start = -1;
  const long long limit = std::max(0LL, end - kBackSearch);
  for (long long q = end - 1; q >= limit; --q)
    if (at(q) == '\n') {
      start = q + 1;
      break;
    }
  if (start < 0) {
    if (limit > 0) return std::max(0LL, p - kLongLinePiece);  // a line longer than the search
    start = 0;
  }
  for (long long q = start;;) {
    const long long n = next_line(q);
    if (n >= p || n <= q) return q;
    q = n;
  }
}

std::string Viewer::line_text(long long p) {
  const long long n = next_line(p);
  std::string s;
  for (long long q = p; q < n; ++q) {
    const int c = at(q);
    if (c < 0 || c == '\n') break;
    s.push_back(char(c));
  }
  if (!s.empty() && s.back() == '\r') s.pop_back();
  if (s.size() > kShown) s.resize(kShown);
  return s;
}

void Viewer::update_position() {
  if (view_.position == Position::whole) return;
  if (view_.top == 0)
    view_.position = Position::top;
  else if (view_.screen_end >= size_)
    view_.position = Position::end;
  else
    view_.position = Position::middle;
}

void Viewer::top_of_file() {
  if (!load(0, "\nThis wasn't supposed to happen!\n")) return;
  View v;
  long long p = 0;
  while (p < size_ && v.lines < kLines) {
    v.bottom = p;
    p = next_line(p);
    ++v.lines;
  }
  v.screen_end = p;
  v.position = v.lines < kLines ? Position::whole : Position::top;
  if (!failed_) view_ = v;
}

void Viewer::first_screen() {
  top_of_file();
  if (failed_)
    report_failure();
  else
    print_screen();
}

void Viewer::end_of_file() {
  if (view_.position == Position::whole) return;
  const View before = view_;
  // The last 22 lines lie in the file's last 22 x 82 bytes; the window holds them.
  if (load(std::max(0LL, size_ - kWindow), "\nThis shouldn't have happened\n")) {
    view_.screen_end = size_;
    view_.bottom = previous_line(size_);
    view_.top = view_.bottom;
    for (int i = 1; i < kLines && view_.top > 0; ++i) view_.top = previous_line(view_.top);
  }
  if (failed_) {
    view_ = before;
    report_failure();
    return;
  }
  update_position();
  print_screen();
}

// Moves the view `lines` lines forward (> 0) or back (< 0), as far as the file goes.
// False when it could not move at all.
bool Viewer::move_data_pointers(int lines) {
  if (view_.position == Position::whole) return false;
  const View before = view_;
  int moved = 0;
  for (; lines > 0 && !failed_; --lines) {
    const long long next_bottom = next_line(view_.bottom);
    if (next_bottom >= size_) break;
    view_.top = next_line(view_.top);
    view_.bottom = next_bottom;
    view_.screen_end = next_line(next_bottom);
    ++moved;
  }
  for (; lines < 0 && !failed_; ++lines) {
    if (view_.top == 0) break;
    view_.top = previous_line(view_.top);
    view_.bottom = previous_line(view_.bottom);
    view_.screen_end = next_line(view_.bottom);
    ++moved;
  }
  if (failed_) {
    view_ = before;
    report_failure();
    return false;
  }
  update_position();
  return moved > 0;
}

void Viewer::move_down() {
  if (!move_data_pointers(1)) return;
  pc::machine().screen().scroll(1, kFirstRow, 80, kLastRow, 1, uint8_t(colors_.text));
  print_line(view_.bottom, kLastRow);
  park_cursor();
}

void Viewer::move_up() {
  if (!move_data_pointers(-1)) return;
  pc::machine().screen().scroll(1, kFirstRow, 80, kLastRow, -1, uint8_t(colors_.text));
  print_line(view_.top, kFirstRow);
  park_cursor();
}

void Viewer::disp_screen() {
  pc::window(1, 1, 80, 25);
  pc::textattr(colors_.border);
  pc::clrscr();
  const std::string rule(80, '\xC4');
  put_text(1, 1, rule, uint8_t(colors_.border));
  put_text(1, 24, rule, uint8_t(colors_.border));
  put_text(33, 1, " Instructions ", uint8_t(colors_.labels));
  put_text(15, 25, "ESC - Main Menu             PgDn PgUp Home End \x18 \x19", uint8_t(colors_.labels));
}

void Viewer::print_line(long long p, int row) {
  put_text(1, row, std::string(80, ' '), uint8_t(colors_.text));
  put_text(1, row, line_text(p), uint8_t(colors_.text));
}

// The 22 text rows from the first line shown.
void Viewer::print_data() {
  long long p = view_.top;
  for (int i = 0; i < kLines; ++i) {
    if (i < view_.lines && p < size_) {
      print_line(p, kFirstRow + i);
      p = next_line(p);
    } else {
      put_text(1, kFirstRow + i, std::string(80, ' '), uint8_t(colors_.text));
    }
  }
}

void Viewer::print_screen() {
  print_data();
  park_cursor();
}

void Viewer::clearup() {
  file_.close();
  buf_.clear();
  buf_.shrink_to_fit();
}

void Viewer::park_cursor() {
  pc::TextScreen& s = pc::machine().screen();
  s.set_cell(1, 25, pc::Cell{' ', 0});
  s.set_cursor(1, 25);
}

// A refill that failed leaves the view as it was; the reason goes on the key row
// until the next full redraw.
void Viewer::report_failure() {
  std::string_view text = failed_;
  failed_ = nullptr;
  while (!text.empty() && text.front() == '\n') text.remove_prefix(1);
  while (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  put_text(1, 25, std::string(80, ' '), uint8_t(colors_.border));
  put_text(2, 25, text, uint8_t(colors_.labels));  // column 1 holds the parked cursor
  park_cursor();
}

void Viewer::run() {
  disp_screen();
  first_screen();
  for (;;) {
    const int key = pc::getch();
    if (key == 27) {
      clearup();
      return;
    }
    if (key != 0) continue;
    switch (pc::getch()) {
      case 80: move_down(); break;
      case 72: move_up(); break;
      case 81:
        if (move_data_pointers(kPage)) print_screen();
        break;
      case 73:
        if (move_data_pointers(-kPage)) print_screen();
        break;
      case 71:
        if (view_.position != Position::whole) first_screen();
        break;
      case 79: end_of_file(); break;
      default: break;
    }
  }
}

}  // namespace

namespace {

// The buffer and the file, or nothing (the user has been told) when either fails.
std::optional<Viewer> start_read(const std::string& file_name) {
  const ins_colors colors = monochrome_display() ? kInsMonochrome : kInsColour;
  auto buffer = allocate_buffer(std::size_t(kWindow) + 1);  // the window and its NUL
  if (!buffer) {
    disp_warning("Out of Memory, can't read file!");
    return std::nullopt;
  }
  auto path = pc::machine().dos().find_file(file_name);
  std::ifstream file;
  if (path) file.open(*path, std::ios::binary);
  if (!path || !file) {
    disp_error("Can't open instruction file: " + file_name);
    return std::nullopt;
  }
  file.seekg(0, std::ios::end);
  const long long size = std::max<long long>(0, file.tellg());
  file.seekg(0);
  return std::optional<Viewer>(std::in_place, std::move(file), size, std::move(*buffer), colors);
}

}  // namespace

int instructions(const std::string& file_name) {
  if (auto viewer = start_read(file_name)) viewer->run();
  return 0;
}

int instructions() { return instructions(kRotavisInstructionFile); }

}  // namespace conlib
