// Complex numbers of the demonstrators' phasor arithmetic.  One record holds a number in
// rectangular form (x real, y imaginary) or in polar form (x magnitude, y angle in
// degrees); each operation says which form it reads and writes.  Operands are passed by
// value and results through a pointer, so a result may overwrite an operand.
#pragma once

namespace conlib {

struct cmplx {
  double x = 0;
  double y = 0;
};

// The degree factors are the library's own rounded constants, not derived from pi, so
// that results agree with the tables students were given.
inline constexpr double kPolarThreshold = 1e-30;
inline constexpr double kDegreesPerRadian = 57.2957795;
inline constexpr double kRadiansPerDegree = 0.01745329;
// The rotavis build converts with exact factors instead: its screens convert the same
// phasors to polar form and back again and again, and the rounded factors shrink an
// angle a little with each pass (-120 shows as -119.9999 by the fourth).
inline constexpr double kExactDegreesPerRadian = 57.295779513082320876798;
inline constexpr double kExactRadiansPerDegree = 0.017453292519943295769237;

void ldcmplx(cmplx* c, double re, double im);
// Rectangular to polar in place; the angle lies in (-180, 180].  A number whose two
// parts are both within 1e-30 of zero is left as it is.
void conv2polar(cmplx* c);
// Polar to rectangular in place.
void conv2rect(cmplx* c);

int cmplx_add(cmplx a, cmplx b, cmplx* r);
int cmplx_sub(cmplx a, cmplx b, cmplx* r);
int cmplx_mul(cmplx a, cmplx b, cmplx* r);
// a / b through the polar form of b (so the two degree factors leave a small error).
int cmplx_div(cmplx a, cmplx b, cmplx* r);

// C = A x B for row-major matrices; -1 (C untouched) when A's columns differ from B's
// rows.  C must not overlap A or B.
int cmplx_matrix_mul(const cmplx* a, const cmplx* b, cmplx* c, int rows_a, int cols_a,
                     int rows_b, int cols_b);

}  // namespace conlib
