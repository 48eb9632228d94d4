// The response data file: the design's requirements and its swept response as text,
// one record a line with CR LF, columns set by BASIC's TAB.
#pragma once

#include <string>

#include "svfilter/design_record.h"

namespace svfdesign {

inline constexpr const char* kDataFileName = "FilterVX.dat";

// The file's bytes for the design and points 1 .. sweepPoints of its response arrays.
std::string DataFileText(const svf::DesignRecord& d);

}  // namespace svfdesign
