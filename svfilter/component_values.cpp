/*
 * Works out the external parts of one filter section and stores them, with the gain and
 * frequencies they give, in the caller's tables. The first matching path wins: a real pole in
 * section 1, then a notch, then an inverse-Chebyshev lowpass or highpass; other sections are left
 * as they are. The section's Q, frequencies and gains must be in the tables beforehand. Slot 0
 * holds exact values and slot 1 those after rounding.
 */
#include "svfilter/component_values.h"

#include <cmath>

#include "svfilter/eng_numbers.h"

namespace svf {

namespace {

// Lifts all three zero resistors by one factor whenever one is below 2 kOhm, so the
// ratios, and with them the zero frequency, stay the same.
void MinimumResistance(float& z1, float& z2, float& z3) {
  // The factor is taken first, since r points at one of the values being scaled. It is above 1, so
  // resistors already passed stay high enough: 10000, 500, 10000 becomes 40000, 2000, 40000.
  for (float* r : {&z1, &z2, &z3}) {
    if (*r < 2000) {
      const float f = 2000 / *r;
      z1 *= f;
      z2 *= f;
      z3 *= f;
    }
  }
}

}  // namespace

void COMPCALC(const float& resistorMode, const float& pi, const std::string& filterType,
              const std::string& responseType, const float& sectionIdx, const SlotTable& sectionQ,
              SlotTable& rP, SectionList& cP, SlotTable& rZ1, SlotTable& rZ2, SlotTable& rZ3,
              SlotTable& sectionF0, SlotTable& sectionFz, SlotTable& sectionGain,
              SlotTable& lpGain, SlotTable& hpGain, SlotTable& bpGain) {
  const int m = Index(resistorMode, 0, 1);
  const int k = Index(sectionIdx, 1, kTableSize - 1);
  const double P = pi;

  if (k == 1 && sectionQ[0][1] == 0.5f) {
    const double f = sectionF0[m][1];
    rP[m][1] = 50000;
    sectionGain[m][1] = 1;
    lpGain[m][1] = 1;
    hpGain[m][1] = 1;
    // Steps down through the decades until 50 kOhm would give a corner above f, so the resistor
    // computed next is over 50 kOhm. For 1000 Hz, 10 nF gives 318 Hz and 1 nF gives 3183 Hz, so 1
    // nF and about 159 kOhm result. If none passes, 1 pF is used.
    int e = -3;
    for (; e > -12; --e)
      if (f < 1 / (2 * P * 50000 * std::pow(10.0, e))) break;
    cP[1] = static_cast<float>(std::pow(10.0, e));
    rP[m][1] = static_cast<float>(1 / (2 * P * f * cP[1]));
    if (m == 1) {
      STD1PCT(rP[1][1]);
      sectionF0[1][1] = static_cast<float>(1 / (2 * P * rP[1][1] * cP[1]));
    }
    return;
  }
  if (filterType != "InvChebyschev" && responseType != "Notch") return;

  const double fz = sectionFz[0][k];
  if (responseType == "Notch") {
    float z3 = 10000;
    float z2 = z3 * hpGain[0][k];
    // With both gains 1, f0 1000 and fz 2000, z1 is 2500 and the section gain 4. Slot 0 is filled
    // in both resistor modes.
    float z1 = static_cast<float>(lpGain[0][k] * z3 * double(sectionF0[0][k]) * sectionF0[0][k] /
                                  (fz * fz));
    MinimumResistance(z1, z2, z3);
    rZ1[0][k] = z1;
    rZ2[0][k] = z2;
    rZ3[0][k] = z3;
    sectionGain[0][k] = lpGain[0][k] * z3 / z1;
    if (m == 1) {
      rZ1[1][k] = z1;
      rZ2[1][k] = z2;
      rZ3[1][k] = z3;
      STD1PCT(rZ1[1][k]);
      STD1PCT(rZ2[1][k]);
      STD1PCT(rZ3[1][k]);
      const double f01 = sectionF0[1][k];
      sectionFz[1][k] =
          static_cast<float>(std::sqrt(f01 * f01 * lpGain[1][k] * rZ3[1][k] / rZ1[1][k]));
      sectionGain[1][k] = lpGain[1][k] * rZ3[1][k] / rZ1[1][k];
    }
    return;
  }

  const double GL = lpGain[m][k], GH = hpGain[m][k], f0 = sectionF0[m][k];
  float z1, z2, z3 = 10000;
  if (responseType == "Lowpass") {
    z1 = static_cast<float>(z3 * GL);
    // Solved from fz = f0 * sqrt(GL * z2 / (GH * z1)), which is used again below with the rounded
    // resistors. Since z1 is z3 * GL, the gain before rounding is 1.
    z2 = static_cast<float>(fz * fz * GH * z1 / (f0 * f0 * GL));
  } else if (responseType == "Highpass") {
    z2 = static_cast<float>(z3 * GH);
    z1 = static_cast<float>(z2 * GL * f0 * f0 / (fz * fz * GH));
  } else {
    return;  // an inverse-Chebyshev band design does not arise
  }
  MinimumResistance(z1, z2, z3);
  rZ1[m][k] = z1;
  rZ2[m][k] = z2;
  rZ3[m][k] = z3;
  const bool lowpass = responseType == "Lowpass";
  sectionGain[m][k] = static_cast<float>(lowpass ? GL * z3 / z1 : GH * z3 / z2);
  if (m == 1) {
    STD1PCT(rZ1[1][k]);
    STD1PCT(rZ2[1][k]);
    STD1PCT(rZ3[1][k]);
    const double r1 = rZ1[1][k], r2 = rZ2[1][k], r3 = rZ3[1][k];
    sectionGain[1][k] = static_cast<float>(lowpass ? GL * r3 / r1 : GH * r3 / r2);
    sectionFz[1][k] = static_cast<float>(std::sqrt((GL * r2) / (GH * r1)) * sectionF0[1][k]);
  }
}

void COMPCALC(DesignRecord& d) {
  COMPCALC(d.resistorMode, d.pi, d.filterType, d.responseType, d.sectionIdx, d.sectionQ, d.rP,
           d.cP, d.rZ1, d.rZ2, d.rZ3, d.sectionF0, d.sectionFz, d.sectionGain, d.lpGain, d.hpGain,
           d.bpGain);
}

}  // namespace svf
