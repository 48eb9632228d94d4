// The choices a design is made of: the filter type field, the circuit, the resistor
// mode, and the size of the section tables.
#pragma once

#include <array>

namespace lowpass {

// The type field r: 0 Butterworth, > 0 Chebyshev with r dB ripple, exactly -10000
// Bessel, any other negative value one fixed-Q section with Q = -r.
using FilterType = float;
inline constexpr FilterType kButterworth = 0.0f;
inline constexpr FilterType kBessel = -10000.0f;

enum class FilterKind { Butterworth, Chebyshev, Bessel, FixedQ };
FilterKind kindOf(FilterType r);

enum class CircuitTopology : int { MFB = 0, SallenKey = 1 };
enum class ResistorMode { Exact, Standard1Percent };

// The tables hold orders 1 to 10 (the Bessel table ends there); the section arrays
// keep room for 20 sections, index 0 unused.
inline constexpr int kMaxPoles = 10;
inline constexpr int kSectionSlots = 20;
using SectionArray = std::array<float, kSectionSlots + 1>;

// count = n div 2 + n mod 2: the second-order sections plus a real pole for odd n.
inline int sectionCount(int n) { return n <= 0 ? 0 : n / 2 + n % 2; }

// The sections of a design: the denominators s^2 + a s + b (a = wn/Q, b = wn^2), or
// s + b for a real pole, marked by a = 0.  Zero beyond the last section.
struct SectionCoefficients {
  SectionArray b{};
  SectionArray a{};
  void clear() {
    b.fill(0);
    a.fill(0);
  }
};

}  // namespace lowpass
