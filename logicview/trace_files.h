// The three result files of one logic-simulation run as the viewer reads them: the
// binary trace (.GRA), the signal names (.NAM) and the text results (.RLT), with the
// command line that names them.  Plain C++: the program hands in the files' bytes, so
// every reader is tested (and fuzzed) without a screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace logicview {

// What the command line asks for.
struct Options {
  int printer_mode = 0;     // 0 no dump; 1 ESC * 0, 2 ESC * 1, 3 ESC K, 4 ESC L
  bool no_mouse = true;     // -MOUSE clears it
  bool help_filled = true;  // -VGA_B clears it
};

// Every argument (the first too) is looked at as an option when it begins with "-";
// letter case does not matter, unknown options are ignored.
Options parse_command_line(const std::vector<std::string>& args);

// The three file names of a base name: upper-cased, cut before its first "." in the
// last path component, and ".GRA", ".NAM", ".RLT" appended.
struct FileNames {
  std::string trace, names, text;
};
FileNames file_names(std::string_view first_argument);

// The trace: a 10-byte header (end time, time step, signal count) and records of a time
// and one state byte per signal, to the end of the file.
struct TraceData {
  uint32_t end_time = 0;   // nS
  uint32_t time_step = 0;  // nS
  uint16_t signals = 0;
  std::vector<uint8_t> block;  // the file after its header

  std::size_t record_size() const { return std::size_t(signals) + 4; }
  // Whole records only: a piece of a record at the end of the file is not one.
  std::size_t record_count() const { return block.size() / record_size(); }
  uint32_t time(std::size_t record) const;
  uint8_t state(std::size_t record, int signal) const;
};

// The trace from the file's bytes; nothing for a file too short for its header (an empty
// file included).
std::optional<TraceData> load_trace_data(std::string_view bytes);

// Signal names: line k names signal k, kept as its first 16 characters padded with
// blanks, the first character as it is and the others in lower case.  A file with fewer
// lines than signals leaves the rest with the last name read.
inline constexpr int name_width = 16;
std::vector<std::string> load_trace_names(std::string_view text, int signals);

// Text results: at most `max_text_lines` lines, each its first 79 characters with the
// line end as a blank.
inline constexpr int max_text_lines = 499;
inline constexpr int text_line_width = 79;
std::vector<std::string> load_text_results(std::string_view text);

}  // namespace logicview
