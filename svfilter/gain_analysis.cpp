/*
 * Measures the gain of each section output at a list of test frequencies and follows it through
 * the cascade. The list is built first; each section is then evaluated in order, because its gain
 * from the filter input needs the main-output gain of the section before it. The pass-band gain is
 * multiplied up last from the section gains.
 */
#include "svfilter/gain_analysis.h"

#include <array>
#include <cmath>

#include "svfilter/design_driver.h"
#include "svfilter/response_engine.h"

namespace svf {

namespace {
constexpr std::size_t kMaxTests = 51;
}

GainAnalysisResult GainAnalysis(DesignRecord& d) {
  GainAnalysisResult res;
  const int s = d.Slot();
  const int pairs = Index(d.pairCount, 0, kMaxSections);
  const bool zeroForm = d.responseType == "Notch" || d.filterType == "InvChebyschev";
  d.peakGain = 0;
  res.mainOutput = zeroForm ? 4 : d.responseType == "Highpass" ? 2 : d.responseType == "Bandpass" ? 3 : 1;
  auto& tf = res.testFreq;
  // Index 0 is a filler. Tests 1 to 3 are 0 Hz, 200 kHz and fc, and the band-pass section gain
  // below relies on fc being test 3.
  tf = {0, 0, 200000, d.fc};
  for (int k = 1; k <= pairs; ++k)
    if (d.sectionF0[s][k] != tf.back()) tf.push_back(d.sectionF0[s][k]);
  for (int k = 1; k <= pairs && tf.size() <= kMaxTests; ++k) {
    const float q = d.designQ[0][k];
    if (!(q > 0.70711f)) continue;
    // A second-order low-pass peaks only for Q above 0.7071, at f0 * dd, and a high-pass at f0 /
    // dd; Q = 1 gives dd = 0.707.
    const float dd = std::sqrt(1 - 0.5f / (q * q));
    tf.push_back(d.sectionF0[s][k] * dd);
    if (res.mainOutput != 1 && tf.size() <= kMaxTests) tf.push_back(d.sectionF0[s][k] / dd);
  }
  const int tests = int(tf.size()) - 1;
  // chain[m][k][j]: gain from the filter input to output m of section k.
  std::vector<std::array<std::array<float, kTableSize>, 5>> chain(std::size_t(tests) + 1);
  // Holds each section's own gain. Both tables are indexed by test, then output, then section.
  std::vector<std::array<std::array<float, kTableSize>, 5>> out(std::size_t(tests) + 1);
  for (int j = 1; j <= tests; ++j)
    for (int m = 0; m <= 4; ++m) {
      chain[j][m].fill(0);
      out[j][m].fill(0);
      chain[j][m][0] = 1;
    }
  const int main = res.mainOutput;
  for (int k = 1; k <= pairs; ++k) {
    // A real-pole section has only the main output, and its gain is not entered in peakGain.
    const bool realPole = k == 1 && d.sectionQ[0][1] == 0.5f;
    if (realPole) RealPoleTau(d);
    for (int j = 1; j <= tests; ++j) {
      const float f = tf[std::size_t(j)];
      if (realPole) {
        const SectionCoeffs c = d.responseType == "Highpass" ? RealPoleHighpassCoeffs(d) : RealPoleLowpassCoeffs(d);
        const float mag = EvalSection(c, f, d.responseType, d.filterType, d.pi).magnitude;
        out[j][main][1] = mag;
        chain[j][main][1] = mag * chain[j][main][0];
        continue;
      }
      for (int m = 1; m <= 4; ++m) {
        if (m == 4 && !zeroForm) continue;
        const SectionCoeffs c = m == 1 ? LowpassCoeffs(d, s, k) : m == 2 ? HighpassCoeffs(d, s, k)
                                : m == 3 ? BandpassCoeffs(d, s, k) : ZeroFormCoeffs(d, s, k);
        out[j][m][k] = EvalSection(c, f, d.responseType, d.filterType, d.pi).magnitude;
        // Whichever output is measured, the section is driven by the main output of the one
        // before; entry 0 stands for the filter input, with gain 1.
        chain[j][m][k] = out[j][m][k] * chain[j][main][k - 1];
        if (chain[j][m][k] > d.peakGain) d.peakGain = chain[j][m][k];
      }
    }
  }
  d.passGain = 1;
  for (int k = 1; k <= pairs; ++k) {
    const bool realPole = k == 1 && d.sectionQ[0][1] == 0.5f;
    if (main == 1) d.sectionGain[s][k] = realPole ? 1 : d.lpGain[s][k];
    else if (main == 2) d.sectionGain[s][k] = realPole ? 1 : d.hpGain[s][k];
    else if (main == 3 && tests >= 3) d.sectionGain[s][k] = out[3][3][k];
    // For output 4 this uses the sectionGain already in the record.
    d.passGain *= d.sectionGain[s][k];
  }
  return res;
}

}  // namespace svf
