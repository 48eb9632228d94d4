/*
 * Reads a netlist, checks its element lines and totals the matrix rows and symbols they call for.
 * Dim_Mat loads the file into lines, and Dim_Mat_lines trims each candidate, passes it to
 * parse_element_line and adds the result to Inf. The letter decides both how many numbers a line
 * must have and what it adds to the totals. Bad input ends in FatalEr, which the code relies on
 * not to return. Inf.Dim is complete only once the whole pass has succeeded.
 */
#include "symbolic/netlist_input.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>

#include "platform/base/files.h"
#include "symbolic/fatal_error.h"

namespace symbolic {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

// std::from_chars takes no leading '+', so it is skipped first. The whole token must be consumed:
// "12" passes, while "12a", "3.0" and an empty token fail.
bool parse_int(const std::string& t, int& out) {
  const char* first = t.data();
  const char* last = t.data() + t.size();
  if (first != last && *first == '+') ++first;
  auto [p, ec] = std::from_chars(first, last, out);
  return ec == std::errc() && p == last;
}

bool parse_double(const std::string& t, double& out) {
  const char* first = t.data();
  const char* last = t.data() + t.size();
  if (first != last && *first == '+') ++first;
  auto [p, ec] = std::from_chars(first, last, out);
  // from_chars also accepts "inf" and "nan", hence the finiteness test.
  return ec == std::errc() && p == last && std::isfinite(out);
}

// Takes a double so that it serves both the integer nodes and the controlling nodes held in x. The
// bound is below 32768, so a later cast to int gives at most 32767; NaN fails both comparisons.
bool valid_node(double n) { return n >= 0 && n < kNodeLimit + 1.0; }

}  // namespace

int numbers_needed(char letter) {
  switch (letter) {
    case 'C': case 'G': case 'I': case 'L': case 'V': return 2;   // value, flag
    case 'E': case 'F': case 'H': case 'N': case 'Y': return 4;   // c+, c-, value, flag
    case 'K': return 6;                                           // c+, c-, M, Lp, Ls, flag
    case 'O': return 2;                                           // c+, c-
    default: return -1;
  }
}

// 'O' is named apart because its two numbers are both nodes, which the count alone would not
// reveal.
bool has_four_nodes(char letter) { return numbers_needed(letter) >= 4 || letter == 'O'; }

std::string trim_trailing(const std::string& line) {
  std::size_t n = line.size();
  while (n > 0 && is_blank(line[n - 1])) --n;
  return line.substr(0, n);
}

std::vector<std::string> tokens_of(const std::string& line) {
  std::vector<std::string> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && is_blank(line[i])) ++i;
    std::size_t j = i;
    while (j < line.size() && !is_blank(line[j])) ++j;
    // Trailing blanks leave j equal to i, so no empty token is stored.
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

// `directive` must be upper case and at least four characters long, as only the line is folded.
// This is a prefix test: ".output" matches ".OUT".
bool starts_with_directive(const std::string& line, const char* directive) {
  for (std::size_t i = 0; i < 4; ++i) {
    if (i >= line.size()) return false;
    if (std::toupper(static_cast<unsigned char>(line[i])) != directive[i]) return false;
  }
  return true;
}

ElementLine parse_element_line(const std::string& trimmed) {
  std::vector<std::string> tok = tokens_of(trimmed);
  ElementLine e;
  // at(0) throws on a blank line, so callers must skip those first.
  e.name = tok.at(0);
  e.letter = static_cast<char>(std::toupper(static_cast<unsigned char>(e.name[0])));
  int need = numbers_needed(e.letter);
  if (need < 0) FatalEr("Not valid symbol in input file", trimmed);
  std::size_t limit = e.letter == 'K' ? kMutualNameLimit : kNameLimit;
  if (e.name.size() > limit) FatalEr("Element name too long in input file", trimmed);
  if (tok.size() < 3 || !parse_int(tok[1], e.a) || !parse_int(tok[2], e.b) ||
      !valid_node(e.a) || !valid_node(e.b))
    FatalEr("Not valid node in input file", trimmed);
  // A nullor has no value and no flag: what follows its four nodes is not read.
  std::size_t last = e.letter == 'O' ? std::min<std::size_t>(tok.size(), 5) : tok.size();
  // For "E1 1 0 2 3 10 0" this fills x with 2, 3, 10, 0, exactly the four numbers 'E' needs.
  // Surplus numbers are kept, but they must parse too.
  for (std::size_t i = 3; i < last; ++i) {
    double v;
    if (!parse_double(tok[i], v)) FatalEr("Not valid value in input file", trimmed);
    e.x.push_back(v);
  }
  if (static_cast<int>(e.x.size()) < need) FatalEr("Missing value in input file", trimmed);
  // Must follow the count check, which guarantees that x[0] and x[1] exist.
  if (has_four_nodes(e.letter) && (!valid_node(e.x[0]) || !valid_node(e.x[1])))
    FatalEr("Not valid node in input file", trimmed);
  return e;
}

