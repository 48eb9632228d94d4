/*
 * Resets, saves and restores the shared design record and derives a few of its fields. SetDefaults
 * returns the inputs to their initial values, while ClearDesign empties the calculated tables
 * before a new calculation. SaveLastGood and RestoreLastGood copy the inputs to and from lastGood,
 * so a restore brings back the most recent save.
 */
#include "svfilter/design_record.h"

#include <cmath>

namespace svf {

// The limits are tested before rounding because lround has no dependable result for a number too
// large for a long. Halves round away from zero, so 2.5 becomes 3.
int Index(float v, int lo, int hi) {
  if (!(v >= lo)) return lo;  // also an undefined value
  if (v >= hi) return hi;
  return static_cast<int>(std::lround(v));
}

// Fields not listed keep their values, among them the section tables, topologyOverride, helpShown
// and lastGood.
void SetDefaults(DesignRecord& d) {
  const DesignRecord fresh;
  d.responseType = fresh.responseType;
  d.filterType = fresh.filterType;
  d.order = fresh.order;
  d.protoOrder = fresh.protoOrder;
  d.pairCount = fresh.pairCount;
  d.chipCount = fresh.chipCount;
  d.parity = fresh.parity;
  d.rippleDb = fresh.rippleDb;
  d.aminDb = fresh.aminDb;
  d.fc = fresh.fc;
  d.bandwidth = fresh.bandwidth;
  d.fl = fresh.fl;
  d.fh = fresh.fh;
  d.bwByEdges = fresh.bwByEdges;
  d.bpQ = fresh.bpQ;
  d.respFreq = fresh.respFreq;
  d.resistorMode = fresh.resistorMode;
  d.resistorModeName = fresh.resistorModeName;
  d.topologyMode = fresh.topologyMode;
  d.topologyName = fresh.topologyName;
  d.topologyAB = fresh.topologyAB;
  d.subcktKind = fresh.subcktKind;
  d.cInt = fresh.cInt;
  d.cIntShown = 0;
  d.cIntEntered = fresh.cIntEntered;
  d.sweepPoints = fresh.sweepPoints;
  d.plotStored = 0;
  d.designError = 0;
  d.unrealisable = fresh.unrealisable;
  d.invChebF3db = fresh.invChebF3db;
  d.chebF3db = fresh.chebF3db;
  d.qCompUsed = 0;
  d.realPoleTau = fresh.realPoleTau;
  d.peakGain = fresh.peakGain;
  d.passGain = fresh.passGain;
  d.focusRow = fresh.focusRow;
  d.focusCol = fresh.focusCol;
}

// Clearing slot 2 removes the compensation flags, and zeroing cExt restarts the capacitor search
// of FrequencyResistor.
void ClearDesign(DesignRecord& d) {
  for (SlotTable* t : {&d.sectionF0, &d.sectionQ, &d.designQ, &d.sectionFz, &d.zeroQ, &d.lpGain,
                       &d.hpGain, &d.bpGain, &d.rF12, &d.rQ, &d.rG, &d.r2A, &d.rP, &d.rZ1, &d.rZ2,
                       &d.rZ3, &d.sectionGain, &d.predictedQ})
    for (int j = 0; j <= 2; ++j)
      for (int k = 1; k <= kMaxSections; ++k) (*t)[j][k] = 0;
  for (SectionList* t : {&d.cExt, &d.cP, &d.poleFreqNorm, &d.zeroFreqNorm})
    for (int k = 1; k <= kMaxSections; ++k) (*t)[k] = 0;
  d.qCompUsed = 0;
}

void SetParity(DesignRecord& d) {
  // Parity follows order, not protoOrder: 5 / 2 is 2.5, which differs from its floor, so the
  // result is ODD.
  const float half = d.order / 2;
  d.parity = half != std::floor(half) ? "ODD" : "EVEN";
}

void SaveLastGood(DesignRecord& d) {
  LastGoodDesign& g = d.lastGood;
  g.filterType = d.filterType;
  g.responseType = d.responseType;
  g.order = d.order;
  g.protoOrder = d.protoOrder;
  g.rippleDb = d.rippleDb;
  g.aminDb = d.aminDb;
  g.fc = d.fc;
  g.bandwidth = d.bandwidth;
  g.fl = d.fl;
  g.fh = d.fh;
  g.respFreq = d.respFreq;
}

void RestoreLastGood(DesignRecord& d) {
  const LastGoodDesign& g = d.lastGood;
  d.filterType = g.filterType;
  d.responseType = g.responseType;
  d.order = g.order;
  d.protoOrder = g.protoOrder;
  d.rippleDb = g.rippleDb;
  d.aminDb = g.aminDb;
  d.fc = g.fc;
  d.bandwidth = g.bandwidth;
  d.fl = g.fl;
  d.fh = g.fh;
  d.respFreq = g.respFreq;
  // bpQ is not part of the saved set and is derived again; bandwidth must not be 0.
  d.bpQ = d.fc / d.bandwidth;
  d.restoredFlag = 1;
}

void EdgesFromBand(DesignRecord& d) {
  // Keeps fh - fl equal to bandwidth and fh * fl equal to fc squared: 1000 for both gives a root
  // of 1118 and edges of 1618 and 618.
  const float root = std::sqrt(d.bandwidth * d.bandwidth + 4 * d.fc * d.fc) / 2;
  d.fh = d.bandwidth / 2 + root;
  d.fl = -d.bandwidth / 2 + root;
}

}  // namespace svf
