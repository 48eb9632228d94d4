/*
 * Gives the gain and phase of one filter section at a frequency, its natural frequency and Q, and
 * how far these move when one part changes by 1%. Everything rests on the coefficients b and a
 * after scaling to the cutoff: for a = 0, b is the real pole in rad/s, otherwise b is the squared
 * natural frequency and a is that frequency divided by Q.
 */
#include "lowpass/section_response.h"

#include <cmath>

#include "lowpass/checked_arithmetic.h"

namespace lowpass {

namespace {
constexpr double kPi = 3.141593;
constexpr double kTwoPi = 6.283186;
}  // namespace

SectionResponse sectionResponse(float b, float a, float f, ErrorHandler& errors) {
  Statement st(errors);
  float magnitude = 0, phase = 0;
  if (a == 0) {
    float e = 0;
    st.store(e, st.div(kTwoPi * f, b));
    st.store(magnitude, 1 / std::sqrt(1 + double(e) * e));
    st.store(phase, -std::atan(e));
  } else {
    float x = 0;
    st.store(x, st.div(kTwoPi * f, st.sqrt(b)));
    // Keeps the magnitude near 1e-18, or -360 dB, at worst; far beyond that it would round to 0 in
    // single precision and have no logarithm.
    if (x > 1e9f) x = 1e9f;
    const double x2 = double(x) * x;
    st.store(magnitude, st.div(1.0, st.sqrt((1 - x2) * (1 - x2) + st.div(x2 * a * a, b))));
    if (x != 1) {
      st.store(phase, -std::atan(st.div(double(x) * a, st.sqrt(b) * (1 - x2))));
      // Past the natural frequency the arctangent changes sign. With b = 1, a = 1.414 and x = 2 it
      // gives +0.756 rad, and taking off pi yields -2.386 rad, about -137 degrees.
      if (x > 1) st.store(phase, phase - kPi);
    } else {
      // At x = 1 the quotient above would divide by zero; the phase there is exactly -90 degrees.
      st.store(phase, -kPi / 2);
    }
  }
  SectionResponse r;
  st.store(r.gainDb, 20 * st.log10(magnitude));
  st.store(r.phaseDeg, phase * 180 / kPi);
  return r;
}

float naturalFrequency(float b, float a) {
  if (a == 0) return static_cast<float>(b / kTwoPi);
  return static_cast<float>(std::sqrt(std::fabs(b)) / kTwoPi);
}

float qualityFactor(float b, float a) {
  if (a == 0) return 0;
  return static_cast<float>(std::sqrt(std::fabs(b)) / a);
}

std::array<SensitivityPair, 6> sectionSensitivities(CircuitTopology circuit,
                                                    const SectionComponents& parts, float C1,
                                                    float C2, float b, float a,
                                                    ErrorHandler& errors) {
  std::array<SensitivityPair, 6> pairs{};
  for (int slot = 0; slot < 6; ++slot) {
    // Refilled for each slot, so only one part is off its value at a time.
    float v[6] = {parts.R1, parts.R2, parts.R3, parts.R4, C1, C2};
    // The MFB section has no R4: its pair comes from unchanged values and reads 0.
    if (!(circuit == CircuitTopology::MFB && slot == 3)) v[slot] = v[slot] * 1.01f;
    SectionAnalysis changed = circuit == CircuitTopology::MFB
                                  ? analyzeMfbSection(v[0], v[1], v[2], v[3], v[4], v[5], errors)
                                  : analyzeSallenKeySection(v[0], v[1], v[2], v[3], v[4], v[5], errors);
    Statement st(errors);
    SensitivityPair& p = pairs[slot];
    if (changed.a != 0) {
      const double root = st.sqrt(b), rootChanged = st.sqrt(changed.b);
      // The part moved by 1%, so the percentage change is the sensitivity itself: b falling from 1
      // to 0.9901 gives about -0.5.
      st.store(p.fn, st.div(rootChanged - root, root) * 100);
      const double Q = st.div(root, a), Qchanged = st.div(rootChanged, changed.a);
      st.store(p.q, st.div(Qchanged - Q, Q) * 100);
      p.hasQ = true;
    } else {
      // A real pole's frequency is proportional to b itself, so no root is taken.
      st.store(p.fn, st.div(double(changed.b) - b, b) * 100);
    }
  }
  return pairs;
}

}  // namespace lowpass
