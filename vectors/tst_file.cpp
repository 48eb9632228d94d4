/*
 * Turns a drawing into plotter text and back. Saving writes the header, then segments, then
 * labels, and loading relies on that order because it runs one loop for each kind of record. Both
 * loops parse on a copy of the scanner and advance the real one only after a full match, so the
 * line that ends the segment loop is still unread for the label loop. Loading skips the first line
 * without looking at it, so the header check has to come first.
 */
#include "vectors/tst_file.h"

#include <cctype>
#include <cstdio>

#include "platform/base/number_text.h"

namespace vectors {

// The pieces are joined at run time because D is a hex digit: written in one literal, \x10D would
// be read as a single escape.
const std::string tst_header = std::string(" \x10") + "DIGITAL TEST VECTOR INPUT V1" + "\x11";

std::string save_tst(const Drawing& d) {
  std::string out = tst_header + ";\r\n";
  char line[96];
  for (const lin_tab_elt& s : d.table) {
    if (s.x1 <= 0 || s.y1 <= 0) continue;
    std::snprintf(line, sizeof line, "LT;PU;PA%d,%d;PD;PA%d,%d;\r\n", s.x1, s.y1, s.x2, s.y2);
    out += line;
  }
  for (const Label& l : d.labels) {
    std::snprintf(line, sizeof line, "PU;PA4,%d;LB", l.y);
    out += line;
    // Appended directly, so the label's length is not bound by the line buffer.
    out += l.text;
    out += "\x03;\r\n";
  }
  return out;
}

namespace {

// A reader over the file in the manner of scanf: literal text must match, %d skips
// blanks and takes an optionally signed decimal number that fits 16 bits.
struct Scanner {
  std::string_view s;
  std::size_t at = 0;

  bool literal(std::string_view lit) {
    if (s.substr(at, lit.size()) != lit) return false;
    at += lit.size();
    return true;
  }
  bool number(int& v) {
    long n = 0;
    std::size_t used = suite::scan_number(s.substr(at), n);
    // The range is tested while the value is still long, before it is narrowed; on failure neither
    // the position nor v changes.
    if (used == 0 || n < INT16_MIN || n > INT16_MAX) return false;
    at += used;
    v = int(n);
    return true;
  }
  void skip_line() {
    std::size_t nl = s.find('\n', at);
    at = nl == std::string_view::npos ? s.size() : nl + 1;
  }
};

}  // namespace

bool tst_header_ok(std::string_view file) {
  std::string_view first = file.substr(0, file.find('\n'));
  return first.find(tst_header) != std::string_view::npos;
}

LoadResult load_tst(std::string_view file, Drawing& d) {
  LoadResult r;
  Scanner sc{file};
  sc.skip_line();  // the header
  // Segment lines.
  for (;;) {
    Scanner t = sc;
    int x1, y1, x2, y2;
    if (!(t.literal("LT;PU;PA") && t.number(x1) && t.literal(",") && t.number(y1) && t.literal(";PD;PA") &&
          t.number(x2) && t.literal(",") && t.number(y2) && t.literal(";")))
      break;
    sc = t;
    sc.skip_line();
    switch (addline(d, x1, y1, x2, y2)) {
      case AddResult::Stored: ++r.segments; break;
      case AddResult::Full: ++r.refused; break;
      case AddResult::Dropped: break;
    }
  }
  // Label lines.
  for (;;) {
    Scanner t = sc;
    int x, y;
    if (!(t.literal("PU;PA") && t.number(x) && t.literal(",") && t.number(y) && t.literal(";LB"))) break;
    std::size_t end = file.find('\x03', t.at);
    std::size_t nl = file.find('\n', t.at);
    if (end == std::string_view::npos) end = file.size();
    // For "PU;PA4,120;LBN1", ETX, ";" this gives "N1" with y = 120.
    std::string name(file.substr(t.at, end - t.at));
    // A name never runs over its line (a file without its end byte).
    if (nl != std::string_view::npos && nl < end) name = std::string(file.substr(t.at, nl - t.at));
    if (!name.empty() && name.back() == '\r') name.pop_back();
    if (name.size() > max_name_length) name.resize(max_name_length);
    sc = t;
    // Resuming from the earlier of the two stops keeps an ETX found on a later line from
    // swallowing the records in between.
    sc.at = std::min(end, nl == std::string_view::npos ? file.size() : nl);
    sc.skip_line();
    if (add_string(d, y, name)) ++r.labels;
  }
  return r;
}

}  // namespace vectors
