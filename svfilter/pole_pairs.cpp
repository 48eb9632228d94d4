/*
 * Calculates the frequency and Q of each section for the chosen filter family and response.
 * FETCHFQ first fills a low-pass prototype with frequencies relative to fc, passes it through TRAN
 * for other responses and finally multiplies by fc. TRAN works in place and can change the section
 * count, so later steps must read the count again. An unrealisable result ends the work before the
 * tables in Hz are filled. In the prototype, Q rises with the section number, and an odd order has
 * its real pole in section 1.
 */
#include "svfilter/pole_pairs.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace svf {

namespace {

// The hyperbolic functions as the designer defines them.
double FNSINH(double x) { return (std::exp(x) - std::exp(-x)) / 2; }
double FNCOSH(double x) { return (std::exp(x) + std::exp(-x)) / 2; }
double FNASINH(double x) { return std::log(std::sqrt(x * x + 1) + x); }
// Needs x of at least 1; below that the square root is undefined.
double FNACOSH(double x) { return std::log(std::sqrt(x * x - 1) + x); }

struct BesselCell {
  float f0, q;
};

// Bessel prototype sections by order, rising Q; a Q of 0.5 is the real pole.
const BesselCell kBessel[11][5] = {
    {}, {},
    {{1.2742f, 0.57735f}},
    {{1.32475f, 0.5f}, {1.4493f, 0.69104f}},
    {{1.43241f, 0.52193f}, {1.60594f, 0.80554f}},
    {{1.5047f, 0.5f}, {1.55876f, 0.56354f}, {1.75812f, 0.91652f}},
    {{1.60653f, 0.51032f}, {1.69186f, 0.6112f}, {1.90782f, 1.0233f}},
    {{1.68713f, 0.5f}, {1.71911f, 0.53235f}, {1.82539f, 0.66083f}, {2.05279f, 1.1263f}},
    {{1.78143f, 0.50599f}, {1.83514f, 0.55961f}, {1.95645f, 0.71085f}, {2.19237f, 1.2257f}},
    {{1.856602f, 0.5f}, {1.878405f, 0.519708f}, {1.947867f, 0.589406f}, {2.080407f, 0.76061f},
     {2.322334f, 1.321911f}},
    {{1.942709f, 0.503912f}, {1.980558f, 0.537552f}, {2.062213f, 0.62047f},
     {2.203759f, 0.80979f}, {2.450634f, 1.415309f}},
};

void Butterworth(int n, double pi, SectionList& w, SlotTable& q) {
  const double step = pi / n;
  if (n % 2 == 0) {
    for (int k = 1; k <= n / 2; ++k) {
      const double angle = step / 2 + (k - 1) * step;
      w[k] = 1;
      q[0][k] = static_cast<float>(0.5 / std::cos(angle));
    }
  } else {
    w[1] = 1;
    q[0][1] = 0.5f;
    for (int k = 2; k <= (n + 1) / 2; ++k) {
      w[k] = 1;
      q[0][k] = static_cast<float>(0.5 / std::cos((k - 1) * step));
    }
  }
}

}  // namespace

