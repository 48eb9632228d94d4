/*
 * Writes the requirement rows through PrintLines, choosing labels and row layout from the response
 * and filter type. Bandpass and Notch designs take a bandwidth row and push the order onto the
 * next one, while other responses show the order at once and share a row between ripple or
 * attenuation and tolerance. Each row is built left to right with put and tab, and closed with
 * end.
 */
#include "svfdesign/requirement_lines.h"

#include "platform/pc/basic_number.h"
#include "svfilter/eng_numbers.h"

namespace svfdesign {

std::string Num(float x) { return pc::basic::str(x) + " "; }

std::string Tolerance(const svf::DesignRecord& d) { return d.resistorMode == 0 ? " exact" : " nearest 1%"; }

void RequirementLines(PrintLines& p, const svf::DesignRecord& d, const std::string& fc_text) {
  const bool band = d.responseType == "Bandpass" || d.responseType == "Notch";
  std::string label;
  // Response is tested before filter type, so a Butterworth Bandpass gets the fcenter label, not
  // f-3dB.
  if (d.responseType == "Bandpass") label = "fcenter    :";
  else if (d.responseType == "Notch") label = "fnotch     :";
  else if (d.filterType == "Butterworth" || d.filterType == "Bessel") label = "f-3dB      :";
  else if (d.filterType == "InvChebyschev") label = "fstopbnd   :";
  else label = "fcutoff    :";
  p.put("Response: " + d.responseType);
  p.tab(30);
  p.put("Topology: " + d.topologyName);
  p.tab(57);
  p.put(label + fc_text);
  p.end();
  p.put("Type    : " + d.filterType);
  p.tab(57);
  p.put(band ? "Bandwidth  :" + svf::EngText(d.bandwidth, 4, "") + "Hz" : "Order n    :" + Num(d.order));
  p.end();
  if (band) {
    p.put("Order n :" + Num(d.order));
    p.tab(57);
    p.put("R tolerance:" + Tolerance(d));
    p.end();
    if (d.filterType == "Chebyschev") {
      p.put("Ripple  :" + Num(d.rippleDb) + " dB");
      p.end();
    }
  } else {
    // Other filter types put nothing here, leaving the left column blank; the tolerance still
    // lands at column 57.
    if (d.filterType == "Chebyschev") p.put("Ripple  :" + Num(d.rippleDb) + " dB");
    else if (d.filterType == "InvChebyschev") p.put("Av Min  :" + Num(-d.aminDb) + " dB");
    p.tab(57);
    p.put("Resistors  :" + Tolerance(d));
    p.end();
  }
}

}  // namespace svfdesign
