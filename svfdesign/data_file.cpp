/*
 * Builds the frequency response report of a design as plain text: a requirements block, then a
 * tabbed table with one row per sweep point.
 */
#include "svfdesign/data_file.h"

#include "svfdesign/print_lines.h"
#include "svfdesign/requirement_lines.h"

#include <algorithm>

#include "platform/pc/basic_number.h"
#include "svfilter/eng_numbers.h"

namespace svfdesign {

namespace {

}  // namespace

std::string DataFileText(const svf::DesignRecord& d) {
  PrintLines f;
  f.end();
  f.tab(30);
  f.put("VX318 Filter Response");
  f.end();
  RequirementLines(f, d, Num(d.fc) + " Hz");
  f.end();
  f.put("Freq");
  f.tab(20);
  f.put("Magn (dB)");
  f.tab(40);
  f.put("Phase");
  f.end();
  // Held to 0..kMaxPoints; the arrays are read from index 1, and a count of 0 leaves only the
  // headings.
  const int points = std::clamp(int(d.sweepPoints), 0, svf::kMaxPoints);
  for (int i = 1; i <= points; ++i) {
    f.put(Num(d.freqArr[i]));
    f.tab(20);
    f.put(Num(d.gainArr[i]));
    f.tab(40);
    f.put(Num(d.phaseArr[i]));
    f.end();
  }
  return f.text();
}

}  // namespace svfdesign
