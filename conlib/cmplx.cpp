/*
 * Does the arithmetic on complex records and converts them between rectangular and polar form. The
 * conversions ask build() for their degree factor on each call, so they follow the live Setup;
 * division goes through both conversions and then the product, and the matrix product is built
 * from the scalar operations.
 */
#include "conlib/cmplx.h"

#include <cmath>

#include "conlib/build_config.h"

namespace conlib {

namespace {
double degrees_per_radian() { return build() == Build::rotavis ? kExactDegreesPerRadian : kDegreesPerRadian; }
double radians_per_degree() { return build() == Build::rotavis ? kExactRadiansPerDegree : kRadiansPerDegree; }
}  // namespace

void ldcmplx(cmplx* c, double re, double im) {
  c->x = re;
  c->y = im;
}

void conv2polar(cmplx* c) {
  if (std::fabs(c->x) > kPolarThreshold || std::fabs(c->y) > kPolarThreshold) {
    double mag = std::hypot(c->x, c->y);
    // + 0.0 turns a negative zero into a positive one, so the angle is never -180.
    double ang = std::atan2(c->y + 0.0, c->x) * degrees_per_radian();
    c->x = mag;
    c->y = ang;
  }
}

void conv2rect(cmplx* c) {
  double a = c->y * radians_per_degree();
  double mag = c->x;
  c->x = mag * std::cos(a);
  c->y = mag * std::sin(a);
}

int cmplx_add(cmplx a, cmplx b, cmplx* r) {
  r->x = a.x + b.x;
  r->y = a.y + b.y;
  return 0;
}

int cmplx_sub(cmplx a, cmplx b, cmplx* r) {
  r->x = a.x - b.x;
  r->y = a.y - b.y;
  return 0;
}

int cmplx_mul(cmplx a, cmplx b, cmplx* r) {
  cmplx out{a.x * b.x - a.y * b.y, a.x * b.y + b.x * a.y};
  *r = out;
  return 0;
}

int cmplx_div(cmplx a, cmplx b, cmplx* r) {
  // b is a local copy, so it can be inverted in place. Dividing 1 by 2j turns b into (2, 90), then
  // (0.5, -90), then about -0.5j.
  conv2polar(&b);
  b.x = 1.0 / b.x;
  b.y = -b.y;
  conv2rect(&b);
  return cmplx_mul(a, b, r);
}

int cmplx_matrix_mul(const cmplx* a, const cmplx* b, cmplx* c, int rows_a, int cols_a,
                     int rows_b, int cols_b) {
  if (cols_a != rows_b) return -1;
  // The loops below accumulate into C, so old contents must go first.
  for (int i = 0; i < rows_a * cols_b; ++i) c[i] = cmplx{};
  for (int i = 0; i < rows_a; ++i)
    for (int j = 0; j < cols_b; ++j)
      for (int k = 0; k < cols_a; ++k) {
        cmplx p;
        cmplx_mul(a[i * cols_a + k], b[k * cols_b + j], &p);
        cmplx_add(c[i * cols_b + j], p, &c[i * cols_b + j]);
      }
  return 0;
}

}  // namespace conlib
