/*
 * Works out the resistors and capacitors of one filter section, then computes back the gain, b and
 * a that those parts give. The capacitors are settled first, because the resistor equations have
 * real roots only for a suitable ratio of C1 to C2; the resistors then follow from them. The
 * capacitors live in the caller's arrays and carry over from call to call.
 * synthesizeAndAnalyzeSection runs the two stages in order and overwrites b and a only when the
 * analysis met no error.
 */
#include "lowpass/section_synthesis.h"

#include <cmath>

#include "lowpass/checked_arithmetic.h"
#include "lowpass/component_rounding.h"

namespace lowpass {

namespace {

void roundInMode(float& r, ResistorMode mode, ErrorHandler& errors) {
  if (mode == ResistorMode::Standard1Percent) roundToStandard1Percent(r, errors);
}

// A capacitor factor x c rounded to the series in the given mode, into target.
// The statement that computed value ends here.
void chooseCapacitor(Statement& st, double value, float& target, int mode, ErrorHandler& errors) {
  // The narrowing to float is checked too, so a failed or overflowing value leaves target as it
  // was.
  float v = 0;
  if (st.store(v, value)) roundCapacitor(v, target, mode, errors);
}

// Counts the errors an analysis reports while passing them on.
class CountingHandler : public ErrorHandler {
 public:
  explicit CountingHandler(ErrorHandler& next) : next_(next) {}
  void reportError(int code) override {
    ++count;
    next_.reportError(code);
  }
  int count = 0;