void TRAN(SectionList& w, SlotTable& q, float& count, const float& bpQ,
          const std::string& responseType, float& unrealisable, const float& pi) {
  const int n = Index(count, 0, kTableSize - 1);
  if (responseType == "Highpass" || responseType == "Notch") {
    // A frequency of 0 in entry 1 marks a section without a zero, as in an odd inverse Chebyshev
    // order, and must not be inverted.
    for (int k = w[1] == 0 ? 2 : 1; k <= n; ++k) w[k] = 1 / w[k];
  }
  if (responseType != "Bandpass" && responseType != "Notch") return;

  unrealisable = 0;
  // Results are collected apart because one entry can yield two sections, and writing in place
  // would overwrite entries not yet read.
  std::array<float, 21> newW{}, newQ{};
  int c = 0;
  const double P = pi;
  for (int k = 1; k <= n; ++k) {
    const double wk = w[k], qk = q[0][k];
    const double h = 1 / (2 * qk);
    // A Q of exactly 0.5 makes the root 0: the real pole.
    const std::complex<double> p(-wk * h, wk * std::sqrt(std::max(0.0, 1 - h * h)));
    for (int pass = 0; pass < 2; ++pass) {
      // A real pole is its own conjugate, so it yields one section instead of two.
      if (pass == 1 && p.imag() == 0) break;
      const std::complex<double> pole = pass == 0 ? p : std::conj(p);
      // Each list entry gives at most two sections; the tables hold ten.
      if (c >= kTableSize - 1) {
        unrealisable = 1;
        return;
      }
      ++c;
      // Solves s + 1/s = pole / bpQ, so s is z plus a root of z * z - 1. A real pole at -1 with
      // bpQ = 1 gives z = -0.5 and s = -0.5 + 0.866j: frequency 1, Q 1.
      const std::complex<double> z = pole / (2.0 * bpQ);
      const std::complex<double> d = z * z - 1.0;
      // A negative real part keeps the division below defined and puts the halved angle between
      // about 45 and 135 degrees, which selects the root in the upper half-plane.
      if (d.real() >= 0) {
        unrealisable = 1;
        return;
      }
      double angle = std::atan(d.imag() / d.real()) - P;
      if (angle <= 0) angle += 2 * P;
      const std::complex<double> root =
          std::sqrt(std::abs(d)) * std::complex<double>(std::cos(angle / 2), std::sin(angle / 2));
      const std::complex<double> s = z + root;
      // A missing zero stays missing and takes one section, just as the real pole beside it does,
      // so both lists keep the same numbering.
      if (wk == 0) {
        newW[c] = 0;
        newQ[c] = 100000;
      } else {
        newW[c] = static_cast<float>(std::abs(s));
        newQ[c] = static_cast<float>(-std::abs(s) / (2 * s.real()));
      }
    }
  }
  count = static_cast<float>(c);
  for (int k = 1; k <= c; ++k) {
    w[k] = newW[k];
    q[0][k] = newQ[k];
  }
}

