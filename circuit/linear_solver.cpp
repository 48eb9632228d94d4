/*
 * Solves dense linear systems and inverts matrices by LU factoring with row exchanges. LUDCMP
 * factors the matrix in place and records the exchanges; LUBKSB then uses both for one right-hand
 * side, so one factoring can serve many. Matrices are stored row by row from 0, while vectors and
 * the index array count from 1 and need n + 1 entries.
 */
#include "circuit/linear_solver.h"

#include <algorithm>
#include <cmath>

#include "circuit/allocate.h"

namespace zeko {


// Leaves the upper factor on and above the diagonal and the lower one below it, whose diagonal of
// ones is not stored. Returns 0 for a row of zeros or a pivot of exactly 0.
int LUDCMP(float* a, int n, int* index, float* sign) {
  auto A = [a, n](int r, int c) -> float& { return a[(r - 1) * n + (c - 1)]; };
  std::vector<float> vv = Allocate<float>(n + 1, "failure allocating vv in ludcmp()");
  *sign = 1;
  for (int i = 1; i <= n; ++i) {
    float big = 0;
    for (int j = 1; j <= n; ++j) {
      const float temp = std::fabs(A(i, j));
      if (temp > big) big = temp;
    }
    if (big == 0) return 0;
    vv[i] = 1 / big;
  }
  for (int j = 1; j <= n; ++j) {
    for (int i = 1; i < j; ++i) {
      float sum = A(i, j);
      for (int k = 1; k < i; ++k) sum -= A(i, k) * A(k, j);
      A(i, j) = sum;
    }
    float big = 0;
    int imax = j;
    for (int i = j; i <= n; ++i) {
      float sum = A(i, j);
      for (int k = 1; k < j; ++k) sum -= A(i, k) * A(k, j);
      A(i, j) = sum;
      // Candidates are compared relative to the largest entry of their row. For rows (1, 1000) and
      // (1, 1) the scores are 0.001 and 1, so the second becomes the pivot row.
      const float dum = vv[i] * std::fabs(sum);
      if (dum >= big) {
        big = dum;
        imax = i;
      }
    }
    if (j != imax) {
      for (int k = 1; k <= n; ++k) std::swap(A(imax, k), A(j, k));
      *sign = -*sign;
      // Only this half of the exchange is needed, because the scale of row j is not used again.
      vv[imax] = vv[j];
    }
    index[j] = imax;
    if (A(j, j) == 0) return 0;
    if (j != n) {
      const float dum = 1 / A(j, j);
      for (int i = j + 1; i <= n; ++i) A(i, j) *= dum;
    }
  }
  return 1;
}

void LUBKSB(const float* a, int n, const int* index, float* b) {
  auto A = [a, n](int r, int c) { return a[(r - 1) * n + (c - 1)]; };
  // First row with a nonzero right-hand side; sums start there, which saves work on the unit
  // columns of an inversion.
  int ii = 0;
  for (int i = 1; i <= n; ++i) {
    const int ip = index[i];
    float sum = b[ip];
    // Undoes the row exchanges step by step, in the order LUDCMP made them.
    b[ip] = b[i];
    if (ii) {
      for (int j = ii; j < i; ++j) sum -= A(i, j) * b[j];
    } else if (sum != 0) {
      ii = i;
    }
    b[i] = sum;
  }
  for (int i = n; i >= 1; --i) {
    float sum = b[i];
    for (int j = i + 1; j <= n; ++j) sum -= A(i, j) * b[j];
    b[i] = sum / A(i, i);
  }
}

// Both arguments are overwritten: a with its factors and b with the solution. At 0 b is unchanged,
// but a is already partly factored.
int SOLVE_LINEAR_EQUATION(float* a, float* b, int n) {
  std::vector<int> index = Allocate<int>(n + 1, "failure allocating index in solve_linear_equation()");
  float sign = 1;
  if (!LUDCMP(a, n, index.data(), &sign)) return 0;
  LUBKSB(a, n, index.data(), b);
  return 1;
}

int INVERT_SQUARE_MATRIX(const float* a, int n, float* result) {
  std::vector<float> y = Allocate<float>(static_cast<std::size_t>(n) * n, "failure allocating y in invert_square_matrix()");
  std::vector<int> index = Allocate<int>(n + 1, "failure allocating index in invert_square_matrix()");
  // Factoring works on a copy, so the caller's matrix survives.
  std::copy(a, a + static_cast<std::size_t>(n) * n, y.begin());
  float sign = 1;
  if (!LUDCMP(y.data(), n, index.data(), &sign)) return 0;
  std::vector<float> col(n + 1);
  // Solving for column j of the unit matrix gives column j of the inverse.
  for (int j = 1; j <= n; ++j) {
    std::fill(col.begin(), col.end(), 0.0f);
    col[j] = 1;
    LUBKSB(y.data(), n, index.data(), col.data());
    for (int i = 1; i <= n; ++i) result[(i - 1) * n + (j - 1)] = col[i];
  }
  return 1;
}

}  // namespace zeko
