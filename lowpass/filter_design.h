// The current design of the low-pass designer and the rules that keep its pole count
// within what the tables hold.
#pragma once

#include <array>
#include <cstdint>

#include "lowpass/filter_type.h"
#include "lowpass/section_synthesis.h"

namespace lowpass {

enum class DisplayMode : int { Components = 0, Response = 1, Sensitivities = 2 };
enum class PrintMode : int { None = 0, Print = 1, PrintAndEject = 2 };

struct FilterDesign {
  CircuitTopology circuit = CircuitTopology::MFB;
  FilterType r = kButterworth;
  int16_t n = 3;
  float fc = 1000;
  float fx = 2000;
  float Rs = 10000;
  std::array<float, 17> G = [] {  // gains of the gain menu's 16 rows, index 0 unused
    std::array<float, 17> g{};
    g.fill(1);
    return g;
  }();
  SectionCapacitors capacitors;
  bool capacitorsEntered = false;
  ResistorMode resistorMode = ResistorMode::Exact;
  DisplayMode displayMode = DisplayMode::Components;
  PrintMode printMode = PrintMode::None;
  int significantDigits = 4;
  int maxPoles = 8;
  int maxRippleDb = 4;

  int sections() const { return kindOf(r) == FilterKind::FixedQ ? 1 : sectionCount(n); }

  // The hidden command that raises the pole limit: values above what the tables hold
  // become kMaxPoles.  Returns false (the bell) when the value was cut.
  bool setMaxPoles(int value);

  // The number-of-poles entry: a value above 0 sets n (rounded), above maxPoles it
  // becomes maxPoles.  While the type is one fixed-Q section n stays 2.  Returns false
  // when the bell sounds.
  bool setPoleCount(float value);

  // Makes the design one fixed-Q section with the given Q (r = -q, n = 2).  Only
  // q > 0 is a Q; q = 10000 would read back as Bessel and is refused too.  Returns
  // false (nothing changed) for a refused q.
  bool setFixedQ(float q);
};

}  // namespace lowpass
