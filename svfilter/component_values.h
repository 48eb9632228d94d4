// The components a section needs beyond the filter chip's own core: the resistor and
// capacitor of the real-pole section, and the zero-summing network of inverse-
// Chebyshev and notch sections with the section's circuit gain.  With standard 1%
// resistors the rounded values and the frequency they give go to slot 1.
#pragma once

#include <string>

#include "svfilter/design_record.h"

namespace svf {

void COMPCALC(const float& resistorMode, const float& pi, const std::string& filterType,
              const std::string& responseType, const float& sectionIdx, const SlotTable& sectionQ,
              SlotTable& rP, SectionList& cP, SlotTable& rZ1, SlotTable& rZ2, SlotTable& rZ3,
              SlotTable& sectionF0, SlotTable& sectionFz, SlotTable& sectionGain,
              SlotTable& lpGain, SlotTable& hpGain, SlotTable& bpGain);

// COMPCALC on the design record's own tables for section `sectionIdx`.
void COMPCALC(DesignRecord& d);

}  // namespace svf
