/*
 * Solves a three-phase case by symmetrical components: phase phasors become sequence values, each
 * sequence voltage is divided by its own impedance, and the currents are turned back into phase
 * values. calc_seqvals is the centre of it; calc_induct_params derives Z1 and Z2 from a slip
 * before calling it, and sync_operating_point calls it to learn the terminal V1 from which it
 * places the internal voltage. Results pass on through the arrays of Solution, so powers, torque
 * and efficiency hold only for the case solved last.
 */
#include "machines/machine_equations.h"

#include <algorithm>
#include <cmath>

namespace machines {

namespace {

constexpr double kSqrt3 = 1.732050808;
constexpr double kThird = 0.3333333333333;
const cmplx one{1, 0};

cmplx add(cmplx a, cmplx b) {
  cmplx r;
  conlib::cmplx_add(a, b, &r);
  return r;
}
cmplx sub(cmplx a, cmplx b) {
  cmplx r;
  conlib::cmplx_sub(a, b, &r);
  return r;
}
cmplx mul(cmplx a, cmplx b) {
  cmplx r;
  conlib::cmplx_mul(a, b, &r);
  return r;
}
cmplx div(cmplx a, cmplx b) {
  cmplx r;
  conlib::cmplx_div(a, b, &r);
  return r;
}
cmplx scale(cmplx a, double k) { return {a.x * k, a.y * k}; }
cmplx conj(cmplx a) { return {a.x, -a.y}; }
bool is_zero(cmplx a) { return a.x == 0 && a.y == 0; }
double magnitude(cmplx a) { return std::hypot(a.x, a.y); }

// Each transform rebuilds its rectangular matrix from the polar table first.
Phasors apply(const std::array<cmplx, 9>& table, const Phasors& v) {
  std::array<cmplx, 9> m;
  for (std::size_t i = 0; i < 9; ++i) m[i] = rect(table[i]);
  Phasors out{};
  conlib::cmplx_matrix_mul(m.data(), v.data(), out.data(), 3, 3, 3, 1);
  return out;
}

}  // namespace

cmplx polar(cmplx c) {
  conlib::conv2polar(&c);
  return c;
}
cmplx rect(cmplx c) {
  conlib::conv2rect(&c);
  return c;
}

// Phase b takes V1 turned by 240 degrees and V2 by 120, and phase c the reverse. A V1 of 1 at 0
// degrees alone therefore yields phases at 0, 240 and 120 degrees, the order a, b, c.
const std::array<cmplx, 9> a_polar = {cmplx{1, 0}, {1, 0}, {1, 0}, {1, 0}, {1, 240}, {1, 120}, {1, 0}, {1, 120}, {1, 240}};
const std::array<cmplx, 9> ainv_polar = {cmplx{kThird, 0}, {kThird, 0},   {kThird, 0},   {kThird, 0},  {kThird, 120},
                                         {kThird, 240},    {kThird, 0},   {kThird, 240}, {kThird, 120}};

Phasors to_phase(const Phasors& seq) { return apply(a_polar, seq); }
Phasors to_sequence(const Phasors& phase) { return apply(ainv_polar, phase); }

double power_factor_k(const frecord& rec) { return rec.perunit == 1 ? 1 : 3; }

void phase2sequence(Solution& s) {
  Phasors l2l = {rect(s.l2lphas.vab), rect(s.l2lphas.vbc), rect(s.l2lphas.vca)};
  s.seqvolts = to_sequence(l2l);
  for (cmplx& c : s.seqvolts) conlib::conv2polar(&c);
}

void conv_l2n(Solution& s, frecord& rec) {
  Phasors v = s.seqvolts;
  if (rec.perunit != 1)
    for (cmplx& c : v) c.x /= kSqrt3;
  // A positive-sequence line voltage leads its phase voltage by 30 degrees and a negative-sequence
  // one lags by 30, so the shifts have opposite signs. A balanced 208 V set at 0 degrees becomes
  // 120.09 V at -30. Per-unit magnitudes skip the division because the line and phase bases
  // already differ by that factor.
  v[1].y -= 30;
  v[2].y += 30;
  for (cmplx& c : v) conlib::conv2rect(&c);
  s.phasvolts = to_phase(v);
  Phasors p = s.phasvolts;
  for (cmplx& c : p) conlib::conv2polar(&c);
  rec.am = p[0].x;
  rec.aa = p[0].y;
  rec.bm = p[1].x;
  rec.ba = p[1].y;
  rec.cm = p[2].x;
  rec.ca = p[2].y;
}

int compute_angle(double n, double d, double* angle) {
  if (d < 1e-8 || n / d > 1) return -1;
  // Below -1 arccos has no value either: such a set is no triangle.
  if (n / d < -1) return -1;
  *angle = std::acos(n / d);
  return 0;
}

bool line_to_line(Solution& s, frecord& rec, double vab, double vbc, double vca) {
  // The comparisons are strict, so a flat set such as 1, 1, 2 is refused, and the negated form
  // refuses NaN as well.
  if (!(vbc + vca > vab && vca + vab > vbc && vbc + vab > vca)) return false;
  double alpha, beta, gamma;
  if (compute_angle(vbc * vbc + vca * vca - vab * vab, 2 * vbc * vca, &alpha) ||
      compute_angle(vca * vca + vab * vab - vbc * vbc, 2 * vca * vab, &beta) ||
      compute_angle(vab * vab + vbc * vbc - vca * vca, 2 * vab * vbc, &gamma))
    return false;
  // Vab is the reference and the other two close the triangle. Equal sides give gamma = beta = 60
  // degrees, which puts Vbc at -120 and Vca at 120.
  s.l2lphas.vab = {vab, 0};
  s.l2lphas.vbc = {vbc, (gamma - kPi) * kDegPerRad};
  s.l2lphas.vca = {vca, (kPi - beta) * kDegPerRad};
  rec.l2lmags = 1;
  phase2sequence(s);
  conv_l2n(s, rec);
  return true;
}

int calc_seqvals(Solution& s, const frecord& rec) {
  if (rec.power_type == 'I') {
    s.phascurs = {rect({rec.am, rec.aa}), rect({rec.bm, rec.ba}), rect({rec.cm, rec.ca})};
    s.seqcurs = to_sequence(s.phascurs);
    return 0;
  }
  // The neutral carries 3 I0, so its impedance counts three times in the zero-sequence path: Z0 =
  // 1 and Zn = 2 give 7.
  cmplx z0n = add(rec.z0, scale(rec.zn, 3));
  if (is_zero(z0n) || is_zero(rec.z1) || is_zero(rec.z2)) {
    s.seqvolts = s.seqcurs = s.phascurs = Phasors{};
    s.phasvolts = {rect({rec.am, rec.aa}), rect({rec.bm, rec.ba}), rect({rec.cm, rec.ca})};
    return -1;
  }
  s.phasvolts = {rect({rec.am, rec.aa}), rect({rec.bm, rec.ba}), rect({rec.cm, rec.ca})};
  std::array<cmplx, 9> zinv{};
  zinv[0] = div(one, z0n);
  zinv[4] = div(one, rec.z1);
  zinv[8] = div(one, rec.z2);
  s.seqvolts = to_sequence(s.phasvolts);
  conlib::cmplx_matrix_mul(zinv.data(), s.seqvolts.data(), s.seqcurs.data(), 3, 3, 3, 1);
  const cmplx& vint = s.field_plot_type.vint;
  // Only the positive sequence holds an internal voltage, so I1 alone is recomputed from V1 - E; a
  // zero magnitude keeps the passive V1 / Z1.
  if (rec.machine_type == 'S' && vint.x != 0) {
    cmplx e = rect(vint);
    s.seqcurs[1] = div(sub(s.seqvolts[1], e), rec.z1);
  }
  // Without a neutral return no zero-sequence current can flow. It must be cleared before to_phase
  // so that the three phase currents add up to zero.
  if (s.connection_type == 1) s.seqcurs[0] = {0, 0};
  s.phascurs = to_phase(s.seqcurs);
  return 0;
}

void parallel(cmplx a, cmplx b, cmplx* out) { *out = div(one, add(div(one, a), div(one, b))); }

int calc_induct_params(Solution& s, frecord& rec, double slip, double* angle) {
  cmplx zm;
  parallel({0, rec.zc.y}, {rec.zc.x, 0}, &zm);
  // At slip 0 the rotor keeps pace with the positive field and R / slip would divide by zero; at
  // slip 2 the same holds for the negative field. The rotor branch is then open and only the shunt
  // branch remains.
  bool pos = std::fabs(slip) >= 1e-13, neg = std::fabs(slip - 2) >= 1e-13;
  cmplx zr1{}, zr2{}, p;
  if (pos) {
    zr1 = {rec.zrpos.x / slip, rec.zrpos.y};
    parallel(zr1, zm, &p);
    rec.z1 = add(rec.zs, p);
  } else {
    rec.z1 = add(rec.zs, zm);
  }
  if (neg) {
    zr2 = {rec.zrneg.x / (2 - slip), rec.zrneg.y};
    parallel(zr2, zm, &p);
    rec.z2 = add(rec.zs, p);
  } else {
    rec.z2 = add(rec.zs, zm);
  }
  if (calc_seqvals(s, rec) != 0) {
    s.induct_params = params{};
    if (angle) *angle = 0;
    return -1;
  }
  params& ip = s.induct_params;
  const cmplx i1 = s.seqcurs[1], i2 = s.seqcurs[2];
  if (pos) {
    ip.pos_seq_rot_cur = div(mul(i1, zm), add(zr1, zm));
    ip.pos_seq_mag_cur = sub(i1, ip.pos_seq_rot_cur);
    ip.pos_seq_mag_volt = mul(ip.pos_seq_rot_cur, zr1);
    ip.pos_seq_rot_volt = scale(ip.pos_seq_rot_cur, (1 - slip) / slip * rec.zrpos.x);
  } else {
    ip.pos_seq_rot_cur = ip.pos_seq_rot_volt = {0, 0};
    ip.pos_seq_mag_cur = i1;
    ip.pos_seq_mag_volt = mul(i1, zm);
  }
  if (neg) {
    ip.neg_seq_rot_cur = div(mul(i2, zm), add(zr2, zm));
    ip.neg_seq_mag_cur = sub(i2, ip.neg_seq_rot_cur);
    ip.neg_seq_mag_volt = mul(ip.neg_seq_rot_cur, zr2);
    // The negative field sees the slip 2 - s, so (1 - s) / s turns into -(1 - s) / (2 - s), about
    // -0.49 at slip 0.04. Below slip 1 the sign makes this power negative, a braking share.
    ip.neg_seq_rot_volt = scale(ip.neg_seq_rot_cur, -(1 - slip) / (2 - slip) * rec.zrneg.x);
  } else {
    ip.neg_seq_rot_cur = ip.neg_seq_rot_volt = {0, 0};
    ip.neg_seq_mag_cur = i2;
    ip.neg_seq_mag_volt = mul(i2, zm);
  }
  if (angle) {
    cmplx ia = polar(s.phascurs[0]);
    cmplx ir = polar(add(ip.pos_seq_rot_cur, ip.neg_seq_rot_cur));
    *angle = ia.y - ir.y;
  }
  return 0;
}

void calc_induct_pow(const Solution& s, const frecord& rec, double* out) {
  cmplx s1, s2;
  cmplx_power(s.induct_params.pos_seq_rot_volt, s.induct_params.pos_seq_rot_cur, &s1);
  cmplx_power(s.induct_params.neg_seq_rot_volt, s.induct_params.neg_seq_rot_cur, &s2);
  *out = (s1.x + s2.x) * power_factor_k(rec);
}

void cmplx_power(cmplx v, cmplx i, cmplx* out) { *out = mul(v, conj(i)); }

// Leaves the currents of the solve without internal voltage in s, so a caller must run
// calc_seqvals again after success to get the currents for the new vint.
bool sync_operating_point(Solution& s, frecord& rec, double e, double p, SyncLimits* limits) {
  // V1 of the machine with no internal voltage, ungrounded.
  int connection = s.connection_type;
  cmplx vint = s.field_plot_type.vint;
  s.connection_type = 1;
  s.field_plot_type.vint = {0, 0};
  int solved = calc_seqvals(s, rec);
  s.connection_type = connection;
  s.field_plot_type.vint = vint;
  if (solved != 0) return false;
  cmplx v1 = polar(s.seqvolts[1]);
  double v = v1.x, k = power_factor_k(rec);
  double z = magnitude(rec.z1), thetaz = std::atan2(rec.z1.y, rec.z1.x);
  if (v == 0 || e == 0 || z == 0) return false;
  // Power into E is k e (v cos(thetaz - delta) - e cos(thetaz)) / z, and the limits are that first
  // cosine at -1 and 1. With k = v = e = 1 and Z = j1 they are -1 and 1; p = 0.5 then gives
  // acos(0.5) = 60 and delta = 90 - 60 = 30 degrees, E lagging V1.
  double pmin = k * e * (-v - e * std::cos(thetaz)) / z;
  double pmax = k * e * (v - e * std::cos(thetaz)) / z;
  if (limits) *limits = {pmin, pmax};
  if (p < pmin || p > pmax) return false;
  double x = p * z / (k * e * v);
  double f = e * std::cos(thetaz) / v;
  double arg = std::clamp(x + f, -1.0, 1.0);  // rounding at the limits
  double delta = thetaz - std::acos(arg);
  s.field_plot_type.vint = {e, (v1.y * kRadPerDeg - delta) * kDegPerRad};
  s.field_plot_type.torque_angle = -delta * kDegPerRad;
  s.field_plot_type.pmech = p;
  return true;
}

cmplx total_power(const Solution& s, const frecord& rec) {
  cmplx total{};
  for (int i = 0; i < 3; ++i) {
    cmplx si;
    cmplx_power(s.seqvolts[std::size_t(i)], s.seqcurs[std::size_t(i)], &si);
    total = add(total, si);
  }
  return scale(total, power_factor_k(rec));
}

ind_mach_vals induction_at(Solution& s, frecord& rec, double slip) {
  ind_mach_vals r;
  double angle;
  if (calc_induct_params(s, rec, slip, &angle) != 0) return r;
  double pmech;
  calc_induct_pow(s, rec, &pmech);
  s.field_plot_type.pmech = pmech;
  r.pow_in = total_power(s, rec);
  r.cur_in = polar(s.seqcurs[1]);
  r.pow_fctr = std::cos(polar(r.pow_in).y * kRadPerDeg);
  r.pow_loss = {r.pow_in.x - pmech, r.pow_in.y};
  r.eff = r.pow_in.x != 0 ? pmech / r.pow_in.x : 0;
  // When generating, the shaft supplies the power and the ratio is turned over: pmech -100 with an
  // input of -90 gives 1.11, which becomes 0.9.
  if (std::fabs(r.eff) > 1) r.eff = 1 / r.eff;
  r.pow_out = pmech;
  // Synchronous speed is 4 pi f / poles in radians per second: 60 Hz and 4 poles give 188.5.
  double ws = 12.566370616 * s.field_plot_type.frequency / s.field_plot_type.numpoles;
  r.wmech = (1 - slip) * ws;
  // Near standstill pmech and wmech both vanish, so their quotient is useless and the torque comes
  // from the air-gap power instead.
  if (std::fabs(r.wmech) < 1e-5) {
    double ir1 = magnitude(s.induct_params.pos_seq_rot_cur), ir2 = magnitude(s.induct_params.neg_seq_rot_cur);
    // The rotor copper losses over the slip give the air-gap power of each field; the
    // negative-sequence field brakes, so its term counts against the positive one.
    double sn = 2 - slip;
    r.torq_out = (slip == 0 || sn == 0 || ws == 0)
                     ? 0
                     : power_factor_k(rec) * (rec.zrpos.x * ir1 * ir1 / slip - rec.zrneg.x * ir2 * ir2 / sn) / ws;
  } else {
    r.torq_out = pmech / r.wmech;
  }
  return r;
}

}  // namespace machines
