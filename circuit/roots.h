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

// Leading coefficients whose term, at the frequency `omega`, is below this fraction of
// the largest term are rounding left-overs and are dropped (an all-pole T(s) would
// otherwise show huge spurious zeros).
inline constexpr double kNegligibleTerm = 1e-6;

// The frequency at which the terms of a polynomial are compared: |c[m]/c[0]|^(1/m) for
// its last non-zero coefficient c[m] (1 when there is none).  The zeros are judged at
// the denominator's scale.
double POLYNOMIAL_SCALE(int n, const std::vector<double>& c);

// Roots of c[0] s^n + ... + c[n]; `roots` gets entries 1..k (entry 0 unused), k the
// degree after dropping leading coefficients that are 0 or negligible at `omega`.
int GET_ROOTS(int n, const std::vector<double>& c, std::vector<FCOMPLEX>& roots, double omega);
int GET_ROOTS(int n, const std::vector<double>& c, std::vector<FCOMPLEX>& roots);

// a[0..m], constant term first; roots 1..m sorted by ascending real part.  1, or 0 when
// an iteration did not converge.
int ZROOTS(const std::vector<FCOMPLEX>& a, int m, std::vector<FCOMPLEX>& roots, int polish);
// 1 converged, 0 after 100 iterations.
int LAGUER(const std::vector<FCOMPLEX>& a, int m, FCOMPLEX* x, float eps, int polish);

// The menu handlers: the roots of DEN, resp. NUM, in their window.
int POLES(ZekoScreen& screen, const TRANSFER_FUNCTION_PARAMETERS& tf);
int ZEROS(ZekoScreen& screen, const TRANSFER_FUNCTION_PARAMETERS& tf);

}  // namespace zeko
