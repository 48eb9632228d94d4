// Roots in closed form and by Laguerre's method, the dropping of negligible leading
// coefficients, the poles and zeros of computed transfer functions, and a cross-check
// of the root finder against numpy.roots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <fstream>
#include <random>
#include <sstream>

#include "circuit/tests/fixture.h"
#include "platform/testing/python.h"
#include "platform/testing/temp_dir.h"

namespace zeko {
namespace {

using testing::MakeCircuit;
using testing::RecordingScreen;

std::vector<FCOMPLEX> Roots(std::vector<double> c) {
  std::vector<FCOMPLEX> r;
  const int k = GET_ROOTS(static_cast<int>(c.size()) - 1, c, r);
  return std::vector<FCOMPLEX>(r.begin() + 1, r.begin() + 1 + k);
}

void ExpectRoots(const std::vector<FCOMPLEX>& got, const std::vector<std::complex<float>>& want, float tol) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(got[i].R, want[i].real(), tol) << i;
    EXPECT_NEAR(got[i].I, want[i].imag(), tol) << i;
  }
}

TEST(Roots, ClosedFormsKeepTheirOrder) {
  ExpectRoots(Roots({1, 1000}), {{-1000, 0}}, 0);
  ExpectRoots(Roots({1, 2, 5}), {{-1, 2}, {-1, -2}}, 1e-6f);
  ExpectRoots(Roots({1, 3, 2}), {{-1, 0}, {-2, 0}}, 1e-6f);
  ExpectRoots(Roots({1, 2, 1}), {{-1, 0}, {-1, 0}}, 1e-6f);
  EXPECT_TRUE(Roots({0, 0, 1000}).empty());
  ExpectRoots(Roots({0, 2, 4}), {{-2, 0}}, 0);
}

TEST(Roots, LaguerreSortsByRealPart) {
  ExpectRoots(Roots({1, 6, 11, 6}), {{-3, 0}, {-2, 0}, {-1, 0}}, 1e-5f);
  // s^4 + 1 starts Laguerre where the first two derivatives vanish.
  const float h = std::sqrt(0.5f);
  auto r = Roots({1, 0, 0, 0, 1});
  ASSERT_EQ(r.size(), 4u);
  for (const auto& z : r) {
    EXPECT_NEAR(std::fabs(z.R), h, 1e-5);
    EXPECT_NEAR(std::fabs(z.I), h, 1e-5);
  }
  EXPECT_LT(r[0].R, 0);
  EXPECT_GT(r[3].R, 0);
}

TEST(Roots, NegligibleLeadingCoefficientsAreDropped) {
  // Rounding left-overs in front of an all-pole numerator over a 1 krad/s third-order
  // denominator; the test is the same at any frequency scale.
  for (double w : {1.0, 1e3, 1e6}) {
    const std::vector<double> den = {1, 2 * w, 2 * w * w, w * w * w};
    std::vector<FCOMPLEX> r;
    EXPECT_EQ(GET_ROOTS(3, {1e-9, -2e-8 * w, 3e-8 * w * w, 0.5 * w * w * w}, r, &den), 0) << w;
    // Genuine zeros a few decades away are kept: a real zero at 1e4 w, a pair at 30 w.
    EXPECT_EQ(GET_ROOTS(3, {0, 0, 1, 1e4 * w}, r, &den), 1) << w;
    EXPECT_EQ(GET_ROOTS(3, {0, 1, 0, 1e3 * w * w}, r, &den), 2) << w;
    EXPECT_EQ(GET_ROOTS(3, {1, 0, 0, 0}, r, &den), 3) << w;  // a high-pass keeps s^3
    // Without a reference only exact zeros are dropped.
    EXPECT_EQ(GET_ROOTS(3, {1e-9, -2e-8 * w, 3e-8 * w * w, 0.5 * w * w * w}, r), 3) << w;
  }
}

