// The test-vector drawing file (.TST): plotter-language text that keeps every segment
// (LT;PU;PA x1,y1;PD;PA x2,y2;) and every node label (PU;PA4,y;LB text ETX;) in screen
// pixels, under a fixed header, with CR LF line ends.
#pragma once

#include <string>
#include <string_view>

#include "vectors/drawing.h"

namespace vectors {

// The header line's bytes (without the line end).
extern const std::string tst_header;
// The longest label the reader keeps (the editor types at most this many).
inline constexpr std::size_t max_name_length = 9;

// The whole file for a drawing.  Deleted segments (x1 or y1 not above 0) are left out.
std::string save_tst(const Drawing& d);

// Reading, in two steps so the editor can show its messages at the right moments:
// the header check, then the records into an emptied drawing.
bool tst_header_ok(std::string_view file);
struct LoadResult {
  int segments = 0;       // stored
  int refused = 0;        // segment lines the full store refused
  int labels = 0;
  bool empty() const { return segments == 0 && labels == 0 && refused == 0; }
};
// Reads segment lines, then label lines, until the first line of neither form; the
// caller has checked the header and emptied `d`.  Labels are cut to max_name_length;
// label lines beyond the label store are passed over.
LoadResult load_tst(std::string_view file, Drawing& d);

}  // namespace vectors
