// The analyser's netlist (.CRC) reader: the line parser shared by both passes, the
// first pass `Input::Dim_Mat` that counts and rejects, and the symbol table `Crc_Tab`.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace symbolic {

// Longest element name the 10-character name fields hold; coupled inductors lose two
// more to the "Lp"/"Ls" prefix of their entries.
inline constexpr std::size_t kNameLimit = 9;
inline constexpr std::size_t kMutualNameLimit = 7;
// Symbol codes are signed bytes from 2 up, so the table holds at most 126 entries.
inline constexpr int kTableLimit = 126;
// Node numbers are signed 16-bit.
inline constexpr int kNodeLimit = 32767;

// The counts of the first pass.  (Held in 32 bits so that no count of a hostile file
// can wrap; every count is checked before it sizes anything.)
struct CrcInf {
  int32_t Dim = 0;
  int32_t Nnodi = 0;
  int32_t ncom = 0;
  int32_t NgV = 0;
  int32_t ncl = 0;
};

struct NODI {
  int16_t npiu = 0;
  int16_t nmeno = 0;
};

// One symbol-table entry; an entry with an empty name is empty.
struct Crc_Tab {
  std::string ndev;
  int16_t sym_app = 0;
  NODI nd;
  double val = 0;
  int16_t pot = 0;
  bool empty() const { return ndev.empty(); }
};

// One element line, split: the name, its first two nodes as integers and every further
// number.  For the kinds with four nodes x[0] and x[1] are the controlling nodes.
struct ElementLine {
  std::string name;
  char letter = 0;  // upper-cased first character of the name
  int a = 0, b = 0;
  std::vector<double> x;
  int node(std::size_t i) const { return i == 0 ? a : i == 1 ? b : static_cast<int>(x[i - 2]); }
};

// How many numbers after the first two nodes each element letter needs (controlling
// nodes, values and flag), and whether it has four nodes.  -1 for a letter the
// analyser does not know.
int numbers_needed(char letter);
bool has_four_nodes(char letter);

// The line without its trailing blanks, and its blank-separated tokens.
std::string trim_trailing(const std::string& line);
std::vector<std::string> tokens_of(const std::string& line);

// True when the first 4 characters of `line` equal `directive` in any letter case.
bool starts_with_directive(const std::string& line, const char* directive);

// Splits an element line (trailing blanks removed, first token an element name) and
// checks it: a known letter ("Not valid symbol in input file"), a name that fits its
// field, node numbers from 0 to 32767 and every value and flag present and finite.
// Raises the fatal error with the line as detail.
ElementLine parse_element_line(const std::string& trimmed);

// The text lines of a netlist, or the fatal "Input file cannot be open".
std::vector<std::string> read_netlist(const std::filesystem::path& path);

class Input {
 public:
  CrcInf Inf;

  // The first pass over the netlist: fills the counts, or raises the fatal error.
  void Dim_Mat(const std::filesystem::path& path);
  void Dim_Mat_lines(const std::vector<std::string>& lines, const std::string& path_text);

  static int Max(int a, int b, int c, int d, int e, int f);
};

}  // namespace symbolic
