/*
 * Turns a pole count and a type code into section coefficients a and b at 1 rad/s, then moves them
 * to the real cutoff. The tables are filled first and scaled once after each fill, because scaling
 * works in place and a second pass would multiply again. In the shared tables a = 0 marks a real
 * pole and b = 0 ends the list of sections in use.
 */
#include "lowpass/prototype_poles.h"

#include <cmath>

#include "lowpass/checked_arithmetic.h"

namespace lowpass {

namespace {

constexpr double kPi = 3.141593;    // the single-precision constants of the designer
constexpr double kTwoPi = 6.283186;

// Rows of the Bessel table, order 1 to 10, n div 2 + n mod 2 pairs each.
constexpr BesselPair kBesselTable[] = {
    {0, 1},
    {2.2032f, 1.61803f},
    {2.09482f, 2.0956f}, {0, 1.32268f},
    {1.99042f, 2.57078f}, {2.74014f, 2.04539f},
    {1.91535f, 3.08135f}, {2.76175f, 2.42222f}, {0, 1.50232f},
    {1.86131f, 3.6279f}, {2.76372f, 2.85329f}, {3.14298f, 2.57256f},
    {1.81974f, 4.2004f}, {2.75781f, 3.3212f}, {3.224f, 2.94588f}, {0, 1.68437f},
    {1.78574f, 4.7905f}, {2.74768f, 3.8150f}, {3.2739f, 3.3566f}, {3.5148f, 3.16294f},
    {1.7568f, 5.393238f}, {2.735179f, 4.328094f}, {3.304795f, 3.794186f}, {3.614346f, 3.528409f},
    {0, 1.856602f},
    {1.731518f, 6.005607f}, {3.323631f, 4.252724f}, {3.85525f, 3.774121f}, {3.684402f, 3.922613f},
    {2.721392f, 4.856544f},
};

}  // namespace

FilterKind kindOf(FilterType r) {
  if (r == 0) return FilterKind::Butterworth;
  if (r > 0) return FilterKind::Chebyshev;
  if (r == kBessel) return FilterKind::Bessel;
  return FilterKind::FixedQ;
}

const BesselPair* besselRow(int n) {
  if (n < 1 || n > kMaxPoles) return nullptr;
  int start = 0;
  // Rows of the lower orders are skipped: for n = 4 the orders 1, 2 and 3 take 1, 1 and 2 rows, so
  // start is 4.
  for (int order = 1; order < n; ++order) start += sectionCount(order);
  return &kBesselTable[start];
}

void computePrototypePoles(int n, FilterType r, SectionCoefficients& s, ErrorHandler& errors) {
  // Stale sections of a larger order would otherwise be scaled again and again.
  s.clear();
  FilterKind kind = kindOf(r);
  if (kind == FilterKind::FixedQ) {
    Statement st(errors);
    s.b[1] = 1;
    // A fixed-Q code is the negated Q: r = -2 stores a = 0.5, and with b = 1 that gives Q =
    // sqrt(b) / a = 2.
    st.store(s.a[1], st.div(-1.0, r));
    return;
  }
  if (n > kMaxPoles) {
    errors.reportError(pc::basic::subscript_out_of_range);
    return;
  }
  int count = sectionCount(n);
  if (kind == FilterKind::Bessel) {
    const BesselPair* row = besselRow(n);
    for (int i = 1; row != nullptr && i <= count; ++i) {
      s.a[i] = row[i - 1].a;
      s.b[i] = row[i - 1].b;
    }
    return;
  }

  Statement st(errors);
  float e = 0, m = 0;
  if (kind == FilterKind::Chebyshev) {
    // For r = 3 dB, e is sqrt(10^0.3 - 1), about 0.998. The next line is asinh(1/e) / n written
    // out with a logarithm.
    st.store(e, st.sqrt(st.pow10(r / 10.0) - 1));
    st.store(m, st.div(st.log(st.div(1.0, e) + st.sqrt(st.div(1.0, double(e) * e) + 1)), n));
  }
  for (int i = 1; i <= count; ++i) {
    float theta = static_cast<float>((2.0 * i - 1) / (2.0 * n) * kPi);
    if (kind == FilterKind::Butterworth) {
      s.b[i] = 1;
      // The middle section of an odd order is the real pole; found by its index, as
      // sin(theta) need not come out as exactly 1.
      if (n % 2 == 1 && i == count)
        s.a[i] = 0;
      else
        st.store(s.a[i], 2 * std::sin(theta));
      continue;
    }
    float sigma = 0, omega = 0;
    st.store(sigma, -std::sin(theta) * (std::exp(m) - std::exp(-m)) / 2);
    st.store(omega, std::cos(theta) * (std::exp(m) + std::exp(-m)) / 2);
    // At the middle angle of an odd order the cosine comes out tiny rather than 0. Without this
    // tolerance the real pole would be stored as a second-order section with a double pole.
    if (std::fabs(omega) < 1e-5) {
      s.b[i] = std::fabs(sigma);
      s.a[i] = 0;
    } else {
      st.store(s.b[i], double(sigma) * sigma + double(omega) * omega);
      st.store(s.a[i], -2.0 * sigma);
    }
  }
}

void scaleToCutoff(float fc, SectionCoefficients& s, ErrorHandler& errors) {
  Statement st(errors);
  float w0 = 0;
  st.store(w0, kTwoPi * fc);
  for (int i = 1; i <= kSectionSlots && s.b[i] != 0; ++i) {
    // The test on a must come before a is scaled below; a second-order b gets its other factor of
    // w0 here.
    if (s.a[i] != 0) st.store(s.b[i], double(s.b[i]) * w0);
    st.store(s.b[i], double(s.b[i]) * w0);
    st.store(s.a[i], double(s.a[i]) * w0);
  }
}

}  // namespace lowpass
