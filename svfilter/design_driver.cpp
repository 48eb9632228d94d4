/*
 * Turns the requested response into section values, then evaluates the filter and builds each
 * section's resistors and gains. RunDesign clears the tables, lets FETCHFQ fill the pole
 * frequencies and Q, and evaluates two frequencies with RestoreQ between them. SelectTopology
 * settles circuit and variant before QCompensate, which depends on both, and then calls one of the
 * four formula sets. In the shared record, slot 0 holds exact values and slot 1 those recalculated
 * from rounded resistors.
 */
#include "svfilter/design_driver.h"

#include <cmath>

#include "svfilter/eng_numbers.h"
#include "svfilter/pole_pairs.h"
#include "svfilter/response_engine.h"

namespace svf {

namespace {

bool IsOverride(const std::string& s, char c) {
  return s.size() == 1 && (s[0] == c || s[0] == c - 'A' + 'a');
}

void EvalAt(DesignRecord& d, float f) {
  d.respMode = "singlefrequency";
  d.evalFreq = f;
  EvalResponse(d);
}

}  // namespace

void RunDesign(DesignRecord& d) {
  DesignScreen none;
  RunDesign(d, none);
}

void RunDesign(DesignRecord& d, DesignScreen& screen) {
  if (d.responseType == "Bandpass" || d.responseType == "Notch") {
    // TRAN expands the prototype to the full order, so it starts at half. Order 6 gives prototype
    // order 3 in two sections, which become three; an order below 2 is raised to 2.
    d.protoOrder = std::floor(d.order / 2);
    if (d.protoOrder < 1) {
      d.protoOrder = 1;
      d.order = 2;
    }
  } else {
    d.protoOrder = d.order;
  }
  // An odd low-pass order has one more section than chips: order 5 gives chipCount 2 and pairCount
  // 3, the extra one being the real pole.
  d.chipCount = std::floor(d.order / 2);
  d.pairCount = std::floor((d.protoOrder + 1) / 2);
  d.respMode = "singlefrequency";
  if (d.helpShown == 1) screen.ShowNotice("ImgMsgCalculating");

  ClearDesign(d);
  SetParity(d);
  FETCHFQ(d.invChebF3db, d.chebF3db, d.unrealisable, d.rippleDb, d.aminDb, d.pi, d.designQ,
          d.parity, d.protoOrder, d.poleFreqNorm, d.sectionF0, d.sectionQ, d.pairCount, d.fc,
          d.responseType, d.filterType, d.order, d.designError, d.zeroFreqNorm, d.sectionFz,
          d.zeroQ, d.bpQ);
  if (d.unrealisable == 1 || d.designError == 1) return;

  float refFreq = 0;
  // The reference lies in the pass band: 0 Hz for low-pass, and for a notch the side of fc on
  // which respFreq lies.
  if (d.responseType == "Highpass")
    refFreq = 1e6f;
  else if (d.responseType == "Bandpass")
    refFreq = d.fc;
  else if (d.responseType == "Notch")
    refFreq = d.respFreq <= d.fc ? 0 : 1e6f;
  EvalAt(d, refFreq);
  const float reference = d.gainArr[1];
  // Evaluation can leave a compensated Q in slot 0. Compensating that again would lower it
  // further, so the second evaluation starts from the design Q.
  RestoreQ(d);

  // No RestoreQ after this one: the component table shows the compensated Q.
  EvalAt(d, d.respFreq);
  d.gainArr[1] -= reference;
}

void SelectTopology(DesignRecord& d) {
  const int k = Index(d.sectionIdx, 1, kTableSize - 1);
  const float f0 = d.sectionF0[0][k];
  const float Q = d.sectionQ[0][k];
  const bool invCheb = d.filterType == "InvChebyschev";
  const bool notch = d.responseType == "Notch";

  if (d.topologyMode == "Auto") {
    d.topologyName = "Noninverting";
    if ((d.responseType == "Lowpass" || d.responseType == "Highpass") && !invCheb)
      d.topologyName = "Inverting";
  } else {
    d.topologyName = d.topologyMode;
  }
  const bool inverting = d.topologyName == "Inverting";

  // Variant A of the noninverting circuit needs 2Q - 2 > 0 for a positive RQ.
  bool aPossible = true;
  if (!inverting) {
    d.bpGain[0][k] = 1;
    aPossible = 2 * Q - d.bpGain[0][k] - 1 > 0;
  }
  d.topologyAB = aPossible ? "A" : "B";

  // Fast or high-Q sections move to variant B: f0 = 2000 with Q = 60 gives 120000, above 100000.
  if (f0 >= 10000 || (f0 >= 1000 && f0 < 10000 && f0 * Q > 100000) ||
      (f0 >= 30 && f0 < 1000 && Q > 20) || (f0 > 10 && f0 < 30))
    d.topologyAB = "B";

  // An override of A keeps B where variant A has no positive RQ.
  if (IsOverride(d.topologyOverride, 'A') && aPossible) d.topologyAB = "A";
  if (IsOverride(d.topologyOverride, 'B')) d.topologyAB = "B";

  // The formulas build the compensated Q; stability is judged on the Q achieved.
  QCompensate(d, k);

  // The flag is only raised here; a later section that passes does not clear it. At 20 kHz a Q of
  // 30 gives 600000 and sets it.
  if ((f0 > 1000 && f0 < 50000 && f0 * Q > 500000) || (f0 >= 50000 && f0 * Q > 100000))
    d.stabilityWarn = 1;

  const bool variantA = d.topologyAB == "A";
  if (inverting)
    variantA ? InvA(d, k) : InvB(d, k);
  else
    variantA ? NonInvA(d, k) : NonInvB(d, k);

  if (inverting) {
    d.subcktKind[k] = notch || invCheb ? "PP6" : "PP3";
  } else {
    // NonInvA leaves RG at exactly 50000, as does NonInvB unless it had to lower the gain, so an
    // exact comparison is enough.
    const bool ownGain = d.rG[0][k] != 50000;
    if (notch || invCheb)
      d.subcktKind[k] = ownGain ? "PP5" : "PP4";
    else
      d.subcktKind[k] = ownGain ? "PP2" : "PP1";
  }
  // Section 1 gets the real-pole label whichever section is being built, replacing the kind chosen
  // above.
  if (d.sectionQ[0][1] == 0.5f && d.parity == "ODD") {
    if (d.responseType == "Highpass") d.subcktKind[1] = "HP ";
    if (d.responseType == "Lowpass") d.subcktKind[1] = "LP ";
  }
}

void QCompensate(DesignRecord& d, int k) {
  const double f0 = d.sectionF0[0][k];
  const double Q = d.sectionQ[0][k];
  if (!(f0 >= 3000 && f0 * Q >= 10000)) return;
  const double rIn = d.topologyName == "Inverting" ? 25000 : 50000;
  const bool variantA = d.topologyAB == "A";
  const double rA = variantA ? 50000 : 4946.8;
  const double fI = variantA ? f0 : f0 / kScaleB;
  const double ratio = rA / rIn;
  const double alpha = 1 + Q * (fI / (3.16e6 * f0) - f0 / 4e6 - (ratio + 1) * f0 / 4e6);
  const double beta = (ratio + 1) * f0 / 4e6 + Q;
  d.predictedQ[0][k] = static_cast<float>(1 / (fI / (3.16e6 * f0) - f0 / 4e6 + alpha / beta));
  // Only a predicted rise of more than 5% is corrected. A noninverting variant A section at 5000
  // Hz with Q = 20 is predicted to reach about 22.2, above 21, so Q becomes 1 / (0.05 + 0.005),
  // about 18.2.
  if (d.predictedQ[0][k] > 1.05 * Q) {
    d.sectionQ[0][k] = static_cast<float>(1 / (1 / Q + (ratio + 3) * f0 / 4e6));
    d.sectionQ[2][k] = 1;
    d.qCompUsed = 1;
  }
}

void FrequencyResistor(DesignRecord& d, int k, float K) {
  const double f0 = d.sectionF0[0][k];
  auto rf = [&] {
    return static_cast<float>(K / ((double(d.cExt[k]) + d.cInt) * f0 * double(d.pi) * 2));
  };
  d.rF12[0][k] = rf();
  // Bounded: a section at (nearly) 0 Hz would otherwise never find its capacitor.
  for (int guard = 0; d.rF12[0][k] > kMaxRF && guard < 60; ++guard) {
    if (d.cExt[k] == 0) d.cExt[k] = 1e-9f;
    // With cInt at 1 nF, K = 1 and f0 = 10 Hz, RF starts near 15.9 MOhm; adding 10 nF brings it to
    // about 1.45 MOhm. The search continues from the capacitor already in cExt, so a new design
    // needs it zeroed first.
    d.cExt[k] *= 10;
    d.rF12[0][k] = rf();
  }
}

namespace {

// Solves the FrequencyResistor formula for frequency, so K must be the value used there. Given a
// rounded resistor, it yields the f0 as built.
float F0From(const DesignRecord& d, int k, double K, float rf) {
  return static_cast<float>(K / ((double(d.cExt[k]) + d.cInt) * rf * double(d.pi) * 2));
}

// An RQ above 100 times RG becomes 0 in both slots; with RG at 50 kOhm the limit is 5 MOhm. Call
// it last, because the slot 1 Q is found by dividing by RQ.
void RQNotFitted(DesignRecord& d, int k) {
  if (d.rQ[0][k] > 100 * d.rG[0][k]) d.rQ[0][k] = d.rQ[1][k] = 0;
}

}  // namespace

void NonInvA(DesignRecord& d, int k) {
  const float Q = d.sectionQ[0][k];
  d.lpGain[0][k] = 1 / Q;
  d.hpGain[0][k] = d.lpGain[0][k];
  d.bpGain[0][k] = d.bpGain[1][k] = 1;
  d.r2A[0][k] = d.r2A[1][k] = kRChip;
  d.rG[0][k] = d.rG[1][k] = kRChip;
  FrequencyResistor(d, k, 1);
  d.rQ[0][k] = kRChip / (2 * Q - d.bpGain[0][k] - 1);
  if (d.Slot() == 1) {
    d.rF12[1][k] = d.rF12[0][k];
    STD1PCT(d.rF12[1][k]);
    d.rQ[1][k] = d.rQ[0][k];
    STD1PCT(d.rQ[1][k]);
    d.sectionQ[1][k] = (kRChip / d.rQ[1][k] + d.bpGain[1][k] + 1) / 2;
    d.sectionF0[1][k] = F0From(d, k, 1, d.rF12[1][k]);
    d.lpGain[1][k] = 1 / d.sectionQ[1][k];
    d.hpGain[1][k] = d.lpGain[1][k];
  }
  RQNotFitted(d, k);
}

void NonInvB(DesignRecord& d, int k) {
  const float Q = d.sectionQ[0][k];
  d.bpGain[0][k] = 1;
  FrequencyResistor(d, k, kScaleB);
  d.r2A[0][k] = d.r2A[1][k] = kR2AVariantB;
  d.rG[0][k] = d.rG[1][k] = kRChip;
  d.rQ[0][k] = kRChip / (Q * kQNonInvB - d.bpGain[0][k] - 1);
  // Lowering the gain makes RQ positive once Q * 3.494 > 1; bounded for smaller Q.
  for (int guard = 0; d.rQ[0][k] < 0 && guard < 1000; ++guard) {
    // Q = 0.5 gives a divisor of 1.747 - 2, which is negative. Three cuts bring the gain to 0.729
    // and the divisor to 0.018, so RQ is about 2.8 MOhm and RG about 68.6 kOhm.
    d.bpGain[0][k] = 0.9f * d.bpGain[0][k];
    d.rG[0][k] = kRChip / d.bpGain[0][k];
    d.rQ[0][k] = kRChip / (Q * kQNonInvB - d.bpGain[0][k] - 1);
  }
  d.lpGain[0][k] = d.bpGain[0][k] / Q * kScaleBInv;
  d.hpGain[0][k] = d.bpGain[0][k] / (Q * kScaleBInv);
  if (d.Slot() == 1) {
    d.rG[1][k] = d.rG[0][k];
    STD1PCT(d.rG[1][k]);
    d.bpGain[1][k] = kRChip / d.rG[1][k];
    d.rQ[1][k] = d.rQ[0][k];
    STD1PCT(d.rQ[1][k]);
    d.sectionQ[1][k] = (kRChip / d.rQ[1][k] + d.bpGain[1][k] + 1) / kQNonInvB;
    d.lpGain[1][k] = d.bpGain[1][k] / d.sectionQ[1][k] * kScaleBInv;
    d.rF12[1][k] = d.rF12[0][k];
    STD1PCT(d.rF12[1][k]);
    d.sectionF0[1][k] = F0From(d, k, kScaleB, d.rF12[1][k]);
    d.hpGain[1][k] = d.bpGain[1][k] / (d.sectionQ[1][k] * kScaleBInv);
  }
  RQNotFitted(d, k);
}

void InvA(DesignRecord& d, int k) {
  const float Q = d.sectionQ[0][k];
  d.hpGain[0][k] = d.lpGain[0][k] = d.hpGain[1][k] = d.lpGain[1][k] = 1;
  d.rG[0][k] = d.rG[1][k] = kRChip;
  d.r2A[0][k] = d.r2A[1][k] = kRChip;
  d.bpGain[0][k] = Q;
  d.rQ[0][k] = kRChip / (Q * kQInvA - 1);
  FrequencyResistor(d, k, 1);
  if (d.Slot() == 1) {
    d.rQ[1][k] = d.rQ[0][k];
    STD1PCT(d.rQ[1][k]);
    // The RQ formula solved for Q: 0.7071 asks for about 44.6 kOhm, which rounds to 44.2 kOhm and
    // gives back about 0.710.
    d.sectionQ[1][k] = (kRChip / d.rQ[1][k] + 1) / kQInvA;
    d.bpGain[1][k] = d.sectionQ[1][k];
    d.rF12[1][k] = d.rF12[0][k];
    STD1PCT(d.rF12[1][k]);
    d.sectionF0[1][k] = F0From(d, k, 1, d.rF12[1][k]);
  }
}

void InvB(DesignRecord& d, int k) {
  const float Q = d.sectionQ[0][k];
  d.lpGain[0][k] = d.lpGain[1][k] = 1;
  d.hpGain[0][k] = d.hpGain[1][k] = kScaleBSq;
  d.rG[0][k] = d.rG[1][k] = kRChip;
  d.r2A[0][k] = d.r2A[1][k] = kR2AVariantB;
  d.bpGain[0][k] = Q * kScaleB;
  FrequencyResistor(d, k, kScaleB);
  d.rQ[0][k] = kRChip / (Q * kQInvB - 1);
  if (d.Slot() == 1) {
    d.rQ[1][k] = d.rQ[0][k];
    STD1PCT(d.rQ[1][k]);
    d.sectionQ[1][k] = (kRChip / d.rQ[1][k] + 1) / kQInvB;
    d.bpGain[1][k] = d.sectionQ[1][k] * kScaleB;
    d.rF12[1][k] = d.rF12[0][k];
    STD1PCT(d.rF12[1][k]);
    // K must again be kScaleB, or the f0 as built would be off by that factor.
    d.sectionF0[1][k] = F0From(d, k, kScaleB, d.rF12[1][k]);
  }
}

// Time constant of the real pole in section 1: 1000 Hz gives about 159 microseconds. Slot 1
// receives the exact f0 unchanged.
void RealPoleTau(DesignRecord& d) {
  d.realPoleTau = static_cast<float>(1 / (double(d.sectionF0[0][1]) * d.pi * 2));
  d.sectionF0[1][1] = d.sectionF0[0][1];
}

// Only slot 0 is copied back; the compensation flags in slot 2 and qCompUsed stay as they are.
void RestoreQ(DesignRecord& d) {
  for (int k = 1; k <= Index(d.pairCount); ++k) d.sectionQ[0][k] = d.designQ[0][k];
}

}  // namespace svf
