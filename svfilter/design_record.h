// The design state every module of the filter designer shares: one design record,
// its per-section tables and response arrays, all in single precision.  Counts and
// indices are held as numbers too and rounded where they index a table.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace svf {

// pi as the designer holds it: the single-precision value of 3.141593, one unit in
// the last place above the float nearest to pi.  Every module is handed this value.
inline constexpr float kPi = 3.1415929794311523f;

inline constexpr int kTableSize = 11;   // indices 0..10; sections are 1..5
inline constexpr int kMaxSections = 5;
inline constexpr int kArraySize = 301;  // response points 1..300
inline constexpr int kMaxPoints = kArraySize - 1;

// (slot, section): slot 0 exact design value, slot 1 as built with 1% resistors,
// slot 2 of sectionQ the Q-compensation flag.
using SlotTable = std::array<std::array<float, kTableSize>, kTableSize>;
using SectionList = std::array<float, kTableSize>;
using ResponseArray = std::array<float, kArraySize>;

// A table index from a number of the record, kept inside the tables.
int Index(float v, int lo = 0, int hi = kTableSize - 1);

struct LastGoodDesign {
  std::string filterType = "Butterworth";
  std::string responseType = "Lowpass";
  float order = 2, protoOrder = 2, rippleDb = 2, aminDb = 20;
  float fc = 1000, bandwidth = 1000, fl = 618, fh = 1618, respFreq = 2000;
};

struct DesignRecord {
  std::string responseType = "Lowpass";
  std::string filterType = "Butterworth";
  float order = 2;
  float protoOrder = 2;
  float pairCount = 1;
  float chipCount = 1;
  std::string parity;
  float rippleDb = 2;
  float aminDb = 20;
  float fc = 1000;
  float bandwidth = 1000;
  float fl = 618, fh = 1618;
  float bwByEdges = 0;
  float bpQ = 1;
  float respFreq = 2000;
  std::string respMode;
  float resistorMode = 1;
  std::array<std::string, 2> resistorModeName{"Exact", "Standard 1%"};
  std::string topologyMode = "Auto";
  std::string topologyName;
  std::string topologyAB;
  std::string topologyOverride;
  std::array<std::string, kTableSize> subcktKind{};
  float cInt = 1e-9f;
  float cIntShown = 0;
  float cIntEntered = 0;
  float sweepPoints = kMaxPoints;  // the arrays' capacity; a sweep fills 201 of them
  float plotStored = 0;
  float unrealisable = 0;
  float designError = 0;
  float invChebF3db = 0, chebF3db = 0;
  float qCompUsed = 0;
  float realPoleTau = 0;
  float peakGain = 0, passGain = 0;

  // Working values of the design driver and the response engine.
  float stabilityWarn = 0;
  float sectionIdx = 1;
  float evalFreq = 0;
  float sweepTotal = 0, blockEvery = 0, pointsSinceBlock = 0, blocksDrawn = 0;

  // Per-section tables.
  SlotTable sectionF0{}, sectionQ{}, designQ{}, sectionFz{}, zeroQ{};
  SlotTable lpGain{}, hpGain{}, bpGain{};
  SlotTable rF12{}, rQ{}, rG{}, r2A{}, rP{}, rZ1{}, rZ2{}, rZ3{};
  SlotTable sectionGain{}, predictedQ{};
  SectionList cExt{}, cP{}, poleFreqNorm{}, zeroFreqNorm{};

  ResponseArray freqArr{}, gainArr{}, phaseArr{};

  // Program flags, the form's focus and entry kind, and the rules' own state.
  float helpShown = 0;
  float waitingForSpace = 0;
  float restoredFlag = 0;
  float focusRow = 5, focusCol = 5;
  float entryKind = 0;
  float tunedForced = 0;
  std::string savedType;
  LastGoodDesign lastGood;

  float pi = kPi;

  // The slot of the values as built: 0 "Exact", 1 "Standard 1%".
  int Slot() const { return Index(resistorMode, 0, 1); }
};

// What the designer shows while it recalculates.  The screens implement it; the
// core runs without one (every call does nothing).
class DesignScreen {
 public:
  virtual ~DesignScreen() = default;
  // A stored message screen at 16, 1 followed by the wait for the Space bar.
  virtual void ShowMessage(std::string_view image) {}
  // A stored screen shown without a wait (the "Calculating response..." notice, the
  // Tutorial frame).
  virtual void ShowNotice(std::string_view image) {}
  virtual void EditForm() {}
  virtual void DrawPanel() {}
  // The sweep's progress gauge: drawn once, then one block per tenth of the sweep.
  virtual void SweepStarted() {}
  virtual void SweepBlock(int blocksDrawn) {}
};

void SetDefaults(DesignRecord& d);
void ClearDesign(DesignRecord& d);
void SetParity(DesignRecord& d);
void SaveLastGood(DesignRecord& d);
void RestoreLastGood(DesignRecord& d);

// fh and fl of a band given by its centre and bandwidth.
void EdgesFromBand(DesignRecord& d);

}  // namespace svf
