/*
 * Finds the roots of real polynomials in single precision and hands the poles or zeros of a
 * transfer function to the screen. GET_ROOTS narrows the coefficients to float, drops leading ones
 * that do not count and solves degrees 1 and 2 directly. Higher degrees go to ZROOTS, which calls
 * LAGUER for one root at a time and divides each out before seeking the next. Coefficients run
 * from the highest power down in GET_ROOTS but from the constant up in ZROOTS and LAGUER, and
 * roots are stored from index 1.
 */
#include "circuit/roots.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "circuit/allocate.h"

namespace zeko {

FCOMPLEX CADD(FCOMPLEX a, FCOMPLEX b) { return {a.R + b.R, a.I + b.I}; }
FCOMPLEX CSUB(FCOMPLEX a, FCOMPLEX b) { return {a.R - b.R, a.I - b.I}; }
FCOMPLEX CMUL(FCOMPLEX a, FCOMPLEX b) { return {a.R * b.R - a.I * b.I, a.I * b.R + a.R * b.I}; }
FCOMPLEX COMPLEX(float re, float im) { return {re, im}; }
FCOMPLEX RCMUL(float x, FCOMPLEX a) { return {x * a.R, x * a.I}; }

// Divides through by the larger part of b, so no square of b is formed that could overflow or
// underflow. For 1 / (3+4i) the else branch has r = 0.75 and den = 6.25, giving 0.12 - 0.16i. A
// zero b yields no usable number, so callers must rule it out.
FCOMPLEX CDIV(FCOMPLEX a, FCOMPLEX b) {
  FCOMPLEX c;
  if (std::fabs(b.R) >= std::fabs(b.I)) {
    const float r = b.I / b.R, den = b.R + r * b.I;
    c.R = (a.R + r * a.I) / den;
    c.I = (a.I - r * a.R) / den;
  } else {
    const float r = b.R / b.I, den = b.I + r * b.R;
    c.R = (a.R * r + a.I) / den;
    c.I = (a.I * r - a.R) / den;
  }
  return c;
}

float CABS(FCOMPLEX z) {
  const float x = std::fabs(z.R), y = std::fabs(z.I);
  if (x == 0) return y;
  if (y == 0) return x;
  if (x > y) {
    const float t = y / x;
    return x * std::sqrt(1 + t * t);
  }
  const float t = x / y;
  return y * std::sqrt(1 + t * t);
}

// Gives the root whose real part is not negative. For -4 + 0i, w is 2 and the lower branch returns
// 0 + 2i. Zero returns early because both branches would otherwise divide by w = 0.
FCOMPLEX CSQRT(FCOMPLEX z) {
  if (z.R == 0 && z.I == 0) return {0, 0};
  const float x = std::fabs(z.R), y = std::fabs(z.I);
  float w;
  if (x >= y) {
    const float r = y / x;
    w = std::sqrt(x) * std::sqrt(0.5f * (1 + std::sqrt(1 + r * r)));
  } else {
    const float r = x / y;
    w = std::sqrt(y) * std::sqrt(0.5f * (r + std::sqrt(1 + r * r)));
  }
  FCOMPLEX c;
  if (z.R >= 0) {
    c.R = w;
    c.I = z.I / (2 * w);
  } else {
    c.I = z.I >= 0 ? w : -w;
    c.R = z.I / (2 * c.I);
  }
  return c;
}

int LAGUER(const std::vector<FCOMPLEX>& a, int m, FCOMPLEX* x, float eps, int polish) {
  constexpr float kEpss = 6e-8f;
  constexpr int kMaxIterations = 100;
  constexpr int kCycleBreak = 10;
  // Iterations 10, 20, ... 100 take entries 0 to 9 in turn, so the tenth step is halved and the
  // twentieth quartered.
  constexpr float kFraction[10] = {0.5f, 0.25f, 0.75f, 0.13f, 0.38f, 0.62f, 0.88f, 1.0f, 0.5f, 0.25f};
  for (int iter = 1; iter <= kMaxIterations; ++iter) {
    FCOMPLEX b = a[m];
    float err = CABS(b);
    FCOMPLEX d{0, 0}, f{0, 0};
    const float abx = CABS(*x);
    // One Horner pass leaves the polynomial's value in b, its first derivative in d and half its
    // second derivative in f. The order f, d, b matters, as each update needs the previous value
    // of the next one. err gathers a bound on the rounding error of b.
    for (int j = m - 1; j >= 0; --j) {
      f = CADD(CMUL(*x, f), d);
      d = CADD(CMUL(*x, d), b);
      b = CADD(CMUL(*x, b), a[j]);
      err = CABS(b) + abx * err;
    }
    err *= kEpss;
    // An exact zero of b also ends here, which keeps the divisions by b below from dividing by
    // zero.
    if (CABS(b) <= err) return 1;
    const FCOMPLEX g = CDIV(d, b);
    const FCOMPLEX g2 = CMUL(g, g);
    const FCOMPLEX h = CSUB(g2, RCMUL(2, CDIV(f, b)));
    const FCOMPLEX sq = CSQRT(RCMUL(static_cast<float>(m - 1), CSUB(RCMUL(static_cast<float>(m), h), g2)));
    FCOMPLEX gp = CADD(g, sq);
    const FCOMPLEX gm = CSUB(g, sq);
    // The larger denominator gives the shorter step and avoids cancellation between g and sq.
    if (CABS(gp) < CABS(gm)) gp = gm;
    // Both denominators vanish where the first two derivatives do (x^n + c from 0):
    // step off along the unit circle instead of dividing by zero.
    const FCOMPLEX dx = CABS(gp) > 0 ? CDIV(COMPLEX(static_cast<float>(m), 0), gp)
                                     : RCMUL(1 + abx, COMPLEX(std::cos(float(iter)), std::sin(float(iter))));
    const FCOMPLEX x1 = CSUB(*x, dx);
    if (x->R == x1.R && x->I == x1.I) return 1;
    // In single precision the iteration can settle into a cycle that neither meets the
    // rounding test nor repeats exactly: every tenth step is a fraction of the full one.
    if (iter % kCycleBreak)
      *x = x1;
    else
      *x = CSUB(*x, RCMUL(kFraction[(iter / kCycleBreak - 1) % 10], dx));
    // When polishing, this looser test is skipped and the iteration runs on to the rounding limit.
    if (!polish && CABS(dx) <= eps * CABS(*x)) return 1;
  }
  return 0;
}

int ZROOTS(const std::vector<FCOMPLEX>& a, int m, std::vector<FCOMPLEX>& roots, int polish) {
  constexpr float kEps = 2.0e-6f;
  // Deflation overwrites this copy; polishing below needs the untouched coefficients in a, because
  // each division adds rounding error.
  std::vector<FCOMPLEX> ad(a.begin(), a.begin() + m + 1);
  for (int j = m; j >= 1; --j) {
    FCOMPLEX x{0, 0};
    if (!LAGUER(ad, j, &x, kEps, 0)) return 0;
    if (std::fabs(x.I) <= 2 * kEps * std::fabs(x.R)) x.I = 0;
    roots[j] = x;
    // Synthetic division by (s - x). With {2, -3, 1} and root 1, ad becomes {-2, 1} in its low
    // entries, that is s - 2; the remainder left in b is dropped.
    FCOMPLEX b = ad[j];
    for (int jj = j - 1; jj >= 0; --jj) {
      const FCOMPLEX c = ad[jj];
      ad[jj] = b;
      b = CADD(CMUL(x, b), c);
    }
  }
  if (polish)
    for (int j = 1; j <= m; ++j)
      if (!LAGUER(a, m, &roots[j], kEps, 1)) return 0;
  for (int j = 2; j <= m; ++j) {
    const FCOMPLEX x = roots[j];
    int i = j - 1;
    for (; i >= 1; --i) {
      if (roots[i].R <= x.R) break;
      roots[i + 1] = roots[i];
    }
    roots[i + 1] = x;
  }
  return 1;
}

int GET_ROOTS(int n, const std::vector<double>& coefficients, std::vector<FCOMPLEX>& roots,
              const std::vector<double>* reference) {
  if (n < 0 || coefficients.size() < static_cast<std::size_t>(n + 1)) return 0;
  std::vector<float> c = Allocate<float>(n + 1, "failure allocating poly in get_roots()");
  for (int k = 0; k <= n; ++k) c[k] = static_cast<float>(coefficients[k]);
  // Each power is compared with the same power of the denominator, so the test does
  // not depend on the frequency scale nor on how the coefficients grow with degree.
  const bool compare = reference && reference->size() >= static_cast<std::size_t>(n + 1);
  // The gain is the largest ratio of matching powers. NUM {1e-9, 10, 100} against DEN {1, 10, 100}
  // gives 1, so the first coefficient falls below 1e-6 and is dropped, leaving the single root
  // -10.
  double gain = 0;
  if (compare)
    for (int k = 0; k <= n; ++k)
      if ((*reference)[k] != 0) gain = std::max(gain, std::fabs(double(c[k]) / (*reference)[k]));
  auto negligible = [&](int k) {
    if (c[k] == 0) return true;
    return compare && std::fabs(double(c[k])) < kNegligibleCoefficient * gain * std::fabs((*reference)[k]);
  };
  int first = 0;
  while (first <= n && negligible(first)) ++first;
  const int degree = n - first;
  // Entry 0 is created even when no root exists, so a caller can still form begin() + 1.
  roots.assign(std::max(degree, 0) + 1, FCOMPLEX{});
  if (degree <= 0) return 0;
  const float* p = c.data() + first;
  if (degree == 1) {
    roots[1] = {-p[1] / p[0], 0};
  } else if (degree == 2) {
    // For 1, 2, 5 the discriminant is -16 and the roots are -1 ± 2i. Real roots come larger first
    // when a is positive, unlike the ascending order of ZROOTS.
    const float a = p[0], b = p[1], cc = p[2];
    const float disc = b * b - 4 * a * cc;
    if (disc >= 0) {
      const float r = std::sqrt(disc);
      roots[1] = {(-b + r) / (2 * a), 0};
      roots[2] = {(-b - r) / (2 * a), 0};
    } else {
      const float re = -b / (2 * a), im = std::sqrt(-disc) / (2 * a);
      roots[1] = {re, im};
      roots[2] = {re, -im};
    }
  } else {
    std::vector<FCOMPLEX> a = Allocate<FCOMPLEX>(degree + 1, "failure allocating c_coef");
    for (int k = 0; k <= degree; ++k) a[k] = {p[degree - k], 0};
    ZROOTS(a, degree, roots, 1);
  }
  return degree;
}

namespace {

int ShowRootsOf(ZekoScreen& screen, std::string_view title, const std::vector<double>& poly,
                const TRANSFER_FUNCTION_PARAMETERS& tf, const char* message) {
  std::vector<FCOMPLEX> roots;
  try {
    // Room for the highest possible degree is taken here, so that running out of memory becomes a
    // FatalError with the caller's message; the later assign in GET_ROOTS fits in this capacity.
    roots.reserve(tf.N + 1);
  } catch (const std::bad_alloc&) {
    throw FatalError(message);
  }
  const int k = GET_ROOTS(tf.N, poly, roots, &tf.DEN);
  screen.ShowRoots(title, std::vector<FCOMPLEX>(roots.begin() + 1, roots.begin() + 1 + k));
  return 1;
}

}  // namespace

int POLES(ZekoScreen& screen, const TRANSFER_FUNCTION_PARAMETERS& tf) {
  return ShowRootsOf(screen, "Poles", tf.DEN, tf, "failure allocating poles in poles()");
}

int ZEROS(ZekoScreen& screen, const TRANSFER_FUNCTION_PARAMETERS& tf) {
  return ShowRootsOf(screen, "Zeros", tf.NUM, tf, "failure allocating poles in zeros()");
}

}  // namespace zeko
