// The response plots of F2: the EGA/VGA graph (640 x 350, 16 colours) with its cursor
// and read-out, one stored design to overlay and a zero-dB line, and the plainer CGA
// graph (320 x 200, 4 colours).
#pragma once

#include <string>
#include <vector>

#include "platform/pc/machine.h"
#include "svfilter/design_record.h"

namespace svfdesign {

// An axis label as the plots print it ("##.#k", "####", "#.##", ...); `cga` writes the
// thousands as "K".
std::string AxisLabel(float v, bool cga);

// The axis range of the gain (-200 .. 200 by 20) or the phase (-1800 .. 900 by 90):
// bottom, top and the value of one of `divisions`.
struct AxisRange {
  float bottom = 0, top = 0, perDivision = 0;
};
AxisRange FindRange(float minimum, float maximum, float lo, float hi, float step, int divisions);

// The first decade e (-1 .. 4) with fc <= 10^e: the axis runs over e - 2 .. e + 2.
int PlotDecade(float fc);

// What EGAPLOT keeps between calls while the program runs.
struct PlotMemory {
  int decade = 0;
  std::string responseType, filterType;
  float order = 0, rippleDb = 0, aminDb = 0, fc = 0;
  std::vector<float> freq, gain, phase;  // points 1 .. 201 (index 0 unused)
  bool overlay = false;
};

// EGAPLOT: false when the adapter has no 640 x 350 mode (nothing drawn then).
bool EgaPlot(pc::Machine& m, svf::DesignRecord& d, PlotMemory& memory);
// CGAPLOT: false when the adapter has no 320 x 200 mode.
bool CgaPlot(pc::Machine& m, svf::DesignRecord& d);

}  // namespace svfdesign