 private:
  ErrorHandler& next_;
};

}  // namespace

SynthesisNotes synthesizeMfbSection(int i, float Rs, float G, ResistorMode mode,
                                    const SectionCoefficients& k, SectionCapacitors& caps,
                                    SectionComponents& out, ErrorHandler& errors) {
  SynthesisNotes notes;
  const double b = k.b[i], a = k.a[i];
  float& C1 = caps.C1[i];
  float& C2 = caps.C2[i];
  float& C1max = caps.C1max[i];
  float& C2min = caps.C2min[i];
  Statement st(errors);
  // C2min is where the square root for R2 reaches zero: a^2 C2 = 4 (1 + G) b C1. With G = 1 and
  // a^2/b = 2 it is 4 C1, and C1max is C2/4.
  auto computeC2min = [&] { st.store(C2min, st.div(4 * (1 + double(G)) * b * C1, a * a)); };
  auto computeC1max = [&] { st.store(C1max, st.div(a * a * C2, 4 * (1 + double(G)) * b)); };

  out = SectionComponents{};
  if (a > 0) {
    st.store(out.R2, st.sqrt(G) * Rs);
    st.store(out.R3, Rs);
    if (C1 == 0 && C2 == 0) {
      // The C1 that R2 = sqrt(G) Rs and R3 = Rs would need, from a/(b C1) = R2 + (1 + G) R3; both
      // resistors are recomputed below. A 1 kHz Butterworth pair with G = 1 and Rs = 10 k asks for
      // 7.5 nF.
      chooseCapacitor(st, st.div(a, b * out.R2 + b * out.R3 + G * b * out.R3), C1, 0, errors);
      computeC2min();
      chooseCapacitor(st, 1.2 * C2min, C2, 1, errors);
      computeC1max();
    }
    // An entered C1 is kept, and C2 gives way if it is too small. The sign comes off first because
    // C2min is computed from C1.
    if (C1 < 0) {
      C1 = std::fabs(C1);
      computeC2min();
      if (C2 < C2min) {
        ++notes.bells;
        C2 = 0;
      }
      if (C2 == 0) chooseCapacitor(st, 1.2 * C2min, C2, 1, errors);
      computeC1max();
    }
    if (C2 < 0) {
      C2 = std::fabs(C2);
      computeC1max();
      if (C1 > C1max) {
        ++notes.bells;
        C1 = 0;
      }
      // Dividing by 1.2 and rounding down both keep C1 under C1max, so the root below stays real.
      if (C1 == 0) chooseCapacitor(st, C1max / 1.2, C1, -1, errors);
      computeC2min();
    }
    const double bC1 = b * C1;
    // The smaller root of R2^2 - a/(b C1) R2 + (1 + G)/(b C1 C2) = 0, which combines the resistor
    // sum used for C1 with R2 R3 = 1/(b C1 C2).
    st.store(out.R2, (st.div(a, bC1) - st.sqrt(st.div(a * a, bC1 * bC1) - st.div(4 * (1 + double(G)), bC1 * C2))) / 2);
    roundInMode(out.R2, mode, errors);
    // R3 is taken from the already rounded R2, so the product R2 R3, and with it b, makes up for
    // the rounding of R2.
    st.store(out.R3, st.div(1.0, double(C2) * C1 * out.R2 * b));
    roundInMode(out.R3, mode, errors);
    st.store(out.R1, st.div(out.R2, G));
    roundInMode(out.R1, mode, errors);
    out.R4 = 0;
  } else {
    C1 = std::fabs(C1);
    if (C1 == 0) chooseCapacitor(st, st.div(1.0, b * Rs), C1, 0, errors);
    st.store(out.R1, st.div(1.0, b * C1));
    roundInMode(out.R1, mode, errors);
    out.R2 = out.R3 = out.R4 = 0;
    C2 = 0;
  }
  return notes;
}

SynthesisNotes synthesizeSallenKeySection(int i, float Rs, float& G, ResistorMode mode,
                                          const SectionCoefficients& k, SectionCapacitors& caps,
                                          SectionComponents& out, ErrorHandler& errors) {
  SynthesisNotes notes;
  const double b = k.b[i], a = k.a[i];
  float& C1 = caps.C1[i];
  float& C2 = caps.C2[i];
  float& C1max = caps.C1max[i];
  float& C2min = caps.C2min[i];
  Statement st(errors);
  // Both limits mark a zero under the root for R1. With G = 1 and a^2/b = 2, C2min is 2 C1.
  auto computeC2min = [&] { st.store(C2min, st.div(C1, st.div(a * a, 4 * b) + G - 1)); };
  auto computeC1max = [&] { st.store(C1max, C2 * (double(G) - 1) + st.div(a * a * C2, 4 * b)); };

  out = SectionComponents{};
  if (G < 1) {
    ++notes.bells;
    G = 1;
  }
  if (G > 1) {
    st.store(out.R3, Rs);
    roundInMode(out.R3, mode, errors);
    // R4 follows the rounded R3, so rounding R3 alone does not shift the gain.
    st.store(out.R4, (double(G) - 1) * out.R3);
    roundInMode(out.R4, mode, errors);
  } else {
    out.R3 = out.R4 = 0;
  }

  if (a > 0) {
    if (C1 == 0 && C2 == 0) {
      // The C1 that R1 = R2 = Rs would need; for G = 1 it reduces to a/(2 b Rs).
      chooseCapacitor(st, st.div(a + st.sqrt(a * a + 8 * b * (double(G) - 1)), 4 * b * Rs), C1, 0, errors);
      computeC2min();
      chooseCapacitor(st, 2.0 * C2min, C2, 1, errors);
      computeC1max();
    }
    if (C1 < 0) {
      C1 = std::fabs(C1);
      computeC2min();
      if (C2 < C2min) {
        ++notes.bells;
        C2 = 0;
      }
      if (C2 == 0) chooseCapacitor(st, 2.0 * C2min, C2, 1, errors);
      computeC1max();
    }
    if (C2 < 0) {
      C2 = std::fabs(C2);
      computeC1max();
      if (C1 > C1max) {
        ++notes.bells;
        C1 = 0;
      }
      if (C1 == 0) chooseCapacitor(st, C1max / 2.0, C1, -1, errors);
      computeC2min();
    }
    const double aC2 = a * C2;
    // 1/R1 is the larger root of x^2 - a C2 x + b C2 (C1 + (1 - G) C2) = 0, which is positive even
    // when a high G makes the last term negative.
    st.store(out.R1, st.div(2.0, aC2 + st.sqrt(aC2 * aC2 - 4 * b * C2 * (C1 + (1 - double(G)) * C2))));
    roundInMode(out.R1, mode, errors);
    st.store(out.R2, st.div(1.0, double(out.R1) * C1 * C2 * b));
    roundInMode(out.R2, mode, errors);
  } else {
    C1 = std::fabs(C1);
    if (C1 == 0) chooseCapacitor(st, st.div(1.0, b * Rs), C1, 0, errors);
    st.store(out.R1, st.div(1.0, b * C1));
    roundInMode(out.R1, mode, errors);
    out.R2 = 0;
    C2 = 0;
  }
  return notes;
}

SectionAnalysis analyzeMfbSection(float R1, float R2, float R3, float R4, float C1, float C2,
                                  ErrorHandler& errors) {
  SectionAnalysis r;
  Statement st(errors);
  st.store(r.gain, st.div(R2, R1));
  if (R3 != 0) {
    float w = 0;
    st.store(w, st.div(1.0, st.sqrt(double(R2) * R3 * C1 * C2)));
    st.store(r.b, double(w) * w);
    st.store(r.a, w * st.sqrt(st.div(C1, C2)) *
                      (st.sqrt(st.div(R3, R2)) + st.div(st.sqrt(double(R2) * R3), R1) +
                       st.sqrt(st.div(R2, R3))));
  } else {
    st.store(r.b, st.div(1.0, double(R1) * C1));
    r.a = 0;
  }
  return r;
}

SectionAnalysis analyzeSallenKeySection(float R1, float R2, float R3, float R4, float C1,
                                        float C2, ErrorHandler& errors) {
  SectionAnalysis r;
  Statement st(errors);
  if (R3 > 0)
    st.store(r.gain, st.div(R4, R3) + 1);
  else
    r.gain = 1;
  if (R2 != 0) {
    float w = 0;
    st.store(w, st.div(1.0, st.sqrt(double(R1) * R2 * C1 * C2)));
    st.store(r.b, double(w) * w);
    // The gain found from R3 and R4 goes in, not the requested G, so rounded gain resistors show
    // up in a.
    st.store(r.a, w * ((1 - double(r.gain)) * st.sqrt(st.div(double(R1) * C2, double(R2) * C1)) +
                       st.sqrt(st.div(double(R2) * C1, double(R1) * C2)) +
                       st.sqrt(st.div(double(R1) * C1, double(R2) * C2))));
  } else {
    st.store(r.b, st.div(1.0, double(R1) * C1));
    r.a = 0;
  }
  return r;
}

SynthesisNotes synthesizeAndAnalyzeSection(CircuitTopology circuit, int i, float Rs, float& G,
                                           ResistorMode mode, SectionCoefficients& k,
                                           SectionCapacitors& caps, SectionComponents& out,
                                           ErrorHandler& errors) {
  SynthesisNotes notes;
  // Only the analysis reports through the counter, so the test below looks at its errors alone.
  CountingHandler counted(errors);
  SectionAnalysis r;
  if (circuit == CircuitTopology::MFB) {
    notes = synthesizeMfbSection(i, Rs, G, mode, k, caps, out, errors);
    r = analyzeMfbSection(out.R1, out.R2, out.R3, out.R4, caps.C1[i], caps.C2[i], counted);
  } else {
    notes = synthesizeSallenKeySection(i, Rs, G, mode, k, caps, out, errors);
    r = analyzeSallenKeySection(out.R1, out.R2, out.R3, out.R4, caps.C1[i], caps.C2[i], counted);
  }
  out.gain = r.gain;
  if (counted.count == 0) {
    k.b[i] = r.b;
    k.a[i] = r.a;
  }
  return notes;
}

}  // namespace lowpass
