// Component values of one section: synthesis of a multiple-feedback (MFB, inverting)
// or Sallen-Key (non-inverting) section from its coefficients, and analysis of the
// finished components back into gain and coefficients.
//
// MFB second-order section: R1 from the input to node X, C2 from X to ground, R2 from
// X to the output, R3 from X to the inverting input, C1 from the inverting input to the
// output; the non-inverting input is grounded.  Its real pole is R1 in series and C1
// to ground.
// Sallen-Key second-order section: R1 from the input to node X, R2 from X to the
// non-inverting input, C1 from that input to ground, C2 from X to the output; the gain
// 1 + R4/R3 is set by R3 from the inverting input to ground and R4 from the output to
// the inverting input (a follower when both are 0).  Its real pole is R1 in series and
// C1 to ground at the non-inverting input.
#pragma once

#include "lowpass/error_handler.h"
#include "lowpass/filter_type.h"

namespace lowpass {

// The capacitors of every section, in farads.  0: to be chosen by the synthesis;
// negative: entered by the user (stored negated).  C1max and C2min are kept for the
// capacitor menu's help.
struct SectionCapacitors {
  SectionArray C1{};
  SectionArray C2{};
  SectionArray C1max{};
  SectionArray C2min{};
  void clear() {
    C1.fill(0);
    C2.fill(0);
    C1max.fill(0);
    C2min.fill(0);
  }
};

// The resistors of the section being shown, in ohms (0: no such part), and the
// section's gain from its components.
struct SectionComponents {
  float R1 = 0;
  float R2 = 0;
  float R3 = 0;
  float R4 = 0;
  float gain = 0;
};

// What a synthesis did besides its values: how often it sounded the bell (an entered
// capacitor that cannot work with the other, a Sallen-Key gain below 1).
struct SynthesisNotes {
  int bells = 0;
};

// Both fill out.R1..R4 and C1(i), C2(i), C1max(i), C2min(i) of section i from b(i),
// a(i).  The Sallen-Key synthesis sets a gain below 1 to 1 (with the bell).
SynthesisNotes synthesizeMfbSection(int i, float Rs, float G, ResistorMode mode,
                                    const SectionCoefficients& k, SectionCapacitors& caps,
                                    SectionComponents& out, ErrorHandler& errors);
SynthesisNotes synthesizeSallenKeySection(int i, float Rs, float& G, ResistorMode mode,
                                          const SectionCoefficients& k, SectionCapacitors& caps,
                                          SectionComponents& out, ErrorHandler& errors);

// The gain and the coefficients that finished components give (0 where a statement
// failed).
struct SectionAnalysis {
  float gain = 0;
  float b = 0;
  float a = 0;
};
SectionAnalysis analyzeMfbSection(float R1, float R2, float R3, float R4, float C1, float C2,
                                  ErrorHandler& errors);
SectionAnalysis analyzeSallenKeySection(float R1, float R2, float R3, float R4, float C1,
                                        float C2, ErrorHandler& errors);

// Synthesises section i with the circuit's routine, analyses it back, stores the
// gain in out.gain and replaces b(i), a(i) by what the finished parts give.  When the
// analysis reports an error the section keeps the coefficients it was designed for.
SynthesisNotes synthesizeAndAnalyzeSection(CircuitTopology circuit, int i, float Rs, float& G,
                                           ResistorMode mode, SectionCoefficients& k,
                                           SectionCapacitors& caps, SectionComponents& out,
                                           ErrorHandler& errors);

}  // namespace lowpass
