#include "svfdesign/data_file.h"

#include "svfdesign/print_lines.h"

#include <algorithm>

#include "platform/pc/basic_number.h"
#include "svfilter/eng_numbers.h"

namespace svfdesign {

namespace {

// A number printed alone: its STR$ text and a blank.
std::string Num(float x) { return pc::basic::str(x) + " "; }

std::string Tolerance(const svf::DesignRecord& d) { return d.resistorMode == 0 ? " exact" : " nearest 1%"; }

}  // namespace

std::string DataFileText(const svf::DesignRecord& d) {
  PrintLines f;
  const bool band = d.responseType == "Bandpass" || d.responseType == "Notch";
  f.end();
  f.tab(30);
  f.put("VX318 Filter Response");
  f.end();
  std::string label;
  if (d.responseType == "Bandpass") label = "fcenter    :";
  else if (d.responseType == "Notch") label = "fnotch     :";
  else if (d.filterType == "Butterworth" || d.filterType == "Bessel") label = "f-3dB      :";
  else if (d.filterType == "InvChebyschev") label = "fstopbnd   :";
  else label = "fcutoff    :";
  f.put("Response: " + d.responseType);
  f.tab(30);
  f.put("Topology: " + d.topologyName);
  f.tab(57);
  f.put(label + Num(d.fc) + " Hz");
  f.end();
  f.put("Type    : " + d.filterType);
  f.tab(57);
  if (band) f.put("Bandwidth  :" + svf::EngText(d.bandwidth, 4, "") + "Hz");
  else f.put("Order n    :" + Num(d.order));
  f.end();
  if (band) {
    f.put("Order n :" + Num(d.order));
    f.tab(57);
    f.put("R tolerance:" + Tolerance(d));
    f.end();
    if (d.filterType == "Chebyschev") {
      f.put("Ripple  :" + Num(d.rippleDb) + " dB");
      f.end();
    }
  } else {
    if (d.filterType == "Chebyschev") f.put("Ripple  :" + Num(d.rippleDb) + " dB");
    else if (d.filterType == "InvChebyschev") f.put("Av Min  :" + Num(-d.aminDb) + " dB");
    f.tab(57);
    f.put("Resistors  :" + Tolerance(d));
    f.end();
  }
  f.end();
  f.put("Freq");
  f.tab(20);
  f.put("Magn (dB)");
  f.tab(40);
  f.put("Phase");
  f.end();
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
