// The response engine: gain and phase of the cascade of sections, at one frequency
// (which also builds every section and its components) or over a logarithmic sweep
// of 201 points spanning four decades around the design frequency.
#pragma once

#include <string>

#include "svfilter/design_record.h"

namespace svf {

// H(f) = (a0 - a2 f^2 + j a1 f) / (b0 - b2 f^2 + j b1 f), f in Hz.
struct SectionCoeffs {
  float a0 = 0, a1 = 0, a2 = 0, b0 = 0, b1 = 0, b2 = 0;
};

struct SectionValue {
  float magnitude = 0;
  float phase = 0;  // degrees
};

// The angle of (x, y) in degrees, as the designer measures it: a negative real
// number is 180 degrees for notch and inverse-Chebyshev designs and every high-pass
// response, -180 for the others.  A zero vector has angle 0.
float VectorAngle(float x, float y, const std::string& responseType,
                  const std::string& filterType, float pi);

SectionValue EvalSection(const SectionCoeffs& c, float f, const std::string& responseType,
                         const std::string& filterType, float pi);

// Coefficients of section k from slot s of the tables.
SectionCoeffs LowpassCoeffs(const DesignRecord& d, int s, int k);
SectionCoeffs HighpassCoeffs(const DesignRecord& d, int s, int k);
SectionCoeffs BandpassCoeffs(const DesignRecord& d, int s, int k);
SectionCoeffs ZeroFormCoeffs(const DesignRecord& d, int s, int k);
SectionCoeffs RealPoleLowpassCoeffs(const DesignRecord& d);
SectionCoeffs RealPoleHighpassCoeffs(const DesignRecord& d);

// The coefficients section k uses for the design's response and type.
SectionCoeffs CoeffsForSection(const DesignRecord& d, int k);

// The sweep's decades: 10^lo to 10^hi Hz around the design frequency.
struct SweepRange {
  int lo = 0, hi = 0;
};
SweepRange SweepDecades(float fc);

// "singlefrequency" (at evalFreq, point 1, building the sections) or
// "frequencysweep" (201 points from the components already built).
void EvalResponse(DesignRecord& d, DesignScreen& screen);
void EvalResponse(DesignRecord& d);

}  // namespace svf
