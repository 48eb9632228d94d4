/*
 * Turns each section's frequency, Q and gains into a second-order transfer function and evaluates
 * it, multiplying magnitudes and adding phases over the cascade. A single-frequency run selects
 * and sizes each section just before reading its coefficients; a sweep only reads those tables, so
 * it must come after such a run. Gains stay linear until the last section is in and are then
 * converted to decibels in place.
 */
#include "svfilter/response_engine.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "svfilter/component_values.h"
#include "svfilter/design_driver.h"

namespace svf {

namespace {

// Keeps the logarithm finite at an exact zero of the response; the floor comes out at about -257
// dB.
constexpr float kFloorGain = 1.4e-13f;

// The b1 rule: f0/Q, with the design Q for a Q-compensated section.
float PoleQ(const DesignRecord& d, int s, int k) {
  // Row 2 of sectionQ is a flag, not a Q. A compensated section holds a lowered Q in sectionQ, so
  // the response has to come from designQ.
  return d.sectionQ[2][k] == 1 ? d.designQ[0][k] : d.sectionQ[s][k];
}

SectionCoeffs PoleDenominator(const DesignRecord& d, int s, int k) {
  SectionCoeffs c;
  const float f0 = d.sectionF0[s][k];
  c.b0 = f0 * f0;
  c.b1 = f0 / PoleQ(d, s, k);
  c.b2 = 1;
  return c;
}

bool Inverting(const DesignRecord& d) { return d.topologyName == "Inverting"; }

// Section 1 overwrites the point and later sections build on it, so the arrays need no clearing
// but the sections must start at 1. The product is floored again because two tiny factors can fall
// below the limit.
void Accumulate(DesignRecord& d, int k, int j, SectionValue v) {
  const float m = std::max(v.magnitude, kFloorGain);
  if (k == 1) {
    d.gainArr[j] = m;
    d.phaseArr[j] = v.phase;
  } else {
    d.gainArr[j] = std::max(d.gainArr[j] * m, kFloorGain);
    d.phaseArr[j] += v.phase;
  }
}

}  // namespace

float VectorAngle(float x, float y, const std::string& responseType,
                  const std::string& filterType, float pi) {
  // The axis cases come first because the arctangent below divides by x.
  if (x == 0 && y > 0) return 90;
  if (x == 0 && y < 0) return -90;
  if (y == 0 && x > 0) return 0;
  if (y == 0 && x < 0) {
    if (responseType == "Highpass") return 180;
    return responseType == "Notch" || filterType == "InvChebyschev" ? 180 : -180;
  }
  if (x == 0) return 0;  // the zero vector of a degenerate section
  const double theta = std::atan(double(y) / x) / (2 * double(pi)) * 360;
  if (x > 0) return static_cast<float>(theta);
  // The arctangent cannot tell opposite quadrants apart, so the left half-plane is corrected here:
  // (-1, 1) gives theta -45 and returns 135, while (-1, -1) gives 45 and returns -135.
  if (y >= 0) return static_cast<float>(180 - std::fabs(theta));
  return static_cast<float>(-(180 - theta));
}

// The phase is the numerator angle minus the denominator angle and is not wrapped to 180 degrees.
// For a unity-gain low-pass with f0 1000 and Q 0.7071, at 1000 Hz the denominator is purely
// imaginary, giving magnitude 0.7071 and phase -90.
SectionValue EvalSection(const SectionCoeffs& c, float f, const std::string& responseType,
                         const std::string& filterType, float pi) {
  const double F = f;
  const double nx = c.a0 - F * (c.a2 * F), ny = c.a1 * F;
  const double dx = c.b0 - F * (c.b2 * F), dy = c.b1 * F;
  SectionValue v;
  v.magnitude = static_cast<float>(std::sqrt(nx * nx + ny * ny) / std::sqrt(dx * dx + dy * dy));
  v.phase = VectorAngle(static_cast<float>(nx), static_cast<float>(ny), responseType, filterType, pi) -
            VectorAngle(static_cast<float>(dx), static_cast<float>(dy), responseType, filterType, pi);
  return v;
}

SectionCoeffs LowpassCoeffs(const DesignRecord& d, int s, int k) {
  SectionCoeffs c = PoleDenominator(d, s, k);
  // Scaling by b0 makes the gain at zero frequency equal lpGain.
  c.a0 = d.lpGain[s][k] * c.b0;
  if (Inverting(d)) c.a0 = -c.a0;
  return c;
}

SectionCoeffs HighpassCoeffs(const DesignRecord& d, int s, int k) {
  SectionCoeffs c = PoleDenominator(d, s, k);
  c.a2 = d.hpGain[s][k];
  if (Inverting(d)) c.a2 = -c.a2;
  return c;
}

SectionCoeffs BandpassCoeffs(const DesignRecord& d, int s, int k) {
  SectionCoeffs c = PoleDenominator(d, s, k);
  // At f0 only a1 and b1 remain, so the gain there is bpGain. The sign is opposite to the other
  // forms: negative unless the topology is inverting.
  c.a1 = -d.bpGain[s][k] * d.sectionF0[s][k] / PoleQ(d, s, k);
  if (Inverting(d)) c.a1 = -c.a1;
  return c;
}

// Sums the low-pass and high-pass outputs through rZ1 and rZ2 against rZ3. With no a1 term the
// numerator vanishes at sqrt(a0 / a2), which is f0 when the gains match and the resistors are
// equal. The resistors must already be set, since two of them are divisors.
SectionCoeffs ZeroFormCoeffs(const DesignRecord& d, int s, int k) {
  SectionCoeffs c = PoleDenominator(d, s, k);
  c.a0 = c.b0 * d.lpGain[s][k] * d.rZ3[s][k] / d.rZ1[s][k];
  c.a2 = d.hpGain[s][k] * d.rZ3[s][k] / d.rZ2[s][k];
  if (Inverting(d)) {
    c.a0 = -c.a0;
    c.a2 = -c.a2;
  }
  return c;
}

SectionCoeffs RealPoleLowpassCoeffs(const DesignRecord& d) {
  SectionCoeffs c;
  c.a0 = c.b0 = static_cast<float>(1 / (2 * double(d.pi) * d.realPoleTau));
  c.b1 = 1;
  return c;
}

SectionCoeffs RealPoleHighpassCoeffs(const DesignRecord& d) {
  SectionCoeffs c;
  c.a1 = 1;
  c.b0 = static_cast<float>(1 / (2 * double(d.pi) * d.realPoleTau));
  c.b1 = 1;
  return c;
}

SectionCoeffs CoeffsForSection(const DesignRecord& d, int k) {
  const int s = d.Slot();
  const bool invCheb = d.filterType == "InvChebyschev";
  // A Q of exactly 0.5 in slot 0 marks the real pole. The exact comparison works because 0.5 has
  // an exact float value, and slot 0 is tested whichever slot supplies the coefficients.
  if (k == 1 && d.sectionQ[0][1] == 0.5f) {
    if (d.responseType == "Lowpass") return RealPoleLowpassCoeffs(d);
    if (d.responseType == "Highpass") return RealPoleHighpassCoeffs(d);
    throw std::logic_error("a real-pole section in a band design");
  }
  if (d.responseType == "Lowpass") return invCheb ? ZeroFormCoeffs(d, s, k) : LowpassCoeffs(d, s, k);
  if (d.responseType == "Highpass")
    return invCheb ? ZeroFormCoeffs(d, s, k) : HighpassCoeffs(d, s, k);
  if (d.responseType == "Bandpass") return BandpassCoeffs(d, s, k);
  return ZeroFormCoeffs(d, s, k);
}

// Centres on the first power of ten not below fc: 1000 gives 10 Hz to 100 kHz, but 1001 gives 100
// Hz to 1 MHz. The clamp keeps the sweep within 0.001 Hz to 1 MHz.
SweepRange SweepDecades(float fc) {
  int e = 5;
  for (int t = -2; t <= 5; ++t) {
    if (std::pow(10.0, t) >= fc) {
      e = t;
      break;
    }
  }
  e = std::clamp(e, -1, 4);
  return {e - 2, e + 2};
}

void EvalResponse(DesignRecord& d) {
  DesignScreen none;
  EvalResponse(d, none);
}

void EvalResponse(DesignRecord& d, DesignScreen& screen) {
  const bool sweep = d.respMode == "frequencysweep";
  if (sweep) {
    d.sweepTotal = d.pairCount * 201;
    // Progress is counted across all sections: two sections make 402 points and a block every 40.
    d.blockEvery = std::floor(d.sweepTotal / 10);
    d.pointsSinceBlock = 0;
    d.blocksDrawn = 0;
  }
  const int pairs = Index(d.pairCount, 0, kTableSize - 1);
  int points = 0;
  for (int k = 1; k <= pairs; ++k) {
    d.sectionIdx = static_cast<float>(k);
    if (!sweep) {
      if (k == 1 && d.sectionQ[0][1] == 0.5f)
        RealPoleTau(d);
      else
        SelectTopology(d);
      // Must follow the topology or time-constant step, whose results it uses, and precede the
      // coefficients, which read the resistors.
      COMPCALC(d);
    }
    const SectionCoeffs c = CoeffsForSection(d, k);
    if (!sweep) {
      points = 1;
      Accumulate(d, k, 1, EvalSection(c, d.evalFreq, d.responseType, d.filterType, d.pi));
      continue;
    }
    if (k == 1) screen.SweepStarted();
    const SweepRange r = SweepDecades(d.fc);
    // Every section writes the same points 1..201, so the index starts again here.
    int J = 0;
    // m counts hundredths of a decade, so four decades in steps of 2 make 201 points, and integer
    // stepping avoids drift.
    for (int m = 100 * r.lo; m <= 100 * r.hi && J < kMaxPoints; m += 2) {
      ++J;
      const float f = static_cast<float>(std::pow(10.0, m / 100.0));
      if (++d.pointsSinceBlock >= d.blockEvery) {
        screen.SweepBlock(static_cast<int>(d.blocksDrawn));
        d.blocksDrawn += 1;
        d.pointsSinceBlock = 0;
      }
      d.freqArr[J] = f;
      Accumulate(d, k, J, EvalSection(c, f, d.responseType, d.filterType, d.pi));
    }
    points = J;
  }
  d.sweepPoints = static_cast<float>(points);
  for (int j = 1; j <= points; ++j) {
    const double g = std::max(d.gainArr[j], kFloorGain);
    d.gainArr[j] = static_cast<float>(20 * std::log(g) / std::log(10.0));
  }
}

}  // namespace svf
