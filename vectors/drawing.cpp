#include "vectors/drawing.h"

#include <utility>

namespace vectors {

int row_of(const lin_tab_elt& s) {
  if (s.deleted()) return -1;
  for (int k = 0; k < rows; ++k)
    if (s.y1 == high_line(k) || s.y1 == low_line(k)) return k;
  return -1;
}

AddResult addline(Drawing& d, int x1, int y1, int x2, int y2) {
  if (x1 == x2 && y1 == y2) return AddResult::Dropped;
  // Repeats far to the right can leave the 16-bit range the file keeps: such a piece
  // could never be shown or saved, so it is not stored.
  for (int v : {x1, y1, x2, y2})
    if (v < INT16_MIN || v > INT16_MAX) return AddResult::Dropped;
  if (d.table.size() >= std::size_t(max_segments)) return AddResult::Full;
  if (x1 > x2 || (x1 == x2 && y1 > y2)) {
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  d.table.push_back({int16_t(x1), int16_t(y1), int16_t(x2), int16_t(y2)});
  d.modified = true;
  return AddResult::Stored;
}

bool add_string(Drawing& d, int y, std::string text) {
  if (d.labels.size() >= std::size_t(max_labels)) return false;
  d.labels.push_back({y, std::move(text)});
  d.modified = true;
  return true;
}

}  // namespace vectors
