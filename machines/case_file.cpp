/*
 * Turns a case file's text into records and records back into text. The reading moves one cursor
 * through the text: a pass of the loop takes the type letters with any impedances, the description
 * line, then the numbers and colour digits, and appends the record once its required fields are
 * accepted. A fault leaves the loop, so the records appended before it survive beside the message.
 * The writing puts the fields out in the order the reading expects, so a change of layout on one
 * side needs the same change on the other.
 */
#include "machines/case_file.h"

#include <cctype>
#include <cstdio>

#include "platform/base/number_text.h"

namespace machines {

namespace {

bool blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The file as the C library's stream reads it: characters, lines and numbers.
struct Reader {
  std::string_view s;
  std::size_t at = 0;

  // A byte of 0xFF ends the text just as running out of characters does, as when a C stream's -1
  // is compared through a char.
  bool end() const { return at >= s.size() || uint8_t(s[at]) == 0xFF; }
  int get() { return end() ? -1 : uint8_t(s[at++]); }
  void skip_blanks() {
    while (!end() && blank(s[at])) ++at;
  }
  // The rest of the line, its line end taken and dropped.
  std::string_view line() {
    // With no line end left, the rest of the text is the line and the cursor stops at the end, so
    // a further call gives an empty line.
    std::size_t nl = s.find('\n', at);
    std::size_t stop = nl == std::string_view::npos ? s.size() : nl;
    std::string_view l = s.substr(at, stop - at);
    at = nl == std::string_view::npos ? s.size() : nl + 1;
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    return l;
  }
  template <typename T>
  bool number(T& v) {
    std::size_t used = suite::scan_number(s.substr(at), v);
    at += used;
    return used > 0;
  }
};

// Numbers separated by blanks from a line; how many were found.
int scan_numbers(std::string_view line, double* out, int count) {
  int found = 0;
  std::size_t at = 0;
  while (found < count) {
    std::size_t used = suite::scan_number(line.substr(at), out[found]);
    // The first thing that is not a number ends the scan; the slots after it keep the caller's
    // values, and the caller judges by the count.
    if (used == 0) break;
    at += used;
    ++found;
  }
  return found;
}

// "%2d": at most two characters after blanks.
bool two_digit(Reader& r, long& v) {
  r.skip_blanks();
  // The two-character window splits digits that run together: from "0207" one call takes 02 and
  // the next takes 07.
  std::string_view two = r.s.substr(r.at, 2);
  std::size_t used = suite::scan_number(two, v);
  if (used == 0) return false;
  r.at += used;
  return true;
}

// The format must hold exactly one %d, filled with n; text beyond 127 characters is cut.
std::string numbered(const char* format, int n) {
  char buf[128];
  std::snprintf(buf, sizeof buf, format, n);
  return buf;
}

}  // namespace

CaseRead read_case_file(std::string_view text) {
  CaseRead out;
  Reader r{text};
  for (;;) {
    int n = int(out.records.size()) + 1;
    r.skip_blanks();
    int c = r.get();
    // Nothing but blanks before the end is the normal way out, and it leaves no message when
    // records were read.
    if (c < 0) break;
    c = std::toupper(c);
    if (c != 'V' && c != 'I' && c != 'P') {
      out.message = numbered("Record #%d - Power Type ( I or V or P ) missing", n);
      break;
    }
    frecord rec;
    rec.color = kDefaultColors;
    // P is a voltage case marked per unit: from here on it is handled as V, and the writer turns
    // the mark back into P.
    if (c == 'P') {
      rec.perunit = 1;
      c = 'V';
    }
    rec.power_type = char(c);
    if (c == 'V') {
      int m = r.get();
      if (m < 0) break;
      m = std::toupper(m);
      // The type line's own line end is the blank too: the numbers are then missing.
      rec.machine_type = m == 'I' || m == 'S' ? char(m) : ' ';
      if (m == '\n') --r.at;
      double z[12] = {};
      if (rec.machine_type == 'I') {
        int found = scan_numbers(r.line(), z, 6);
        found += scan_numbers(r.line(), z + 6, 6);
        if (found < 12) {
          out.message = numbered("Rec. #%d - Machine impedance missing", n);
          break;
        }
        rec.z0 = {z[0], z[1]};
        rec.zs = {z[2], z[3]};
        rec.zn = {z[4], z[5]};
        rec.zc = {z[6], z[7]};
        rec.zrpos = {z[8], z[9]};
        rec.zrneg = {z[10], z[11]};
      } else {
        if (scan_numbers(r.line(), z, 8) < 8) {
          out.message = numbered("Rec. #%d - Z0, Z1, Z2, Zn missing", n);
          break;
        }
        rec.z0 = {z[0], z[1]};
        rec.z1 = {z[2], z[3]};
        rec.z2 = {z[4], z[5]};
        rec.zn = {z[6], z[7]};
      }
    } else {
      r.line();
    }
    // The description: an opening quote of any kind, the text up to the next double
    // quote, within the line's 70 characters.
    std::string_view d = r.line();
    // The closing quote's index limits the length: "Test" closes at 5 and gives the 4 characters
    // from index 1, and a close at 69 is the last accepted, for 68 characters.
    std::size_t close = d.size() > 1 ? d.find('"', 1) : std::string_view::npos;
    if (close == std::string_view::npos || close > kMaxDescription + 1) {
      out.message = numbered("Rec. #%d - Description field has bad format or is too long (68 chars max)", n);
      break;
    }
    rec.description = std::string(d.substr(1, close - 1));
    double* values[] = {&rec.am, &rec.aa, &rec.bm, &rec.ba, &rec.cm, &rec.ca, &rec.ai};
    bool ok = true;
    // The && stops the scanning at the first field that fails, so the order of this list is the
    // order of the numbers in the file.
    for (double* v : values) ok = ok && r.number(*v);
    long delay = 0;
    ok = ok && r.number(delay) && delay >= 0 && delay <= 65535;
    if (!ok) {
      out.message = "Data file has improper format, can't continue reading";
      break;
    }
    rec.delay = uint16_t(delay);
    for (std::size_t i = 0; i < rec.color.size(); ++i) {
      long colour;
      // The colours are optional: where the digits stop, the remaining entries keep their defaults
      // and the record is still accepted.
      if (!two_digit(r, colour)) break;
      // A negative colour, or one the display does not have, keeps its default.
      if (colour >= 0 && colour <= 15) rec.color[i] = int16_t(colour);
    }
    r.skip_blanks();
    out.records.push_back(std::move(rec));
  }
  if (out.records.empty() && out.message.empty()) out.message = "No valid data in file: Improper format or empty";
  return out;
}

std::string case_file_text(const std::vector<frecord>& records) {
  std::string out;
  char buf[512];
  for (const frecord& r : records) {
    if (r.power_type == 'I') {
      out += "I\r\n";
    } else {
      char lead = r.perunit == 1 ? 'P' : 'V';
      if (r.machine_type == 'I') {
        std::snprintf(buf, sizeof buf, "%cI %8.3f %8.3f %8.3f %8.3f %8.3f %8.3f\r\n", lead, r.z0.x, r.z0.y, r.zs.x,
                      r.zs.y, r.zn.x, r.zn.y);
        out += buf;
        std::snprintf(buf, sizeof buf, "   %8.3f %8.3f %8.3f %8.3f %8.3f %8.3f\r\n", r.zc.x, r.zc.y, r.zrpos.x,
                      r.zrpos.y, r.zrneg.x, r.zrneg.y);
        out += buf;
      } else {
        // A blank stands in for a missing machine letter, because the reader takes whatever
        // follows V or P as the machine type.
        std::snprintf(buf, sizeof buf, "%c%c %8.3f %8.3f %8.3f %8.3f %8.3f %8.3f %8.3f %8.3f\r\n", lead,
                      r.machine_type == 'S' ? 'S' : ' ', r.z0.x, r.z0.y, r.z1.x, r.z1.y, r.z2.x, r.z2.y, r.zn.x,
                      r.zn.y);
        out += buf;
      }
    }
    out += "\"" + r.description.substr(0, kMaxDescription) + "\"\r\n";
    std::snprintf(buf, sizeof buf, "%9.4f %8.3f %9.4f %8.3f %9.4f %8.3f ", r.am, r.aa, r.bm, r.ba, r.cm, r.ca);
    out += buf;
    std::snprintf(buf, sizeof buf, "%5.2f %3u ", r.ai, unsigned(r.delay));
    out += buf;
    std::string colours;
    // Two characters a colour with no separator, blanks turned to zeros: 2, 7, 14 becomes
    // "020714", which two_digit takes apart again.
    for (int16_t c : r.color) {
      std::snprintf(buf, sizeof buf, "%2d", c);
      colours += buf;
    }
    for (char& ch : colours)
      if (ch == ' ') ch = '0';
    out += colours + "\r\n";
  }
  return out;
}

}  // namespace machines