std::vector<std::string> read_netlist(const std::filesystem::path& path) {
  std::filesystem::path found = suite::resolve_case(path);
  // A folder opens for reading on this system but is no netlist.
  std::error_code ec;
  // The error_code overload does not throw; a path that can't be examined falls through to the
  // read below.
  if (std::filesystem::is_directory(found, ec)) FatalEr("Input file cannot be open", path.string());
  auto text = suite::read_file(found);
  if (!text) FatalEr("Input file cannot be open", path.string());
  return suite::split_lines(*text);
}

int Input::Max(int a, int b, int c, int d, int e, int f) { return std::max({a, b, c, d, e, f}); }

void Input::Dim_Mat(const std::filesystem::path& path) {
  Dim_Mat_lines(read_netlist(path), path.string());
}

void Input::Dim_Mat_lines(const std::vector<std::string>& lines, const std::string& path_text) {
  // Starts from zero so that a second call doesn't add to earlier counts.
  Inf = CrcInf{};
  bool end = false, out = false;
  // Line 1 is the title and carries no data.
  for (std::size_t n = 1; n < lines.size() && !end; ++n) {
    const std::string& line = lines[n];
    if (starts_with_directive(line, ".END")) { end = true; break; }
    if (!line.empty() && line[0] == '*') continue;
    if (!line.empty() && line[0] == '.') {
      if (starts_with_directive(line, ".OUT")) out = true;
      continue;
    }
    std::string trimmed = trim_trailing(line);
    std::vector<std::string> tok = tokens_of(trimmed);
    // Catches indented comments and directives; an indented ".END" is skipped here and does not
    // end the netlist.
    if (tok.empty() || tok[0][0] == '*' || tok[0][0] == '.') continue;
    ElementLine e = parse_element_line(trimmed);
    int c = 0, d = 0;
    if (has_four_nodes(e.letter)) { c = e.node(2); d = e.node(3); }
    // Nnodi is the highest node number, not a count of distinct nodes.
    Inf.Nnodi = Max(Inf.Nnodi, e.a, e.b, c, d, 0);
    // ncom counts symbols, so 'K' adds three (M, Lp, Ls) and the valueless 'O' none. Unknown
    // letters were already refused by the parser.
    switch (e.letter) {
      case 'C': case 'G': Inf.ncom += 1; Inf.ncl += 1; break;
      case 'I': case 'H': Inf.ncom += 1; break;
      case 'L': Inf.Dim += 1; Inf.ncom += 1; Inf.ncl += 1; break;
      case 'V': Inf.Dim += 1; Inf.ncom += 1; Inf.NgV += 1; break;
      case 'E': case 'F': case 'N': Inf.Dim += 1; Inf.ncom += 1; break;
      case 'K': Inf.Dim += 2; Inf.ncom += 3; Inf.ncl += 3; break;
      case 'Y': Inf.Dim += 2; Inf.ncom += 1; Inf.ncl += 1; break;
      case 'O': Inf.Dim += 1; break;
    }
    if (Inf.ncom > kTableLimit) FatalEr("Too many symbols in input file", path_text);
    // Branch rows beyond what any matrix can hold are refused by the matrix's own
    // size check; this only keeps the count from growing without end.
    if (Inf.Dim > kNodeLimit) FatalEr("Too Big Coefficient!");
  }
  if (!end) FatalEr(".END missing in input file", path_text);
  // The loop stops at .END, so .OUT has to come before it.
  if (!out) FatalEr(".OUT missing in input file", path_text);
  // Added last, when the highest node is known: one 'V' and a highest node of 2 give 1 + 2 = 3.
  Inf.Dim += Inf.Nnodi;
}

}  // namespace symbolic
