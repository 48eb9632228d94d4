// The prototype sections of each filter type, normalised to 1 rad/s, and their
// scaling to the cutoff frequency.
#pragma once

#include "lowpass/error_handler.h"
#include "lowpass/filter_type.h"

namespace lowpass {

// Clears the tables, then fills b(1..count), a(1..count) for n poles of type r.  A
// fixed-Q type always gives one section, whatever n.  n above kMaxPoles is refused
// with pc::basic::subscript_out_of_range and leaves the tables empty.
void computePrototypePoles(int n, FilterType r, SectionCoefficients& s, ErrorHandler& errors);

// Scales the sections in place to the cutoff fc (Hz): w0 = 2 pi fc; b of a
// second-order section by w0^2, b of a real pole by w0, every a by w0.
void scaleToCutoff(float fc, SectionCoefficients& s, ErrorHandler& errors);

// The Bessel sections (a, b) of order n (1..10), -3 dB at 1 rad/s; a = 0 is the real pole.
struct BesselPair {
  float a;
  float b;
};
const BesselPair* besselRow(int n);  // n div 2 + n mod 2 pairs, or nullptr outside 1..10

}  // namespace lowpass
