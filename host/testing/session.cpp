/*
 * Runs test code on an emulated machine and copies its display into values that later drawing
 * can't change. The constructor connects the scripted host to the machine before a run can start.
 * During a run, each snap request stores a new Screen under its name. Both run wrappers set ended
 * only after the code returns, and Screen's queries read its own copies.
 */
#include "host/testing/session.h"


namespace host::testing {

Screen::Screen(const pc::Machine& m)
    : rows(text_rows(m)),
      memory(m.screen().memory(), m.screen().memory() + m.screen().memory_size()),
      columns(m.screen().columns()),
      graphics(m.in_graphics_mode()),
      pixels(screen_pixels(m)),
      texts(graphics_texts(m)) {}

std::string Screen::text(int column, int row, int length) const {
  // A row outside the screen throws; a length past the row's end is cut short.
  return rows.at(std::size_t(row - 1)).substr(std::size_t(column - 1), std::size_t(length));
}

std::string Screen::row(int r) const { return rows.at(std::size_t(r - 1)); }

uint8_t Screen::attr(int column, int row) const {
  // A cell is its character byte, then its attribute: column 3, row 2 of 80 columns gives (80 + 2)
  // * 2 + 1 = 165.
  return memory.at((std::size_t(row - 1) * std::size_t(columns) + std::size_t(column - 1)) * 2 + 1);
}

uint8_t Screen::ch(int column, int row) const {
  return memory.at((std::size_t(row - 1) * std::size_t(columns) + std::size_t(column - 1)) * 2);
}

std::string Screen::text_at(int x, int y) const {
  std::string t;
  // No early exit, so a later match replaces an earlier one.
  for (const auto& r : texts)
    if (r.x == x && r.y == y) t = r.text;
  return t;
}

bool Screen::has_text(const std::string& t, int x, int y, int colour) const {
  for (const auto& r : texts)
    if (r.text == t && (x < 0 || r.x == x) && (y < 0 || r.y == y) && (colour < 0 || r.colour == colour)) return true;
  return false;
}

bool Screen::shows(const std::string& t) const {
  for (const auto& r : rows)
    if (r.find(t) != std::string::npos) return true;
  for (const auto& r : texts)
    if (r.text.find(t) != std::string::npos) return true;
  return false;
}

void Session::Host::idle(pc::Machine& m, const pc::Idle& idle) {
  if (session_.on_wait) session_.on_wait(m, idle);
  HeadlessHost::idle(m, idle);
}

Session::Session(std::string_view script, pc::Config config, pc::Clock clock)
    : machine_(std::move(config), clock), host_(script, *this) {
  machine_.set_host(&host_);
  host_.on_snap = [this](pc::Machine& m, const std::string& name) {
    if (on_snap) on_snap(name);
    // A repeated name replaces the earlier screen.
    snaps[name] = Screen(m);
  };
}

int Session::run(const std::function<void()>& body) {
  return pc::run(machine_, [&] {
    body();
    // Not reached when the script runs out inside body, so ended stays false.
    ended = true;
    return 0;
  });
}

int Session::run_program(const std::function<int(pc::Machine&)>& program) {
  return pc::run(machine_, [&] {
    int code = program(machine_);
    ended = true;
    return code;
  });
}

pc::Config drive_c(const std::filesystem::path& folder) {
  pc::Config c;
  c.drives = {pc::Drive{'C', folder}};
  return c;
}

void fill_pattern() {
  pc::TextScreen& s = pc::machine().screen();
  for (int r = 1; r <= s.rows(); ++r)
    for (int c = 1; c <= s.columns(); ++c)
      s.set_cell(c, r, pc::Cell{uint8_t('A' + (r * 7 + c) % 26), uint8_t(0x10 + (c + r) % 0x60)});
}

}  // namespace host::testing
