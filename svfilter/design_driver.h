// The design driver: from the design record to a complete design (sections, topology,
// components, and the gain and phase at the response frequency relative to the pass
// band), and the per-section build that chooses the VX318 circuit for each section.
#pragma once

#include "svfilter/design_record.h"

namespace svf {

// Chip model constants.
inline constexpr float kRChip = 50000;       // the chip's internal resistors
inline constexpr float kR2AVariantB = 5490;  // variant B's R2A
inline constexpr float kScaleB = 0.31454f;   // variant B's integrator scale
inline constexpr float kScaleBInv = 3.179f;
inline constexpr float kScaleBSq = 0.09894f;
inline constexpr float kQNonInvB = 3.494f;
inline constexpr float kQInvB = 3.8083f;
inline constexpr float kQInvA = 3;
inline constexpr float kMaxRF = 5e6f;

// The whole design; `screen` shows the "Calculating response..." notice once the help
// guide has been seen.  Ends early, with no components, when the pole-pair
// computation sets `unrealisable` or `designError`.
void RunDesign(DesignRecord& d, DesignScreen& screen);
void RunDesign(DesignRecord& d);

// Builds section `sectionIdx`: topology and variant, Q compensation, the stability
// flag, the components of both slots and the subcircuit kind.
void SelectTopology(DesignRecord& d);

// Lowers the Q of a fast section so that the chip's own delays bring it back.
void QCompensate(DesignRecord& d, int k);

// The external capacitor rule: RF1,2 for section k with K = 1 (variant A) or 0.31454
// (variant B), moving to 10 nF, 100 nF, ... while it would exceed 5 MOhm.
void FrequencyResistor(DesignRecord& d, int k, float K);

// The four subcircuit formula sets.
void NonInvA(DesignRecord& d, int k);
void NonInvB(DesignRecord& d, int k);
void InvA(DesignRecord& d, int k);
void InvB(DesignRecord& d, int k);

void RealPoleTau(DesignRecord& d);
void RestoreQ(DesignRecord& d);

}  // namespace svf
