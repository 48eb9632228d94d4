// Crout LU decomposition with partial pivoting and implicit row scaling, in single
// precision, on row-major matrices whose rows and columns count from 1: element (r, c)
// is entry (r - 1) * n + (c - 1).  Vectors count from 1 as well (entry 0 unused).
#pragma once

#include <vector>

namespace zeko {

// Decomposes `a` in place.  `index` receives the pivot row of each column (entries
// 1..n), `sign` +1 or -1 by the parity of the row exchanges.  Returns 0 when a row is
// all zero or a pivot is exactly zero (singular), else 1.
int LUDCMP(float* a, int n, int* index, float* sign);
// Solves with a decomposition from LUDCMP; `b` (entries 1..n) is overwritten by the
// solution.
void LUBKSB(const float* a, int n, const int* index, float* b);
// Decomposes `a` (overwritten) and solves for `b` (entries 1..n).  1 solved, 0 singular.
int SOLVE_LINEAR_EQUATION(float* a, float* b, int n);
// result = a^-1 (both n x n; `a` is left as it was).  1, or 0 when singular.
int INVERT_SQUARE_MATRIX(const float* a, int n, float* result);

}  // namespace zeko