void FETCHFQ(float& invChebF3db, float& chebF3db, float& unrealisable, const float& rippleDb,
             const float& aminDb, const float& pi, SlotTable& designQ, const std::string& parity,
             const float& protoOrder, SectionList& poleFreqNorm, SlotTable& sectionF0,
             SlotTable& sectionQ, float& pairCount, const float& fc,
             const std::string& responseType, const std::string& filterType, const float& order,
             float& designError, SectionList& zeroFreqNorm, SlotTable& sectionFz,
             SlotTable& zeroQ, const float& bpQ) {
  const int n = Index(protoOrder, 1, 10);
  const int pairs = Index(pairCount, 0, kMaxSections);
  const double P = pi;

  if (filterType == "Chebyschev") {
    const double eps = std::sqrt(std::exp(rippleDb / 4.3429448) - 1);
    const double a = FNASINH(1 / eps) / n;
    const int m = (n + 1) / 2;
    for (int j = 1; j <= m; ++j) {
      // The smallest angle has the highest Q, so sections are filled from the last to the first.
      const int k = m + 1 - j;
      const double phi = ((2.0 * j - 1) / (2.0 * n)) * P;
      const double sigma = FNSINH(a) * std::sin(phi);
      const double omega = FNCOSH(a) * std::cos(phi);
      const double w = std::sqrt(sigma * sigma + omega * omega);
      poleFreqNorm[k] = static_cast<float>(w);
      sectionQ[0][k] = static_cast<float>(w / (2 * sigma));
    }
    // Makes the value exact, since other code recognises the real pole by comparing Q with 0.5.
    if (n % 2 == 1) sectionQ[0][1] = 0.5f;
    // In single precision, so that a ripple of 3.0103 dB gives eps2 = 1 exactly.
    const float eps2 = std::sqrt(std::pow(10.0f, 0.1f * rippleDb) - 1.0f);
    if (eps2 >= 1) {
      chebF3db = 0;
    } else {
      // The 3 dB point lies beyond the ripple band: 2 dB of ripple at order 3 gives ch of about
      // 1.033, so fc = 1000 becomes 1033 Hz for low-pass and 968 Hz for high-pass.
      const double ch = FNCOSH(FNACOSH(1.0 / eps2) / n);
      chebF3db = static_cast<float>(responseType == "Highpass" ? fc / ch : fc * ch);
      if (parity == "EVEN") chebF3db = 0;
    }
  } else if (filterType == "Bessel") {
    const int b = Index(protoOrder, 2, 10);
    for (int k = 1; k <= pairs; ++k) {
      poleFreqNorm[k] = kBessel[b][k - 1].f0;
      sectionQ[0][k] = kBessel[b][k - 1].q;
    }
  } else if (filterType == "InvChebyschev") {
    const double eps = 1 / std::sqrt(std::pow(10.0, 0.1 * aminDb) - 1);
    const double a = FNASINH(1 / eps) / n;
    const double ch = FNCOSH(FNACOSH(1 / eps) / n);
    // Here fc is the stop-band edge, so the low-pass 3 dB point lies below it: 20 dB at order 3
    // gives ch of about 1.54 and 650 Hz for fc = 1000.
    invChebF3db = static_cast<float>(fc / ch);
    if (responseType == "Highpass") invChebF3db = static_cast<float>(double(fc) * fc / (fc / ch));
    const double step = 180.0 / n;
    double angle = n % 2 == 0 ? 180.0 / n : 0;
    for (int k = 1; k <= pairs; ++k) {
      if (k == 1 && parity == "EVEN") angle /= 2;
      const double sigma = -FNSINH(a) * std::cos(2 * P * angle / 360);
      const double omega = FNCOSH(a) * std::sin(2 * P * angle / 360);
      const double w = std::sqrt(sigma * sigma + omega * omega);
      poleFreqNorm[k] = static_cast<float>(w);
      sectionQ[0][k] = static_cast<float>(-w / (2 * sigma));
      angle += step;
    }
    for (int k = 1; k <= pairs; ++k) {
      // The reciprocals turn the Chebyshev pole frequencies into inverse Chebyshev ones; Q is
      // unchanged.
      poleFreqNorm[k] = 1 / poleFreqNorm[k];
      zeroFreqNorm[k] = 0;
    }
    int j = pairs;
    for (int i = 1; i <= n && j >= 1; i += 2, --j) {
      // The zero nearest the edge goes to the section with the highest Q: for n = 4, section 2
      // gets 1.082 and section 1 gets 2.613.
      float z = static_cast<float>(1 / std::cos((P / (2 * n)) * i));
      if (std::fabs(z) > 100) z = 0;  // the real pole of an odd order has no zero
      zeroFreqNorm[j] = z;
    }
  } else {  // "Butterworth", "Tuned"
    Butterworth(n, P, poleFreqNorm, sectionQ);
  }

  if (responseType != "Lowpass") {
    TRAN(poleFreqNorm, sectionQ, pairCount, bpQ, responseType, unrealisable, pi);
    if (unrealisable == 1) return;
    if (filterType == "InvChebyschev") {
      // A copy, so that the count TRAN returns for the zeros does not replace pairCount. The very
      // high Q places the zeros almost on the imaginary axis.
      float zeroCount = pairCount;
      for (int k = 1; k <= Index(zeroCount); ++k) zeroQ[0][k] = 100000;
      TRAN(zeroFreqNorm, zeroQ, zeroCount, bpQ, responseType, unrealisable, pi);
    }
    if (unrealisable == 1) return;
  }

  const int count = Index(pairCount, 0, kTableSize - 1);
  for (int k = 1; k <= count; ++k) {
    if (sectionQ[0][k] > 400) designError = 1;
    // RestoreQ copies this back after compensation has changed sectionQ.
    designQ[0][k] = sectionQ[0][k];
  }
  for (int k = 1; k <= count; ++k) {
    sectionF0[0][k] = poleFreqNorm[k] * fc;
    sectionFz[0][k] = zeroFreqNorm[k] * fc;
    if (responseType == "Notch") sectionFz[0][k] = fc;
  }
}

}  // namespace svf
