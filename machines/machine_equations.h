// The machine demonstrator's computing core: symmetrical components, the sequence
// network of a wye machine or load on one case, line-to-line data turned into phasors,
// the induction machine's equivalent circuit at a slip, the synchronous machine's
// operating point, and the powers, torque and efficiency built on them.  The phasors of
// the last solution stay in a Solution that the result screens, curves and animation read.
#pragma once

#include <array>

#include "conlib/cmplx.h"
#include "machines/case_file.h"

namespace machines {

using Phasors = std::array<cmplx, 3>;

// The program's angle constants, to its ten figures.
inline constexpr double kPi = 3.141592654;
inline constexpr double kDegPerRad = 57.29577951;
inline constexpr double kRadPerDeg = 0.01745329252;

// A phasor in polar form (magnitude, degrees) and back, by the console library's rules.
cmplx polar(cmplx c);
cmplx rect(cmplx c);

// The transform matrices as the program keeps them: polar tables, magnitude one third
// written as 0.3333333333333.
extern const std::array<cmplx, 9> a_polar;
extern const std::array<cmplx, 9> ainv_polar;
inline constexpr cmplx operator_a{-0.5, 0.8660254};
inline constexpr cmplx operator_a_squared{-0.5, -0.8660254};

struct threephase {
  cmplx vab, vbc, vca;  // polar
};

struct params {
  cmplx pos_seq_rot_cur, pos_seq_rot_volt, pos_seq_mag_cur, pos_seq_mag_volt;
  cmplx neg_seq_rot_cur, neg_seq_rot_volt, neg_seq_mag_cur, neg_seq_mag_volt;
};

struct plot_type {
  int mode = 0;
  double slip = 0;
  double torque_angle = 0;
  cmplx vint;  // polar: magnitude, degrees
  double pmech = 0;
  int numpoles = 4;
  double frequency = 60;
  double begin_slip = 0, end_slip = 1;
  int cflags = 127;
  int numpts = -1;
};

struct ind_mach_vals {
  cmplx pow_in;
  cmplx cur_in;  // polar
  cmplx pow_loss;
  double pow_out = 0, torq_out = 0, pow_fctr = 0, eff = 0, wmech = 0;
};

// The program's global phasor state.
struct Solution {
  Phasors phasvolts{}, phascurs{}, seqvolts{}, seqcurs{};
  threephase l2lphas{};
  params induct_params{};
  plot_type field_plot_type{};
  int connection_type = 0;  // 0 grounded wye, 1 ungrounded wye
};

// Phase values from sequence values (A x) and back (A^-1 x), rectangular.
Phasors to_phase(const Phasors& seq);
Phasors to_sequence(const Phasors& phase);

// seqvolts = A^-1 x (vab, vbc, vca), in polar form.
void phase2sequence(Solution& s);
// The line-to-line sequence values in seqvolts (polar) as line-to-neutral phase voltages
// of the record.
void conv_l2n(Solution& s, frecord& rec);
// 0 and arccos(n/d) in radians, or -1 when d < 1e-8 or n/d > 1.
int compute_angle(double numerator, double denominator, double* angle);
// The three line-to-line magnitudes as phasors in l2lphas and the record's phase
// voltages; false (nothing changed) when they make no triangle.
bool line_to_line(Solution& s, frecord& rec, double vab, double vbc, double vca);
// Solves the sequence network: 0, or -1 (the arrays zeroed) when Z0 + 3 Zn, Z1 or Z2 of a
// voltage case is zero, so a case written by other means cannot fault the computation.
int calc_seqvals(Solution& s, const frecord& rec);
void parallel(cmplx a, cmplx b, cmplx* out);
// Z1 and Z2 of the record for slip `slip`, the network solved, induct_params filled; the
// angle in degrees between Ia and the total rotor current.  -1 when the network cannot
// be solved.
int calc_induct_params(Solution& s, frecord& rec, double slip, double* angle);
void calc_induct_pow(const Solution& s, const frecord& rec, double* out);
void cmplx_power(cmplx v, cmplx i, cmplx* out);
// The per-unit factor: 1 for per-unit cases, 3 otherwise.
double power_factor_k(const frecord& rec);

// The synchronous machine's operating point for internal voltage E and power P: false
// when P lies outside [Pmin, Pmax] (given back for the message).
struct SyncLimits {
  double pmin = 0, pmax = 0;
};
bool sync_operating_point(Solution& s, frecord& rec, double e, double p, SyncLimits* limits = nullptr);

// Total complex power k (S0 + S1 + S2) of the last solution.
cmplx total_power(const Solution& s, const frecord& rec);
// The induction machine's performance at one slip (the curves versus slip).
ind_mach_vals induction_at(Solution& s, frecord& rec, double slip);

}  // namespace machines
