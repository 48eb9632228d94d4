// What the data file and the printout both open with: the design's requirements
// (response, topology, the characteristic frequency, type, bandwidth or order, ripple or
// stop-band attenuation, resistor tolerance), in BASIC's TAB columns.
#pragma once

#include <string>

#include "svfdesign/print_lines.h"
#include "svfilter/design_record.h"

namespace svfdesign {

// A number printed alone: its STR$ text and a blank.
std::string Num(float x);
std::string Tolerance(const svf::DesignRecord& d);
// The lines, with the characteristic frequency written as `fc_text` (each output has
// its own number form for it).
void RequirementLines(PrintLines& p, const svf::DesignRecord& d, const std::string& fc_text);

}  // namespace svfdesign
