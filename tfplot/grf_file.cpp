/*
 * Reads a transfer-function file into a copy of the plot context and writes edited values back
 * behind the file's own coefficient lines. Parsing goes strictly forward through names,
 * denominator, first numerator and values, and the copy replaces the caller's context only after
 * the last check. Saving does not use the coefficient texts in memory: it reads the current file
 * again, keeps its bytes up to the last separator and appends a new values section. The context's
 * file name and modified flag change only after a successful write.
 */
#include "tfplot/grf_file.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/files.h"
#include "tfplot/number_text.h"

namespace tfplot {

namespace {

constexpr double two_pi = 2 * 3.14159265358979323846;

// Only the first character counts, so a line with a blank before the at sign is no separator.
// coefficient_prefix applies the same test and must stay in step with it.
bool is_separator_line(std::string_view line) { return !line.empty() && line.front() == '@'; }

std::vector<std::string> split_names(std::string_view line) {
  std::vector<std::string> tokens;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    // A carriage return counts as a blank, so one left at the line's end does not become part of
    // the last name.
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) tokens.emplace_back(line.substr(start, i - start));
  }
  return tokens;
}

Outcome read_failure(const char* text) { return Outcome::failure(messages::error_title, text); }

Outcome too_big_failure(const std::filesystem::path& path) {
  return Outcome::failure(messages::attention_title,
                          std::string(messages::too_big) + suite::replace_extension(path, ".out").string());
}

// The products of a coefficient line: the first token starts one, and so does every
// later token that does not begin with a letter (as the evaluation reads them).
size_t terms_of(std::string_view line) {
  size_t terms = 0;
  bool in_token = false;
  for (char ch : line) {
    const bool blank = ch == ' ' || ch == '\t' || ch == '\r';
    const bool letter = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
    if (!blank && !in_token && (!letter || terms == 0)) ++terms;
    in_token = !blank;
  }
  return terms;
}

// Reads one coefficient section starting at lines[at]; `at` ends up after its separator.
// The result tells how the section ended.
enum class SectionEnd { separator, file_end, too_big, too_many };
SectionEnd read_section(const std::vector<std::string>& lines, size_t& at, std::vector<std::string>& texts) {
  texts.clear();
  while (true) {
    if (at >= lines.size()) return SectionEnd::file_end;
    const std::string& line = lines[at];
    if (is_separator_line(line)) {
      ++at;
      return SectionEnd::separator;
    }
    if (terms_of(line) > max_coefficient_terms) return SectionEnd::too_big;
    // Tested after the separator, so a section with exactly max_coefficients lines is still
    // accepted and one more line is refused.
    if (texts.size() == static_cast<size_t>(max_coefficients)) return SectionEnd::too_many;
    texts.push_back(line);
    ++at;
  }
}

std::optional<double> finite_number(std::string_view line) {
  auto v = leading_number(line);
  if (!v || !std::isfinite(*v)) return std::nullopt;
  return v;
}

// Byte offset just after the last line that begins with an at sign, and how many such
// lines the text holds.
struct Prefix {
  size_t end = 0;
  int separators = 0;
};
// For "a\n1\n@\n2\n@\n5\n" the result is end 10 and 2 separators, so just the value line "5" lies
// beyond the prefix. A last line without a line feed ends at the text's size.
Prefix coefficient_prefix(std::string_view text) {
  Prefix p;
  size_t start = 0;
  while (start < text.size()) {
    size_t nl = text.find('\n', start);
    size_t next = nl == std::string_view::npos ? text.size() : nl + 1;
    if (text[start] == '@') {
      p.end = next;
      ++p.separators;
    }
    start = next;
  }
  return p;
}

// The file's coefficient part followed by the current values section.
std::optional<std::string> rewritten_file(const PlotContext& pc, std::string* why) {
  std::string error;
  auto text = suite::read_file(pc.file_path, &error);
  if (!text) {
    *why = error;
    return std::nullopt;
  }
  Prefix p = coefficient_prefix(*text);
  // The file may have changed on disk since it was read. Two separators are the least parse_grf
  // accepts: one after the denominator and one after a numerator.
  if (p.separators < 2) {
    *why = "the file no longer holds a transfer function";
    return std::nullopt;
  }
  std::string out = text->substr(0, p.end);
  // A separator that ends the file may lack its line feed, and the first value would then run on
  // in the same line. The text is not empty here, as two separators were found.
  if (out.back() != '\n') out += '\n';
  out += values_section(pc);
  return out;
}

}  // namespace

