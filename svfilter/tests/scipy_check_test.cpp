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

}  // namespace
