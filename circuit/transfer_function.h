// T(s) from the circuit's one independent source to its one meter: the resistive
// equivalent (every capacitor replaced by a voltage source), its state equations by
// unit excitations, and the LeVerrier-Faddeev recurrence for N(s) and D(s).
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

#include "circuit/screen.h"
#include "circuit/store.h"

namespace zeko {

// Entry k of NUM and DEN is the coefficient of s^(N - k); DEN[0] is 1.
struct TRANSFER_FUNCTION_PARAMETERS {
  int16_t N = 0;
  int IBN = 0;  // the input source's branch
  int16_t ODN = 0, ODT = 1;
  std::vector<double> NUM, DEN;
  // The unit excitation of the input branch, in the source's own unit: 1 except for a
  // voltage source with an output resistance R, whose Norton branch carries V/R.
  float INPUT_SCALE = 1;
};

struct STATE_EQUATION_PARAMETERS {
  int N = 0;
  std::vector<float> A;  // N x N, row-major, (i, j) from 1 at (i-1)*N + (j-1)
  std::vector<float> B, C;  // entries 0..N-1
  float D = 0;
};

struct RE_MNA_PARAMETERS {
  int N = 0, NR = 0, NNV = 0;
  std::vector<int16_t> ROW, COL;
  std::vector<int> CSBN;  // entry k (from 1): the current-source branch of capacitor k
  std::vector<float> G;   // NR x NR, row-major
  std::vector<float> JS;  // entries 1..NR: the right-hand side, then variable column c
  std::vector<int> INDEX;  // the pivots of G's decomposition
};

// "T(s) analysis": 1 after the transfer-function menu, else 0.
int GET_TF(Circuit& c, ZekoScreen& screen);

int CKT_ORDER(const Circuit& c);
TRANSFER_FUNCTION_PARAMETERS MALLOC_TRANSFER_FUNCTION(int order);
int CALC_TF_COEF(Circuit& c, ZekoScreen& screen, TRANSFER_FUNCTION_PARAMETERS& tf, int odn, int odt,
                 int ibn);
int TF_RE(Circuit& c, ZekoScreen& screen, TRANSFER_FUNCTION_PARAMETERS& tf);
int MAKE_RE_MNA(Circuit& c, ZekoScreen& screen, RE_MNA_PARAMETERS& re, const TRANSFER_FUNCTION_PARAMETERS& tf);
STATE_EQUATION_PARAMETERS MALLOC_STATE_EQUATION(int order);
int FORM_STATE_EQN_RE(const Circuit& c, RE_MNA_PARAMETERS& re, STATE_EQUATION_PARAMETERS& st,
                      const TRANSFER_FUNCTION_PARAMETERS& tf);
float OUTPUT(const Circuit& c, const RE_MNA_PARAMETERS& re, const TRANSFER_FUNCTION_PARAMETERS& tf);
// The ordinal of a NORC branch among the NORC branches up to it.
int CAPACITOR_NUMBER(const Circuit& c, int branch);

void LEVERIER(const STATE_EQUATION_PARAMETERS& st, TRANSFER_FUNCTION_PARAMETERS& tf);
// One step of the recurrence: F = M; c = trace(F)/k; F = F - c I; M = P F; returns c.
double NEXT_COEF(const float* p, float* f, float* m, int n, int k);
double TRACE(const float* a, int n);
void COPY_SQUARE_MATRIX(const float* from, float* to, int n);
void ZERO_SQUARE_MATRIX(float* a, int n);
void MULT_SQUARE_MATRIX(const float* a, const float* b, float* product, int n);

// 1 when every coefficient fits a single-precision number (those below the smallest
// normal one become 0), 0 on overflow.
int CHECK_TF_COEF(int order, std::vector<double>& num, std::vector<double>& den);

// T(j omega).  Both polynomials are evaluated by Horner's rule in s, or in 1/s above
// |s| = 1 (T = sum NUM[k] s^-k / sum DEN[k] s^-k), so no power of omega overflows.
std::complex<double> TF_VALUE(const TRANSFER_FUNCTION_PARAMETERS& tf, double omega);

// The texts of the refusals.
inline constexpr const char* kUnableTitle = "Unable to calculate T(s)";

}  // namespace zeko