TEST(Roots, LaguerreLeavesNoRootUnfound) {
  // The tenth-order ladder of unit elements: in single precision Laguerre's iteration
  // cycles on one deflated factor unless its cycle is broken.
  const std::vector<double> den = {1, 2, 10, 16, 35, 42, 50, 40, 25, 10, 2};
  std::vector<FCOMPLEX> r;
  ASSERT_EQ(GET_ROOTS(10, den, r), 10);
  for (int i = 1; i <= 10; ++i) {
    std::complex<double> z(r[i].R, r[i].I), p = 0;
    double size = 0;
    for (double c : den) {
      p = p * z + c;
      size = size * std::abs(z) + c;
    }
    EXPECT_LT(std::abs(p), 1e-5 * size) << z;
    EXPECT_LT(r[i].R, 0) << z;
  }
}

TEST(Roots, HighOrderDenominatorsKeepTheirDegree) {
  // Binomial coefficients grow to 1.4e11 in the middle of degree 40; the leading 1 is
  // exact and stays.
  std::vector<double> den(41);
  for (int k = 0; k <= 40; ++k) den[k] = std::tgamma(41.0) / (std::tgamma(k + 1.0) * std::tgamma(41.0 - k));
  std::vector<FCOMPLEX> r;
  EXPECT_EQ(GET_ROOTS(40, den, r, &den), 40);
}

TEST(PolesAndZeros, LcLadderHasThreePolesAndNoZeros) {
  Circuit c = MakeCircuit({{"VS", 1, 0, -1, -1, 1},
                           {"RES", 1, 2, -1, -1, 1000},
                           {"CAP", 2, 0, -1, -1, 1e-6f},
                           {"IND", 2, 3, -1, -1, 2},
                           {"CAP", 3, 0, -1, -1, 1e-6f},
                           {"RES", 3, 0, -1, -1, 1000},
                           {"VM", 3, 0}});
  RecordingScreen s;
  ASSERT_EQ(GET_TF(c, s), 1);
  RecordingScreen p;
  EXPECT_EQ(POLES(p, s.tf), 1);
  EXPECT_EQ(p.rootsTitle, "Poles");
  ExpectRoots(p.roots, {{-1000, 0}, {-500, 866.025f}, {-500, -866.025f}}, 0.05f);
  RecordingScreen z;
  EXPECT_EQ(ZEROS(z, s.tf), 1);
  EXPECT_EQ(z.rootsTitle, "Zeros");
  EXPECT_TRUE(z.roots.empty());
}

// Polynomials from their roots, with numpy finding the same roots in double precision.
std::vector<double> FromRoots(const std::vector<std::complex<double>>& roots) {
  std::vector<std::complex<double>> p = {1};
  for (const auto& r : roots) {
    std::vector<std::complex<double>> q(p.size() + 1, 0);
    for (std::size_t i = 0; i < p.size(); ++i) {
      q[i] += p[i];
      q[i + 1] -= r * p[i];
    }
    p = q;
  }
  std::vector<double> out;
  for (const auto& z : p) out.push_back(z.real());
  return out;
}

