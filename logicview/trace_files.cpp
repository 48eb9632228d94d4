/*
 * Turns the command line and the bytes of the input files into plain values. Nothing here opens a
 * file: each loader works on bytes already in memory, and no state is shared between calls. The
 * trace stays as raw bytes in TraceData::block, which time() and state() decode on each call,
 * while names and text results are copied out line by line through lines_of.
 */
#include "logicview/trace_files.h"

#include <algorithm>
#include <cctype>

namespace logicview {

namespace {

// Lowest byte first: the bytes 10 27 00 00 (hex) give 10000. Each byte is widened before its
// shift, so the top one cannot run into the sign bit of an int.
uint32_t u32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

// Splits text into lines, accepting LF and CR LF; a last line without a line end counts,
// an empty rest after the last line end does not.
std::vector<std::string_view> lines_of(std::string_view text) {
  // The views point into text, which must outlive them.
  std::vector<std::string_view> out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
    std::string_view line = text.substr(at, (end == std::string_view::npos ? text.size() : end) - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out.push_back(line);
    at = next;
  }
  return out;
}

}  // namespace

Options parse_command_line(const std::vector<std::string>& args) {
  Options o;
  // Later options override earlier ones: -SDG followed by -DDG leaves printer_mode at 4.
  for (const std::string& a : args) {
    if (a.empty() || a[0] != '-') continue;
    std::string u = upper(a);
    if (u == "-P8SDG") o.printer_mode = 1;
    else if (u == "-P8DDG") o.printer_mode = 2;
    else if (u == "-SDG") o.printer_mode = 3;
    else if (u == "-DDG") o.printer_mode = 4;
    else if (u == "-MOUSE") o.no_mouse = false;
    else if (u == "-VGA_C") o.help_filled = true;
    else if (u == "-VGA_B") o.help_filled = false;
  }
  return o;
}

FileNames file_names(std::string_view first_argument) {
  std::string base = upper(first_argument);
  // Folders may hold dots: only the last component's first dot ends the base.
  std::size_t slash = base.find_last_of("/\\:");
  std::size_t from = slash == std::string::npos ? 0 : slash + 1;
  // Searching after the last separator turns C:\RUN.1\TEST.OLD into C:\RUN.1\TEST.GRA.
  std::size_t dot = base.find('.', from);
  if (dot != std::string::npos) base.erase(dot);
  return {base + ".GRA", base + ".NAM", base + ".RLT"};
}

uint32_t TraceData::time(std::size_t record) const { return u32(&block[record * record_size()]); }

// The caller keeps record below record_count() and signal within 0 .. signals - 1. With 3 signals
// a record takes 7 bytes, so state(2, 1) reads block[19].
uint8_t TraceData::state(std::size_t record, int signal) const {
  return block[record * record_size() + 4 + std::size_t(signal)];
}

std::optional<TraceData> load_trace_data(std::string_view bytes) {
  if (bytes.size() < 10) return std::nullopt;
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.data());
  TraceData t;
  t.end_time = u32(p);
  t.time_step = u32(p + 4);
  t.signals = uint16_t(p[8] | p[9] << 8);
  t.block.assign(p + 10, p + bytes.size());
  return t;
}

std::vector<std::string> load_trace_names(std::string_view text, int signals) {
  std::vector<std::string> names;
  names.reserve(std::size_t(std::max(signals, 0)));
  // With no lines in the file, every signal gets these 16 blanks.
  std::string last(name_width, ' ');
  std::vector<std::string_view> lines = lines_of(text);
  for (int k = 0; k < signals; ++k) {
    if (std::size_t(k) < lines.size()) {
      std::string name(lines[std::size_t(k)].substr(0, name_width));
      name.resize(name_width, ' ');  // the line end and the padding are blanks
      for (std::size_t i = 1; i < name.size(); ++i)
        name[i] = char(std::tolower(static_cast<unsigned char>(name[i])));
      last = name;
    }
    names.push_back(last);
  }
  return names;
}

std::vector<std::string> load_text_results(std::string_view text) {
  std::vector<std::string> out;
  for (std::string_view line : lines_of(text)) {
    if (out.size() == std::size_t(max_text_lines)) break;
    std::string kept(line.substr(0, text_line_width));
    // "abc" is kept as four characters; a line of 79 or more gets no blank, so no entry exceeds
    // 79.
    if (kept.size() < std::size_t(text_line_width)) kept += ' ';  // the line end
    out.push_back(std::move(kept));
  }
  return out;
}

}  // namespace logicview
