// rotavis's calculation screens: the symmetrical components of the current case as
// matrix equations, the unbalance factors, the line-to-neutral and line-to-line
// summaries, the complex powers and the induction machine's internal currents.
#pragma once

#include "machines/run_graphics.h"

namespace machines {

struct UnbalanceFactors {
  double i2_i1 = 0, i0_i1 = 0, v2_v1 = 0, nema_ll = 0, nema_ln = 0;
};
// The factors of the last solution; a ratio over a zero magnitude is 0.
UnbalanceFactors calc_unbal_fact(const Solution& s, bool voltage_case);

// A number in `width` columns: mkstr with `decimals`, or with fewer decimals when the
// value needs the room.
std::string fit_number(double value, int width, int decimals);

// The screens, from S (voltage case) or the sequence currents (current case); the key
// that ended them: 27, or 'Q' from a current case.
int cal_unbal(pc::Machine& m, RunContext& ctx);

}  // namespace machines
