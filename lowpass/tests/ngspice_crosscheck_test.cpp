// Sections built from their computed components with an ideal op amp (a voltage-
// controlled source of gain 1e9), simulated by ngspice: each section's gain and phase,
// and the whole filter's, against the response computed from the analysed sections.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>

#include "lowpass/prototype_poles.h"
#include "lowpass/section_response.h"
#include "lowpass/section_synthesis.h"
#include "platform/testing/run_program.h"
#include "platform/testing/temp_dir.h"

namespace lowpass {
namespace {

struct BuiltSection {
  int index = 0;
  SectionComponents parts;
  float C1 = 0, C2 = 0, b = 0, a = 0;
};

struct BuiltFilter {
  CircuitTopology circuit;
  std::vector<BuiltSection> sections;  // in display order: the last index first
};

BuiltFilter design(CircuitTopology circuit, int n, FilterType r, float fc, float Rs, float G,
                   ResistorMode mode) {
  RecordingErrorHandler errors;
  SectionCoefficients k;
  SectionCapacitors caps;
  computePrototypePoles(n, r, k, errors);
  scaleToCutoff(fc, k, errors);
  BuiltFilter f{circuit, {}};
  for (int i = sectionCount(n); i >= 1; --i) {
    BuiltSection s;
    s.index = i;
    float gain = G;
    synthesizeAndAnalyzeSection(circuit, i, Rs, gain, mode, k, caps, s.parts, errors);
    s.C1 = caps.C1[i];
    s.C2 = caps.C2[i];
    s.b = k.b[i];
    s.a = k.a[i];
    f.sections.push_back(s);
  }
  EXPECT_TRUE(errors.codes.empty());
  return f;
}

// The gain the section has at DC besides its normalised response, and whether it inverts.
double dcGain(const BuiltFilter& f, const BuiltSection& s) {
  if (f.circuit == CircuitTopology::MFB) return s.a == 0 ? 1 : -s.parts.gain;
  return s.parts.gain;
}

std::string netlist(const BuiltFilter& f, const std::vector<double>& freqs) {
  std::ostringstream o;
  o.precision(9);
  o << "lowpass sections\nVIN n0 0 dc 0 ac 1\n";
  int j = 0;
  for (const auto& s : f.sections) {
    ++j;
    std::string in = "n" + std::to_string(j - 1), out = "n" + std::to_string(j);
    std::string x = "x" + std::to_string(j), p = "p" + std::to_string(j), m = "m" + std::to_string(j);
    const auto& r = s.parts;
    if (s.a == 0) {  // real pole: R1 in series, C1 to ground, then the op amp
      o << "R1_" << j << " " << in << " " << p << " " << r.R1 << "\n";
      o << "C1_" << j << " " << p << " 0 " << s.C1 << "\n";
    } else if (f.circuit == CircuitTopology::MFB) {
      o << "R1_" << j << " " << in << " " << x << " " << r.R1 << "\n";
      o << "C2_" << j << " " << x << " 0 " << s.C2 << "\n";
      o << "R2_" << j << " " << x << " " << out << " " << r.R2 << "\n";
      o << "R3_" << j << " " << x << " " << m << " " << r.R3 << "\n";
      o << "C1_" << j << " " << m << " " << out << " " << s.C1 << "\n";
      o << "E_" << j << " " << out << " 0 0 " << m << " 1e9\n";
      continue;
    } else {
      o << "R1_" << j << " " << in << " " << x << " " << r.R1 << "\n";
      o << "R2_" << j << " " << x << " " << p << " " << r.R2 << "\n";
      o << "C1_" << j << " " << p << " 0 " << s.C1 << "\n";
      o << "C2_" << j << " " << x << " " << out << " " << s.C2 << "\n";
    }
    // The non-inverting amplifier: a follower, or gain 1 + R4/R3.
    if (f.circuit == CircuitTopology::SallenKey && r.R3 > 0) {
      o << "R3_" << j << " " << m << " 0 " << r.R3 << "\n";
      o << "R4_" << j << " " << out << " " << m << " " << r.R4 << "\n";
      o << "E_" << j << " " << out << " 0 " << p << " " << m << " 1e9\n";
    } else {
      o << "E_" << j << " " << out << " 0 " << p << " " << out << " 1e9\n";
    }
  }
  o << ".control\n";
  for (double f0 : freqs) {
    o << "ac lin 1 " << f0 << " " << f0 << "\n";
    for (int s = 0; s <= j; ++s) {
      // Section s from its input to its output; 0 is the whole filter.
      std::string ratio = s == 0 ? "v(n" + std::to_string(j) + ")"
                                 : "v(n" + std::to_string(s) + ")/v(n" + std::to_string(s - 1) + ")";
      o << "let g = db(" << ratio << ")\nlet p = 180/pi*ph(" << ratio << ")\n";
      o << "echo \"RESULT " << f0 << " " << s << " $&g $&p\"\n";
    }
  }
  o << "quit\n.endc\n.end\n";
  return o.str();
}

struct Measured {
  double dB, deg;
};
using Results = std::map<std::pair<double, int>, Measured>;

Results simulate(const BuiltFilter& f, const std::vector<double>& freqs) {
  suite::testing::TempDir dir;
  auto cir = dir.write("filter.cir", netlist(f, freqs));
  auto run = suite::testing::run({.argv = {"ngspice", "-b", cir.string()}, .merge_output = true});
  EXPECT_EQ(run.status, 0) << run.out;
  Results r;
  std::istringstream in(run.out);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream w(line);
    std::string tag;
    double f0, dB, deg;
    int s;
    if (w >> tag >> f0 >> s >> dB >> deg && tag == "RESULT") r[{f0, s}] = {dB, deg};
  }
  return r;
}

double angleDifference(double x, double y) {
  double d = std::fmod(x - y, 360.0);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

// Checks every section and the whole filter at each frequency; returns the computed
// total (normalised gain and phase) at the first frequency.
Measured check(const BuiltFilter& f, const std::vector<double>& freqs) {
  Results sim = simulate(f, freqs);
  EXPECT_EQ(sim.size(), freqs.size() * (f.sections.size() + 1));
  RecordingErrorHandler errors;
  Measured first{};
  for (double f0 : freqs) {
    double totalDb = 0, totalDeg = 0, dcDb = 0, dcDeg = 0;
    int j = 0;
    for (const auto& s : f.sections) {
      ++j;
      SectionResponse resp = sectionResponse(s.b, s.a, static_cast<float>(f0), errors);
      double g = dcGain(f, s);
      double dB = resp.gainDb + 20 * std::log10(std::fabs(g)), deg = resp.phaseDeg + (g < 0 ? 180 : 0);
      auto it = sim.find({f0, j});
      if (it == sim.end()) continue;
      EXPECT_NEAR(it->second.dB, dB, 0.005) << "section " << s.index << " at " << f0 << " Hz";
      EXPECT_NEAR(angleDifference(it->second.deg, deg), 0, 0.05) << "section " << s.index << " at " << f0;
      totalDb += resp.gainDb;
      totalDeg += resp.phaseDeg;
      dcDb += 20 * std::log10(std::fabs(g));
      dcDeg += g < 0 ? 180 : 0;
    }
    auto it = sim.find({f0, 0});
    if (it != sim.end()) {
      EXPECT_NEAR(it->second.dB - dcDb, totalDb, 0.005) << "total at " << f0;
      EXPECT_NEAR(angleDifference(it->second.deg - dcDeg, totalDeg), 0, 0.05) << "total at " << f0;
      if (f0 == freqs.front()) first = {it->second.dB - dcDb, totalDeg};
    }
  }
  EXPECT_TRUE(errors.codes.empty());
  return first;
}

TEST(NgspiceCrossCheck, DefaultDesignShowsMinus3dBAtTheCutoff) {
  // Three-pole Butterworth at 1 kHz, Rs 10 k, gains 1, exact resistors.
  for (auto circuit : {CircuitTopology::MFB, CircuitTopology::SallenKey}) {
    BuiltFilter f = design(circuit, 3, kButterworth, 1000, 10000, 1, ResistorMode::Exact);
    ASSERT_EQ(f.sections.size(), 2u);
    Measured atCutoff = check(f, {1000, 300, 3000});
    EXPECT_NEAR(atCutoff.dB, -3.0103, 0.005) << int(circuit);
    EXPECT_NEAR(atCutoff.deg, -135.0, 0.05) << int(circuit);  // -45 of the real pole, -90 of A
  }
}

TEST(NgspiceCrossCheck, RoundedPartsAndGainsMatchTheAnalysedSections) {
  for (auto circuit : {CircuitTopology::MFB, CircuitTopology::SallenKey}) {
    BuiltFilter f = design(circuit, 5, 1.0f, 2500, 4700, 2, ResistorMode::Standard1Percent);
    ASSERT_EQ(f.sections.size(), 3u);
    check(f, {2500, 1000, 7000});
  }
}

}  // namespace
}  // namespace lowpass
