// The recalculation cycle: the design rules before a design, the design itself, the
// recovery from a design that fails (back to the last good design, or to the
// defaults when that one was just put back) and the checks after a good design.
#pragma once

#include "svfilter/design_record.h"

namespace svf {

void CheckRules(DesignRecord& d, DesignScreen& screen);
void PostChecks(DesignRecord& d, DesignScreen& screen);
void Recalculate(DesignRecord& d, DesignScreen& screen);

}  // namespace svf
