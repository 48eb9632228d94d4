#include "lowpass/checked_arithmetic.h"

#include <cmath>

#include "platform/pc/basic_number.h"

namespace lowpass {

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
  if (!std::isnan(x) && !pc::basic::fits_single(r)) fault(pc::basic::overflow);
  return r;
}

double Statement::floor(double x) { return std::floor(x); }

bool Statement::store(float& target, double value) {
  if (fault_ == 0 && !pc::basic::fits_single(value)) fault(pc::basic::overflow);
  if (!ok()) return false;
  target = static_cast<float>(value);
  return true;
}

bool Statement::ok() {
  if (fault_ == 0) return true;
  handler_.reportError(fault_);
  // Cleared once reported, so the same Statement can serve the next calculation.
  fault_ = 0;
  return false;
}

}  // namespace lowpass
