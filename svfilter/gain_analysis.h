// The gain analysis behind the component table: the largest gain any output of any
// section reaches, relative to the filter input, at a set of test frequencies (the
// ends of the range, the design frequency, the section poles and their peaks), and the
// pass-band gain, the product of the sections' gains.
#pragma once

#include <vector>

#include "svfilter/design_record.h"

namespace svf {

struct GainAnalysisResult {
  int mainOutput = 1;           // 1 low-pass, 2 high-pass, 3 band-pass, 4 zero-forming
  std::vector<float> testFreq;  // from index 1
};

// Writes peakGain, passGain and, for the low-pass, high-pass and band-pass outputs,
// sectionGain of the slot in use.  The peaks come from each section's design Q (the
// exact-resistor value, which every section has), placed at its pole as built.
GainAnalysisResult GainAnalysis(DesignRecord& d);

}  // namespace svf
