// Cross-check against scipy.signal: the sections of every approximation, response and
// order the form admits, and the exact-resistor response sweep of the same designs.
// The comparison and its tolerances live in scipy_check.py beside this file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testing/python.h"
#include "platform/testing/temp_dir.h"
#include "svfilter/gain_analysis.h"
#include "svfilter/response_engine.h"
#include "svfilter/tests/design_fixture.h"

namespace {

namespace fs = std::filesystem;

class ScipyCheck : public ::testing::Test {
 protected:
  suite::testing::TempDir temp;
  const fs::path dir = temp.path();
};

struct DesignCase {
  std::string response, type;
  int order;
  float ripple, amin, bpQ;
  float fc = 1000;
};

std::vector<DesignCase> AllDesigns() {
  std::vector<DesignCase> designs;
  for (const char* type : {"Butterworth", "Chebyschev", "InvChebyschev", "Bessel"}) {
    for (const char* response : {"Lowpass", "Highpass"})
      for (int n = 2; n <= 10; ++n)
        for (float ripple : {0.5f, 2.0f})
          for (float amin : {20.0f, 60.0f}) {
            const std::string t = type;
            if (t != "Chebyschev" && ripple != 2) continue;
            if (t != "InvChebyschev" && amin != 20) continue;
            designs.push_back({response, type, n, ripple, amin, 1});
          }
    if (std::string(type) == "InvChebyschev") continue;  // low-pass and high-pass only
    for (const char* response : {"Bandpass", "Notch"})
      for (int n = 2; n <= 10; n += 2)
        for (float bpQ : {2.0f, 10.0f, 20.0f}) {
          // A second-order band is the tuned circuit; Bessel has no first-order table.
          if (n == 2 && std::string(type) == "Bessel") continue;
          designs.push_back({response, n == 2 ? "Tuned" : type, n, 1, 20, bpQ});
        }
  }
  // Very low and high design frequencies take variant B and, up high, the Q
  // compensation; the response must still be the design's.
  for (float fc : {20.0f, 15000.0f})
    for (const char* type : {"Butterworth", "Chebyschev", "InvChebyschev", "Bessel"}) {
      for (const char* response : {"Lowpass", "Highpass"})
        for (int n : {4, 7}) designs.push_back({response, type, n, 1, 40, 1, fc});
      if (std::string(type) == "InvChebyschev") continue;
      for (const char* response : {"Bandpass", "Notch"})
        designs.push_back({response, type, 6, 1, 40, 5, fc});
    }
  return designs;
}

std::string Name(const DesignCase& s) {
  std::ostringstream o;
  o << s.type << "/" << s.response << "/n" << s.order << "/r" << s.ripple << "/a" << s.amin
    << "/q" << s.bpQ << "/fc" << s.fc;
  return o.str();
}

svf::DesignRecord Build(const DesignCase& s) {
  const float fc = s.fc;
  svf::DesignRecord d = svftest::Design(s.response, s.type, static_cast<float>(s.order), fc,
                                        fc / s.bpQ, 0);
  d.rippleDb = s.ripple;
  d.aminDb = s.amin;
  d.bpQ = s.bpQ;
  svf::RunDesign(d);
  return d;
}

float ReferenceFrequency(const svf::DesignRecord& d) {
  if (d.responseType == "Highpass") return 1e6f;
  if (d.responseType == "Bandpass") return d.fc;
  if (d.responseType == "Notch") return d.respFreq <= d.fc ? 0 : 1e6f;
  return 0;
}

TEST_F(ScipyCheck, SectionsAndSweepsMatchScipy) {

  std::ofstream cases(dir / "designs.txt");
  int designs = 0, variantB = 0, compensated = 0;
  for (const DesignCase& s : AllDesigns()) {
    svf::DesignRecord d = Build(s);
    ASSERT_EQ(d.unrealisable, 0) << Name(s);
    ASSERT_EQ(d.designError, 0) << Name(s);
    const int n = static_cast<int>(d.pairCount);
    cases.precision(9);
    cases << "SECTIONS " << Name(s) << " " << s.response << " " << s.type << " " << s.order << " "
          << s.ripple << " " << s.amin << " " << s.bpQ << " " << n;
    for (int k = 1; k <= n; ++k)
      cases << " " << d.sectionF0[0][k] / d.fc << " " << d.designQ[0][k] << " "
            << d.sectionFz[0][k] / d.fc;
    cases << "\n";

    // The reference point as the driver takes it, from the components just built.
    svf::DesignRecord ref = d;
    svf::RestoreQ(ref);
    ref.respMode = "singlefrequency";
    ref.evalFreq = ReferenceFrequency(d);
    svf::EvalResponse(ref);
    d.respMode = "frequencysweep";
    svf::EvalResponse(d);
    ASSERT_EQ(d.sweepPoints, 201) << Name(s);
    cases << "SWEEP " << Name(s) << " " << s.response << " " << s.type << " " << s.order << " "
          << s.ripple << " " << s.amin << " " << s.bpQ << " " << ref.evalFreq / d.fc << " "
          << ref.gainArr[1] << " " << ref.phaseArr[1] << " 201";
    for (int j = 1; j <= 201; ++j)
      cases << " " << d.freqArr[j] / d.fc << " " << d.gainArr[j] << " " << d.phaseArr[j];
    cases << "\n";
    ++designs;
    variantB += d.topologyAB == "B";
    compensated += d.qCompUsed == 1;
  }
  // The extra designs reach what they are there for.
  EXPECT_GT(variantB, 10);
  EXPECT_GT(compensated, 5);
  cases.close();

  auto scipy = suite::testing::python_command(
      {std::string(SUITE_SOURCE) + "/svfilter/tests/scipy_check.py", (dir / "designs.txt").string()});
  scipy.merge_output = true;
  const auto r = suite::testing::run(scipy);
  std::cout << r.out;
  EXPECT_EQ(r.status, 0) << r.out << "(Debian's python3-scipy is needed)";
  EXPECT_NE(r.out.find("CHECKED " + std::to_string(2 * designs)), std::string::npos) << r.out;
}


// The largest gain of any section output and the pass-band gain of every design the
// form admits, recomputed by scipy from the sections' output polynomials.
TEST_F(ScipyCheck, GainAnalysisMatchesScipy) {
  std::ofstream cases(dir / "gains.txt");
  cases.precision(9);
  int designs = 0;
  for (const DesignCase& s : AllDesigns()) {
    for (float mode : {0.0f, 1.0f}) {
      svf::DesignRecord d = Build(s);
      d.resistorMode = mode;
      svf::RunDesign(d);
      const svf::GainAnalysisResult g = svf::GainAnalysis(d);
      const int slot = d.Slot();
      const int n = static_cast<int>(d.pairCount);
      cases << Name(s) << "/m" << mode << " " << g.mainOutput << " " << g.testFreq.size() - 1;
      for (std::size_t j = 1; j < g.testFreq.size(); ++j) cases << " " << g.testFreq[j];
      cases << " " << d.peakGain << " " << d.passGain << " " << n;
      const bool zero = d.responseType == "Notch" || d.filterType == "InvChebyschev";
      for (int k = 1; k <= n; ++k) {
        const bool real = k == 1 && d.sectionQ[0][1] == 0.5f;
        cases << " " << real << " " << d.sectionGain[slot][k];
        for (int m = 1; m <= 4; ++m) {
          svf::SectionCoeffs c;
          bool used = true;
          if (real) {
            used = m == g.mainOutput;
            c = d.responseType == "Highpass" ? svf::RealPoleHighpassCoeffs(d) : svf::RealPoleLowpassCoeffs(d);
          } else if (m == 1) c = svf::LowpassCoeffs(d, slot, k);
          else if (m == 2) c = svf::HighpassCoeffs(d, slot, k);
          else if (m == 3) c = svf::BandpassCoeffs(d, slot, k);
          else if (zero) c = svf::ZeroFormCoeffs(d, slot, k);
          else used = false;
          cases << " " << used << " " << c.a0 << " " << c.a1 << " " << c.a2 << " " << c.b0 << " " << c.b1 << " " << c.b2;
        }
      }
      cases << "\n";
      ++designs;
      EXPECT_GT(d.peakGain, 0) << Name(s);
    }
  }
  cases.close();
  auto scipy = suite::testing::python_command(
      {std::string(SUITE_SOURCE) + "/svfilter/tests/gain_check.py", (dir / "gains.txt").string()});
  scipy.merge_output = true;
  const auto r = suite::testing::run(scipy);
  std::cout << r.out.substr(0, 4000);
  EXPECT_EQ(r.status, 0) << r.out.substr(0, 4000) << "(Debian's python3-scipy is needed)";
  EXPECT_NE(r.out.find("CHECKED " + std::to_string(designs)), std::string::npos) << r.out.substr(0, 2000);
}

// Test frequencies: the ends, the design frequency, each pole once, and the peaks of
// sections whose design Q is above 0.70711.
TEST(GainAnalysis, TestFrequenciesAndTheDefaultDesign) {
  svf::DesignRecord d;
  svf::RunDesign(d);
  auto g = svf::GainAnalysis(d);
  EXPECT_EQ(g.mainOutput, 1);
  ASSERT_EQ(g.testFreq.size(), 5u);  // 0, 200k, fc, f0; Q 0.7071 adds no peak
  EXPECT_EQ(g.testFreq[1], 0);
  EXPECT_EQ(g.testFreq[2], 200000);
  EXPECT_EQ(g.testFreq[3], 1000);
  EXPECT_NEAR(d.peakGain, 1, 0.01);
  EXPECT_NEAR(d.passGain, 1, 0.01);
  svf::DesignRecord hp = svftest::Design("Highpass", "Chebyschev", 4, 1000, 1000, 0);
  svf::RunDesign(hp);
  g = svf::GainAnalysis(hp);
  EXPECT_EQ(g.mainOutput, 2);
  // Two sections, each pole once, then each section with Q > 0.70711 adds f0 d and f0 / d.
  std::size_t peaks = 0;
  for (int k = 1; k <= 2; ++k) peaks += hp.designQ[0][k] > 0.70711f ? 2 : 0;
  EXPECT_GT(peaks, 0u);
  EXPECT_EQ(g.testFreq.size(), 4u + 2u + peaks);
}

}  // namespace
