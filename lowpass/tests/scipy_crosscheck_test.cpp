// The prototype sections of every type and order 1 to 10 against scipy's analogue
// prototypes (buttap, cheb1ap, besselap normalised to -3 dB at 1 rad/s), before and
// after scaling to 1 kHz.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <map>
#include <fstream>
#include <sstream>
#include <tuple>

#include "lowpass/prototype_poles.h"
#include "platform/testing/python.h"
#include "platform/testing/temp_dir.h"

namespace lowpass {
namespace {

using Sections = std::vector<std::pair<double, double>>;  // (a, b)
using Key = std::tuple<std::string, std::string, double, int>;

std::map<Key, Sections> scipySections(double w0) {
  suite::testing::TempDir dir;
  auto out = dir / "sections.txt";
  std::string script = std::string(SUITE_SOURCE) + "/lowpass/tests/scipy_sections.py";
  std::ostringstream w;
  w.precision(17);
  w << w0;
  std::map<Key, Sections> result;
  auto run = suite::testing::run_python({script, out.string(), w.str()});
  EXPECT_EQ(run.status, 0) << run.output();
  if (run.status != 0) return result;
  std::ifstream in(out);
  std::string tag, kind;
  double ripple, a, b;
  int n;
  while (in >> tag >> kind >> ripple >> n >> a >> b) result[{tag, kind, ripple, n}].push_back({a, b});
  return result;
}

void sortSections(Sections& s) { std::sort(s.begin(), s.end()); }  // by a: distinct within an order

TEST(ScipyCrossCheck, SectionsOfEveryTypeAndOrder) {
  const double w0 = 6.283186 * 1000;
  auto expected = scipySections(w0);
  ASSERT_FALSE(expected.empty()) << "python3 with scipy did not run";
  int compared = 0;
  std::map<std::string, double> worst;  // largest relative deviation per type, shown below
  for (const auto& [key, sectionsIn] : expected) {
    const auto& [tag, kind, ripple, n] = key;
    FilterType r = kind == "butter" ? kButterworth : kind == "bessel" ? kBessel : float(ripple);
    // The Bessel table holds four to seven digits (3.224 for 3.2240775 is its worst,
    // 2.4e-5); the computed types are single precision.
    const double tol = kind == "bessel" ? 3e-5 : 1e-5;
    RecordingErrorHandler errors;
    SectionCoefficients s;
    computePrototypePoles(n, r, s, errors);
    if (tag == "scaled") scaleToCutoff(1000, s, errors);
    EXPECT_TRUE(errors.codes.empty());
    Sections mine;
    for (int i = 1; i <= sectionCount(n); ++i) mine.push_back({s.a[i], s.b[i]});
    Sections theirs = sectionsIn;
    sortSections(mine);
    sortSections(theirs);
    ASSERT_EQ(mine.size(), theirs.size()) << tag << " " << kind << " " << n;
    for (size_t i = 0; i < mine.size(); ++i) {
      const double scaleA = tag == "scaled" ? w0 : 1, scaleB = scaleA * scaleA;
      EXPECT_NEAR(mine[i].first, theirs[i].first, tol * std::max(std::fabs(theirs[i].first), scaleA))
          << tag << " " << kind << " ripple " << ripple << " n " << n << " section a";
      EXPECT_NEAR(mine[i].second, theirs[i].second, tol * std::max(std::fabs(theirs[i].second), scaleB))
          << tag << " " << kind << " ripple " << ripple << " n " << n << " section b";
      for (auto [m, t] : {std::pair{mine[i].first, theirs[i].first}, {mine[i].second, theirs[i].second}})
        if (t != 0) worst[kind] = std::max(worst[kind], std::fabs(m - t) / std::fabs(t));
      // A real pole is a real pole on both sides.
      EXPECT_EQ(mine[i].first == 0, theirs[i].first == 0) << kind << " " << n;
    }
    ++compared;
  }
  EXPECT_EQ(compared, 2 * 10 * 7);
  for (const auto& [kind, dev] : worst) std::printf("largest relative deviation, %s: %.2g\n", kind.c_str(), dev);
}

}  // namespace
}  // namespace lowpass