TEST(RootsCrossCheck, AgreesWithNumpyUpToDegreeTwenty) {
  struct Case {
    const char* name;
    std::vector<std::complex<double>> roots;
    int multiplicity;  // the largest, which sets how far single precision can go
  };
  std::vector<Case> cases;
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> u(-1, 1);
  // Filter-like roots: pairs and real roots at magnitudes 0.3 to 3 on the left half.
  for (int n : {3, 5, 8, 12, 16, 20}) {
    Case k{"random", {}, 1};
    while (static_cast<int>(k.roots.size()) < n) {
      const double mag = std::exp(1.1 * u(gen)), angle = M_PI * (0.6 + 0.35 * (u(gen) + 1) / 2);
      if (n - static_cast<int>(k.roots.size()) >= 2) {
        k.roots.push_back(std::polar(mag, angle));
        k.roots.push_back(std::polar(mag, -angle));
      } else {
        k.roots.push_back({-mag, 0});
      }
    }
    cases.push_back(k);
  }
  cases.push_back({"wide range", {{-1, 0}, {-10, 0}, {-100, 50}, {-100, -50}, {-1e4, 0}, {-3e3, 0}}, 1});
  cases.push_back({"clustered", {{-1, 0}, {-1.01, 0}, {-1.02, 0}, {-0.99, 0}, {-2, 1}, {-2, -1}}, 1});
  cases.push_back({"double", {{-1, 0}, {-1, 0}, {-3, 0}, {-0.5, 2}, {-0.5, -2}}, 2});
  cases.push_back({"triple", {{-2, 0}, {-2, 0}, {-2, 0}, {-1, 0}}, 3});
  cases.push_back({"Butterworth 10",
                   [] {
                     std::vector<std::complex<double>> r;
                     for (int k = 0; k < 10; ++k) r.push_back(std::polar(1.0, M_PI / 2 + M_PI * (2 * k + 1) / 20));
                     return r;
                   }(),
                   1});

  suite::testing::TempDir dir;
  std::ostringstream script;
  script.precision(17);
  script << "import numpy\n";
  for (const Case& k : cases) {
    script << "r = numpy.roots([";
    for (double c : FromRoots(k.roots)) script << c << ",";
    script << "])\nprint(' '.join('%.12g %.12g' % (z.real, z.imag) for z in r))\n";
  }
  auto numpy = suite::testing::python_command({dir.write("roots.py", script.str()).string()});
  numpy.merge_output = true;
  auto run = suite::testing::run(numpy);
  ASSERT_EQ(run.status, 0) << run.out;
  std::istringstream lines(run.out);
  for (const Case& k : cases) {
    std::string line;
    ASSERT_TRUE(std::getline(lines, line));
    std::istringstream in(line);
    std::vector<std::complex<double>> numpyRoots;
    double re, im;
    while (in >> re >> im) numpyRoots.push_back({re, im});
    ASSERT_EQ(numpyRoots.size(), k.roots.size()) << k.name;
    const auto ours = Roots(FromRoots(k.roots));
    ASSERT_EQ(ours.size(), k.roots.size()) << k.name;
    // Single precision can do no better than its rounding of the coefficients allows:
    // a simple root moves by its condition number times 6e-8, a root of multiplicity k
    // by about the k-th root of 6e-8.  Allow a modest multiple of that.
    const std::vector<double> poly = FromRoots(k.roots);
    const int n = static_cast<int>(poly.size()) - 1;
    auto condition = [&](std::complex<double> z) {
      double scale = 0;
      std::complex<double> d = 0;
      for (int j = 0; j <= n; ++j) {
        scale += std::fabs(poly[j]) * std::pow(std::abs(z), n - j);
        if (j < n) d = d * z + poly[j] * double(n - j);
      }
      return scale / (std::abs(z) * std::abs(d));
    };
    for (const auto& z : ours) {
      double best = 1e300;
      std::complex<double> nearest;
      for (const auto& w : numpyRoots) {
        const double e = std::abs(std::complex<double>(z.R, z.I) - w) / std::abs(w);
        if (e < best) best = e, nearest = w;
      }
      const double tol = k.multiplicity == 1 ? std::max(2e-5, 100 * condition(nearest) * 6e-8)
                                             : 3 * std::pow(6e-8, 1.0 / k.multiplicity);
      EXPECT_LT(best, tol) << k.name << " degree " << n << " root " << z.R << " " << z.I;
      // Well-separated roots need no allowance beyond single precision's own.
      if (k.multiplicity == 1 && (n <= 8 || std::string(k.name) != "random") && std::string(k.name) != "clustered") {
        EXPECT_LT(best, 3e-4) << k.name << " degree " << n;
      }
    }
    for (std::size_t i = 1; i < ours.size(); ++i) EXPECT_LE(ours[i - 1].R, ours[i].R) << k.name;
  }
}

}  // namespace
}  // namespace zeko
