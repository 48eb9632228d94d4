#include "symbolic/progress.h"

#include <cmath>

namespace symbolic {

int Progress::percentage(int32_t ncalc, int32_t nctot) {
  if (ncalc <= 0) return 0;
  double ratio = std::log(static_cast<double>(ncalc) + 1) / std::log(static_cast<double>(nctot) + 1);
  // nctot 0 gives a division by zero: the expansion is then past all expectation.
  if (!(ratio * 100 < 100)) return 100;
  return static_cast<int>(100 * ratio);
}

void Progress::perc() {
  ora = (ora + 1) % 8;
  int p = percentage(ncalc, nctot);
  bool bar = p != ppv;
  if (bar) ppv = p;
  if (!hook) return;
  const auto start = std::chrono::steady_clock::now();
  try {
    hook(*this, bar);
  } catch (...) {
    shown += std::chrono::steady_clock::now() - start;
    throw;
  }
  shown += std::chrono::steady_clock::now() - start;
}

}  // namespace symbolic
