// The response of one section, its derived figures, and the sensitivities of its
// natural frequency and Q to each of its components.
#pragma once

#include <array>

#include "lowpass/error_handler.h"
#include "lowpass/filter_type.h"
#include "lowpass/section_synthesis.h"

namespace lowpass {

// Gain (dB) and phase (degrees) of a section at f Hz, normalised to 1 at DC; the
// section gains are not part of it.
struct SectionResponse {
  float gainDb = 0;
  float phaseDeg = 0;
};
SectionResponse sectionResponse(float b, float a, float f, ErrorHandler& errors);

// fn = sqrt(b)/(2 pi) for a second-order section, b/(2 pi) for a real pole (a = 0).
float naturalFrequency(float b, float a);
// Q = sqrt(b)/a; a real pole has none (0 here).
float qualityFactor(float b, float a);

// One component's pair, for 1% more of that component alone: the percent change of
// fn (of the pole frequency for a real pole) and of Q.  The Q figure is the percent
// by which Q rises, as the Display help describes it; a real pole has no Q figure.
struct SensitivityPair {
  float fn = 0;
  float q = 0;
  bool hasQ = false;
};
// The pairs for R1, R2, R3, R4, C1 and C2 in this order, against the section's
// analysed b and a.
std::array<SensitivityPair, 6> sectionSensitivities(CircuitTopology circuit,
                                                    const SectionComponents& parts, float C1,
                                                    float C2, float b, float a,
                                                    ErrorHandler& errors);

}  // namespace lowpass
