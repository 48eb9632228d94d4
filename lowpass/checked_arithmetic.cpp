#include "lowpass/checked_arithmetic.h"

#include <cfloat>
#include <cmath>

namespace lowpass {

bool fitsSingle(double value) { return std::isfinite(value) && std::fabs(value) <= FLT_MAX; }

double Statement::sqrt(double x) {
  if (std::isnan(x) || x < 0) {
    fault(pc::basic::illegal_function_call);
    return 0;
  }
  return std::sqrt(x);
}

double Statement::log(double x) {
  if (std::isnan(x) || x <= 0) {
    fault(pc::basic::illegal_function_call);
    return 0;
  }
  return std::log(x);
}

double Statement::div(double num, double den) {
  if (den == 0) {
    fault(pc::basic::division_by_zero);
    return 0;
  }
  return num / den;
}

double Statement::pow10(double x) {
  double r = std::pow(10.0, x);
  if (!std::isnan(x) && !fitsSingle(r)) fault(pc::basic::overflow);
  return r;
}

double Statement::floor(double x) { return std::floor(x); }

bool Statement::store(float& target, double value) {
  if (fault_ == 0 && !fitsSingle(value)) fault(pc::basic::overflow);
  if (!ok()) return false;
  target = static_cast<float>(value);
  return true;
}

bool Statement::ok() {
  if (fault_ == 0) return true;
  handler_.reportError(fault_);
  fault_ = 0;
  return false;
}

}  // namespace lowpass
