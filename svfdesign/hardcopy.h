// The printed version of the component table: the requirements, the table of every
// section, an ASCII block diagram, the build notes and the gain figures, ending with a
// form feed.  Read-only over the design (after the gain analysis).
#pragma once

#include <string>

#include "svfilter/design_record.h"

namespace svfdesign {

std::string HardcopyText(const svf::DesignRecord& d);

}  // namespace svfdesign