Outcome parse_grf(PlotContext& pc, std::string_view text, const std::filesystem::path& path) {
  // All results go into this copy, so each early return leaves the caller's context untouched.
  PlotContext next = pc;
  next.file_path = path;
  next.file_title = path.filename().string();
  next.plot_type = PlotType::text;

  std::vector<std::string> lines = suite::split_lines(text);
  if (lines.empty()) return read_failure(messages::ends_early);

  // Names without repeats, in the order of the line.
  next.names.clear();
  for (std::string& token : split_names(lines[0])) {
    // A repeated name takes no second value: "a b a" gives two names, and the values section needs
    // two values for them. The limit on names likewise counts after repeats are dropped.
    bool seen = false;
    for (const std::string& n : next.names) seen = seen || n == token;
    if (seen) continue;
    if (next.names.size() == static_cast<size_t>(max_names)) return read_failure(messages::too_many_names);
    next.names.push_back(std::move(token));
  }

  size_t at = 1;
  switch (read_section(lines, at, next.denominator_texts)) {
    case SectionEnd::separator: break;
    case SectionEnd::file_end: return read_failure(messages::ends_early);
    case SectionEnd::too_big: return too_big_failure(path);
    case SectionEnd::too_many: return read_failure(messages::too_many_coefficients);
  }
  if (at >= lines.size()) return read_failure(messages::no_numerator);
  switch (read_section(lines, at, next.numerator_texts)) {
    case SectionEnd::separator: break;
    // No second separator: what follows the denominator is the values, not a numerator.
    case SectionEnd::file_end: return read_failure(messages::no_numerator);
    case SectionEnd::too_big: return too_big_failure(path);
    case SectionEnd::too_many: return read_failure(messages::too_many_coefficients);
  }
  if (next.numerator_texts.empty()) return read_failure(messages::no_numerator);

  // Further numerators are skipped: the values follow the last separator.  A file that
  // ends right there keeps the values and limits there were.
  size_t last = at - 1;
  for (size_t i = at; i < lines.size(); ++i)
    if (is_separator_line(lines[i])) last = i;
  size_t first_value = last + 1;
  size_t present = lines.size() - first_value;
  if (present > 0) {
    // One line per name plus two frequency limits, the end time and the hertz flag: 2 names need 6
    // lines. Lines beyond these are ignored.
    size_t needed = next.names.size() + 4;
    if (present < needed) return read_failure(messages::ends_early);
    size_t l = first_value;
    for (size_t i = 0; i < next.names.size(); ++i) {
      auto v = finite_number(lines[l++]);
      if (!v) return read_failure(messages::bad_number);
      next.values[i] = *v;
    }
    std::array<double, 3> limits{};
    for (double& v : limits) {
      auto x = finite_number(lines[l++]);
      if (!x) return read_failure(messages::bad_number);
      v = *x;
    }
    auto flag = leading_integer(lines[l]);
    // The flag is stored in 16 bits; a number such as 40000 is refused here instead of being
    // changed by the cast below.
    if (!flag || *flag < std::numeric_limits<int16_t>::min() || *flag > std::numeric_limits<int16_t>::max())
      return read_failure(messages::bad_number);
    next.angular_limits = {limits[0], limits[1]};
    // The file holds angular frequencies whatever the hertz flag says; both forms are kept, so
    // 62.83 rad/s also becomes about 10 Hz.
    next.frequency_limits = {limits[0] / two_pi, limits[1] / two_pi};
    next.end_time = limits[2];
    next.hertz = static_cast<int16_t>(*flag);
  }

  // The editing and scrolling state belonged to the former file and starts afresh.
  next.edit_cell = EditCell{1, 2};
  next.text_scroll_range = 0;
  next.text_scroll_position = 0;
  next.modified = 0;
  next.colour_index = 0;
  pc = std::move(next);
  return Outcome::success();
}

Outcome read_grf(PlotContext& pc, const std::filesystem::path& path) {
  std::filesystem::path actual = suite::resolve_case(path);
  auto text = suite::read_file(actual);
  if (!text) return read_failure(messages::read_error);
  // The path as found on disk is kept, so a later save goes to the file that was read.
  return parse_grf(pc, *text, actual);
}

// The order must match the one parse_grf reads: values in the order of the names, both angular
// limits, the end time, then the flag.
std::string values_section(const PlotContext& pc) {
  std::string out;
  for (size_t i = 0; i < pc.names.size(); ++i) out += format_g(pc.values[i]) + "\n";
  out += format_g(pc.angular_limits[0]) + "\n";
  out += format_g(pc.angular_limits[1]) + "\n";
  out += format_g(pc.end_time) + "\n";
  out += std::to_string(pc.hertz) + "\n";
  return out;
}

Outcome save_grf(PlotContext& pc) {
  std::string why;
  auto content = rewritten_file(pc, &why);
  // The write is tried only when the content could be built, so `why` holds the reason of
  // whichever step failed.
  if (!content || !suite::write_file_atomic(pc.file_path, *content, &why))
    return Outcome::failure(messages::error_title, std::string(messages::save_error) + "\n" + why);
  pc.modified = 0;
  return Outcome::success();
}

Outcome save_grf_as(PlotContext& pc, const std::filesystem::path& chosen) {
  std::string why;
  // The content is built completely from the current file before `chosen` is written, which is why
  // both may be the same file.
  auto content = rewritten_file(pc, &why);
  if (!content || !suite::write_file_atomic(chosen, *content, &why))
    return Outcome::failure(messages::error_title, std::string(messages::save_error) + "\n" + why);
  pc.file_path = chosen;
  pc.file_title = chosen.filename().string();
  pc.modified = 0;
  return Outcome::success();
}

}  // namespace tfplot
