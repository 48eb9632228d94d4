// Poles and zeros: roots of the transfer function's polynomials, in closed form up to
// the second degree and by Laguerre's method with deflation and polishing above, in
// single-precision complex arithmetic.
#pragma once

#include <string_view>
#include <vector>

#include "circuit/screen.h"
#include "circuit/transfer_function.h"

namespace zeko {

struct FCOMPLEX {
  float R = 0, I = 0;
};

FCOMPLEX CADD(FCOMPLEX a, FCOMPLEX b);
FCOMPLEX CSUB(FCOMPLEX a, FCOMPLEX b);
FCOMPLEX CMUL(FCOMPLEX a, FCOMPLEX b);
FCOMPLEX COMPLEX(float re, float im);
FCOMPLEX CDIV(FCOMPLEX a, FCOMPLEX b);
float CABS(FCOMPLEX z);
FCOMPLEX CSQRT(FCOMPLEX z);
FCOMPLEX RCMUL(float x, FCOMPLEX a);

// A numerator coefficient is a rounding left-over (an all-pole T(s) would otherwise
// show huge spurious zeros) when it is below this fraction of the denominator's
// coefficient of the same power times the gain scale of T(s), max |NUM[k]| / |DEN[k]|.
inline constexpr double kNegligibleCoefficient = 1e-6;

// Roots of c[0] s^n + ... + c[n]; `roots` gets entries 1..k (entry 0 unused), k the
// degree after dropping leading coefficients that are exactly 0 or, when `reference`
// (the denominator) is given, negligible against it as above.
int GET_ROOTS(int n, const std::vector<double>& c, std::vector<FCOMPLEX>& roots,
              const std::vector<double>* reference = nullptr);

// a[0..m], constant term first; roots 1..m sorted by ascending real part.  1, or 0 when
// an iteration did not converge.
int ZROOTS(const std::vector<FCOMPLEX>& a, int m, std::vector<FCOMPLEX>& roots, int polish);
// 1 converged, 0 after 100 iterations.
int LAGUER(const std::vector<FCOMPLEX>& a, int m, FCOMPLEX* x, float eps, int polish);

// The menu handlers: the roots of DEN, resp. NUM, in their window.
int POLES(ZekoScreen& screen, const TRANSFER_FUNCTION_PARAMETERS& tf);
int ZEROS(ZekoScreen& screen, const TRANSFER_FUNCTION_PARAMETERS& tf);

}  // namespace zeko
