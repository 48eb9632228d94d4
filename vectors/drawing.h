// The test-vector drawing held in memory: the line segments of the drawn waveforms in
// screen pixels at 1 ns a pixel (x = 81 is time 0), and the node labels.  Plain C++; the
// editor's screens (editor.h) draw it, the file (tst_file.h) keeps it, and the generator
// (generator.h) turns it into the simulator's input.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vectors {

// One stored segment.  x1 <= x2, and for a vertical one the upper point first; a deleted
// segment keeps its place with all four values 0.
struct lin_tab_elt {
  int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool deleted() const { return x1 == 0 && y1 == 0 && x2 == 0 && y2 == 0; }
  bool vertical() const { return x1 == x2; }
  bool operator==(const lin_tab_elt&) const = default;
};

struct Label {
  int y = 0;  // 27 k + 66 for row k
  std::string text;
};

inline constexpr int max_segments = 2500;
inline constexpr int max_labels = 100;  // the label store's size
inline constexpr int rows = 15;
inline constexpr int time_zero_x = 81;

// Row geometry (k = 0 .. 14, top to bottom).
constexpr int high_line(int k) { return 27 * k + 64; }
constexpr int low_line(int k) { return 27 * k + 79; }
constexpr int label_y(int k) { return 27 * k + 66; }
// The row a segment belongs to (its y1 on the row's high or low line), or -1.
int row_of(const lin_tab_elt& s);

struct Drawing {
  std::vector<lin_tab_elt> table;
  std::vector<Label> labels;  // in the order entered
  bool modified = false;
  std::string str1 = "NONAME";  // the base file name as typed

  bool empty() const { return table.empty() && labels.empty(); }
};

enum class AddResult { Stored, Dropped, Full };
// Stores a segment: equal points are dropped; a full store refuses it; otherwise the
// points are put in order, the record appended and the drawing marked modified.
AddResult addline(Drawing& d, int x1, int y1, int x2, int y2);
// Appends a label; false when the store is full.
bool add_string(Drawing& d, int y, std::string text);

}  // namespace vectors
