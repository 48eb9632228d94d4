/*
 * Draws the text result pages of a solved case on the PC console and runs the key loop that moves
 * between them. cal_unbal picks one of two paths from the record's power_type: a single current
 * page, or a set of pages chosen by letter. Both go through Screen, which reads the record and
 * ctx.sol, formats complex values according to ctx.units and writes them at fixed columns and
 * rows. Drawing is not read-only: the line-to-line page and the induction power page recalculate
 * parts of ctx.sol, and the keys change ctx.units and the connection type, so those changes
 * outlast the page.
 */
#include "machines/result_screens.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "conlib/strconv.h"
#include "platform/pc/conio.h"

namespace machines {

using conlib::mkstr;

namespace {

// Text attributes by role, each handed whole to textattr. The two tables below fill it by
// position, so a field that is added or moved here must be moved in both of them as well.
struct color_disp {
  int back, brack, cnstnt, midsect_nums, midsect_lets, left, right, text, title, label;
};
constexpr color_disp kColour{0, 7, 7, 3, 11, 14, 12, 7, 9, 15};
constexpr color_disp kMono{0, 7, 7, 7, 15, 15, 15, 7, 9, 15};

// These are character codes of the PC's code page 437, the set the text screen shows; in another
// encoding the same bytes give other symbols.
constexpr char kDegree = char(248);
constexpr char kPhi = char(232);
constexpr char kDot = char(250);

double mag(cmplx c) { return std::hypot(c.x, c.y); }
cmplx mul(cmplx a, cmplx b) { return {a.x * b.x - a.y * b.y, a.x * b.y + a.y * b.x}; }
cmplx conj(cmplx a) { return {a.x, -a.y}; }
cmplx add(cmplx a, cmplx b) { return {a.x + b.x, a.y + b.y}; }
cmplx sub(cmplx a, cmplx b) { return {a.x - b.x, a.y - b.y}; }
cmplx scale(cmplx a, double k) { return {a.x * k, a.y * k}; }
// Multiplies by the conjugate of b and divides by |b| squared. A zero divisor gives 0 + j0 instead
// of infinities, so a page can still be printed.
cmplx div(cmplx a, cmplx b) {
  double d = b.x * b.x + b.y * b.y;
  if (d == 0) return {0, 0};
  return {(a.x * b.x + a.y * b.y) / d, (a.y * b.x - a.x * b.y) / d};
}

// One page drawer, bound to a context and to the record that is current when it is built. It holds
// references and owns neither, so both must outlive it. The solution is fetched through ctx on
// every call, so a recalculation is seen at once.
struct Screen {
  RunContext& ctx;
  const frecord& rec;
  color_disp c;
  Solution& s() { return ctx.sol; }

  void put(int col, int row, int attr, const std::string& text) {
    pc::gotoxy(col, row);
    pc::textattr(attr);
    pc::cputs(text);
  }
  // One complex value in the display form: "%9s%s%9s%c".
  std::string cx(cmplx v, int width = 9) {
    // Stored values arrive in rectangular form; the conversion is made on the local copy, so
    // switching units never alters the solution.
    if (ctx.units == 1) v = polar(v);
    std::string a = fit_number(v.x, width, 4);
    // The test is on the printed text, not on the number: a magnitude of 0.00003 prints as 0.0000,
    // and its angle would be meaningless noise, so 0 is shown for the angle too.
    bool zero = ctx.units == 1 && std::atof(a.c_str()) == 0;
    std::string b = fit_number(zero ? 0.0 : v.y, width, 4);
    char buf[96];
    // The second part carries its own sign after the separator, so a negative imaginary part reads
    // as +j followed by a minus number. Both parts are right-aligned to the same width to keep
    // columns lined up.
    std::snprintf(buf, sizeof buf, "%*s%s%*s", width, a.c_str(), ctx.units == 1 ? ", " : " +j ", width, b.c_str());
    std::string out = buf;
    if (ctx.units == 1) out += kDegree;
    return out;
  }
  // The number starts straight after the name, so names of equal length are what keep a block's
  // figures aligned.
  void value(int col, int row, const std::string& name, cmplx v, const std::string& unit) {
    put(col, row, c.left, name);
    put(col + int(name.size()), row, c.text, cx(v) + unit);
  }
  // Both texts are 16 characters long, so the heading does not shift when the connection type is
  // toggled.
  std::string connection() { return s().connection_type == 0 ? " (Grounded-Wye) " : "(Ungrounded-Wye)"; }
  // Centres on the 80-column screen: a 20-character title starts at column 31. Long text is held
  // at column 1, since gotoxy needs a column of at least 1.
  void title(int row, const std::string& t) { put(std::max(1, 41 - int(t.size()) / 2), row, c.title, t); }
  void label(int col, int row, const std::string& t) { put(col, row, c.label, t); }
  void clear() {
    pc::window(1, 1, 80, 25);
    pc::textattr(c.back);
    pc::clrscr();
  }
  bool induction() { return rec.machine_type == 'I'; }

  // Builds the two help rows for the page on show. The choices offered must match what cal_unbal
  // accepts: L only with l2lmags equal to 1, G only without it, and O only for an induction
  // machine.
  void keys(char current) {
    std::string row24 = "R-rectangular  P-polar  ";
    bool summary = current == 'S' || current == 'L';
    if (rec.l2lmags == 1)
      row24 += std::string(current == 'L' ? "S-summary (l-n)  " : "L-summary (l-l)  ") +
               (summary ? "ESC-graphics scr." : " ESC-graphics screen");
    else
      row24 += "G-ground type toggle  ESC-grph scr.";
    std::string row25 = induction() ? "" : "     ";
    const std::pair<char, const char*> all[] = {{'B', "B-cmplx pwr  "}, {'S', "S-summary (l-n)  "},
                                                {'I', "I-phas curs  "}, {'C', "C-seq. curs  "},
                                                {'V', "V-seq. vlts  "}, {'O', "O-int. curs  "}};
    for (auto [k, t] : all)
      if (k != current && (k != 'O' || induction())) row25 += t;
    put(std::max(1, 41 - int(row24.size()) / 2), 24, c.label, row24);
    put(std::max(1, 41 - int(row25.size()) / 2), 25, c.label, row25);
  }

  // Recomputes the factors from the present solution at each draw, so they follow a change of
  // connection type. With voltage false only the two current ratios are printed, which takes three
  // rows instead of six.
  void unbalance(int col, int row, bool voltage) {
    UnbalanceFactors f = calc_unbal_fact(s(), voltage);
    label(col, row, "Unbalance Factors");
    put(col, row + 1, c.left, "I2/I1 = ");
    put(col + 8, row + 1, c.text, mkstr(f.i2_i1, 9, 4));
    put(col, row + 2, c.left, "I0/I1 = ");
    put(col + 8, row + 2, c.text, mkstr(f.i0_i1, 9, 4));
    if (!voltage) return;
    put(col, row + 3, c.left, "V2/V1 = ");
    put(col + 8, row + 3, c.text, mkstr(f.v2_v1, 9, 4));
    put(col, row + 4, c.left, "NEMA (l-l) = ");
    put(col + 13, row + 4, c.text, mkstr(f.nema_ll, 9, 4));
    put(col, row + 5, c.left, "NEMA (l-n) = ");
    put(col + 13, row + 5, c.text, mkstr(f.nema_ln, 9, 4));
  }

  // The three sequence sets of phase a's sequence vector x: positive, negative, zero.
  void sequence_sets(int row, const Phasors& x, char letter) {
    const char* unit = letter == 'V' ? " V(rms)" : " A(rms)";
    cmplx a = operator_a, a2 = operator_a_squared;
    // Index 0 is zero, 1 positive and 2 negative sequence. For the positive set phase b is a^2
    // times phase a and phase c is a times it; the negative set swaps the two, and the zero set is
    // the same in all three phases.
    const cmplx sets[3][3] = {{x[1], mul(a2, x[1]), mul(a, x[1])}, {x[2], mul(a, x[2]), mul(a2, x[2])}, {x[0], x[0], x[0]}};
    const char digits[3] = {'1', '2', '0'};
    for (int set = 0; set < 3; ++set)
      for (int ph = 0; ph < 3; ++ph) {
        std::string name = {letter, char('a' + ph), digits[set]};
        // Each set takes three rows and a blank one: a start at row 9 gives 9-11, 13-15 and 17-19.
        // A start at row 12 ends at 22, still clear of the help rows.
        value(3 + 0, row + set * 4 + ph, name + " = ", sets[set][ph], unit);
      }
  }

  // Prints the matrix as text only. The inverse, phase to sequence, has a before a^2 in its second
  // line, and the forward one has them the other way round; the factor 1/3 of the inverse is
  // printed by the caller.
  void matrix(int col, int row, bool inverse) {
    const char* lines[3] = {"| 1.0  1.0  1.0 |", "| 1.0   a   a^2 |", "| 1.0  a^2   a  |"};
    const char* inv[3] = {"| 1.0  1.0  1.0 |", "| 1.0   a   a^2 |", "| 1.0  a^2   a  |"};
    if (!inverse) {
      lines[1] = "| 1.0  a^2   a  |";
      lines[2] = "| 1.0   a   a^2 |";
    } else {
      for (int i = 0; i < 3; ++i) lines[i] = inv[i];
    }
    for (int i = 0; i < 3; ++i) put(col, row + i, c.brack, lines[i]);
  }

  // Clears the screen, draws the page for the letter and ends with the help rows. The references
  // taken here point into the live solution, so a recalculation during a case changes what they
  // show.
  void draw_voltage(char which) {
    clear();
    const Phasors& pv = s().phasvolts;
    const Phasors& pc_ = s().phascurs;
    const Phasors& sv = s().seqvolts;
    const Phasors& sc = s().seqcurs;
    switch (which) {
      case 'S':
        title(1, "SUMMARY OF LINE TO NEUTRAL VALUES");
        title(2, "SYMMETRICAL COMPONENTS AND UNBALANCE FACTORS");
        title(3, connection());
        label(3, 5, "Sequence Impedances");
        value(3, 6, "Z0 = ", rec.z0, " Ohms");
        value(3, 7, "Z1 = ", rec.z1, " Ohms");
        value(3, 8, "Z2 = ", rec.z2, " Ohms");
        value(3, 9, "Zn = ", rec.zn, " Ohms");
        label(42, 5, "Phase Voltages");
        value(42, 6, "Va = ", pv[0], " V(rms)");
        value(42, 7, "Vb = ", pv[1], " V(rms)");
        value(42, 8, "Vc = ", pv[2], " V(rms)");
        label(3, 11, "Phase Currents");
        value(3, 12, "Ia = ", pc_[0], " A(rms)");
        value(3, 13, "Ib = ", pc_[1], " A(rms)");
        value(3, 14, "Ic = ", pc_[2], " A(rms)");
        label(42, 11, "Phase A Sequence Voltages");
        value(42, 12, "Va0 = ", sv[0], " V(rms)");
        value(42, 13, "Va1 = ", sv[1], " V(rms)");
        value(42, 14, "Va2 = ", sv[2], " V(rms)");
        label(3, 16, "Phase A Sequence Currents");
        value(3, 17, "Ia0 = ", sc[0], " A(rms)");
        value(3, 18, "Ia1 = ", sc[1], " A(rms)");
        value(3, 19, "Ia2 = ", sc[2], " A(rms)");
        unbalance(42, 16, true);
        break;
      case 'L': {
        title(1, "SUMMARY OF LINE-TO-LINE VALUES");
        title(2, connection());
        const threephase& l = s().l2lphas;
        cmplx vab = l.vab, vbc = l.vbc, vca = l.vca;
        // conv2rect works in place, so it is given copies. The line-to-line values are kept in
        // polar form, while value() expects rectangular input and makes its own polar conversion.
        for (cmplx* p : {&vab, &vbc, &vca}) conlib::conv2rect(p);
        label(3, 4, "Phase To Phase Voltages (Vab = Reference)");
        value(3, 5, "Vab = ", vab, " V(rms)");
        value(3, 6, "Vbc = ", vbc, " V(rms)");
        value(3, 7, "Vca = ", vca, " V(rms)");
        // The order matters from here on: phase2sequence leaves the line-to-line sequence set in
        // seqvolts, and it is copied out before the line-to-neutral values are worked out again
        // below.
        phase2sequence(s());
        Phasors seq = s().seqvolts;
        for (cmplx& v : seq) conlib::conv2rect(&v);
        label(3, 9, "Phase A to Phase B Sequence Voltages");
        value(3, 10, "Vab0 = ", seq[0], " V(rms)");
        value(3, 11, "Vab1 = ", seq[1], " V(rms)");
        value(3, 12, "Vab2 = ", seq[2], " V(rms)");
        frecord& r = ctx.record();
        // Puts line-to-neutral phase and sequence values back into the solution. Without these two
        // calls the other pages would go on to show the line-to-line set under line-to-neutral
        // labels.
        conv_l2n(s(), r);
        calc_seqvals(s(), r);
        label(3, 14, "Line To Neutral Phase Voltages");
        value(3, 15, "Va = ", s().phasvolts[0], " V(rms)");
        value(3, 16, "Vb = ", s().phasvolts[1], " V(rms)");
        value(3, 17, "Vc = ", s().phasvolts[2], " V(rms)");
        break;
      }
      case 'V':
        title(1, "SEQUENCE VOLTAGES");
        put(3, 3, c.midsect_lets, "| Va0 |");
        put(3, 4, c.midsect_lets, "| Va1 |  = (1/3) x");
        put(3, 5, c.midsect_lets, "| Va2 |");
        matrix(22, 3, true);
        put(40, 4, c.cnstnt, "x");
        value(42, 3, "| Va | ", pv[0], "");
        value(42, 4, "| Vb | ", pv[1], "");
        value(42, 5, "| Vc | ", pv[2], "");
        value(3, 7, "a = ", operator_a, "");
        sequence_sets(9, sv, 'V');
        break;
      case 'C':
        title(1, "SEQUENCE CURRENTS");
        put(3, 3, c.midsect_lets, "| Ia0 |   | 1.0/(Z0+3Zn)      0          0     |   | Va0 |");
        put(3, 4, c.midsect_lets, "| Ia1 | = |      0         1.0/Z1       0     | x | Va1 |");
        put(3, 5, c.midsect_lets, "| Ia2 |   |      0           0        1.0/Z2  |   | Va2 |");
        value(3, 7, "Va0 = ", sv[0], " V(rms)");
        value(3, 8, "Va1 = ", sv[1], " V(rms)");
        value(3, 9, "Va2 = ", sv[2], " V(rms)");
        value(42, 7, "Z0 = ", rec.z0, " Ohms");
        value(42, 8, "Z1 = ", rec.z1, " Ohms");
        value(42, 9, "Z2 = ", rec.z2, " Ohms");
        value(42, 10, "Zn = ", rec.zn, " Ohms");
        sequence_sets(12, sc, 'I');
        break;
      case 'I':
        title(1, "PHASE CURRENTS");
        put(3, 3, c.midsect_lets, "| Ia |");
        put(3, 4, c.midsect_lets, "| Ib |  =");
        put(3, 5, c.midsect_lets, "| Ic |");
        matrix(14, 3, false);
        put(32, 4, c.cnstnt, "x");
        value(34, 3, "| Ia0 | ", sc[0], " A(rms)");
        value(34, 4, "| Ia1 | ", sc[1], " A(rms)");
        value(34, 5, "| Ia2 | ", sc[2], " A(rms)");
        label(3, 8, "Phase Currents");
        value(3, 9, "Ia = ", pc_[0], " A(rms)");
        value(3, 10, "Ib = ", pc_[1], " A(rms)");
        value(3, 11, "Ic = ", pc_[2], " A(rms)");
        break;
      case 'B':
        draw_power();
        break;
      case 'O':
        draw_internal();
        break;
    }
    keys(which);
  }

  // Works from terminal power to shaft power, torque, losses and efficiency, each step using the
  // one before. For an induction machine calc_induct_pow must run first, because it fills f.pmech;
  // for the other types the value already in the solution is used.
  void draw_power() {
    frecord& r = ctx.record();
    plot_type& f = s().field_plot_type;
    bool pu = r.perunit == 1;
    char buf[160];
    if (rec.machine_type == 'I') {
      title(1, " BUS AND INDUCTION MACHINE COMPLEX POWER");
      calc_induct_pow(s(), r, &f.pmech);
      std::snprintf(buf, sizeof buf, "%s  PU Slip = %8.5f", connection().c_str(), f.slip);
    } else if (rec.machine_type == 'S') {
      title(1, "BUS AND SYNCHRONOUS MACHINE COMPLEX POWER");
      std::snprintf(buf, sizeof buf, "%s  Torque Angle = %6.3f%c", connection().c_str(), f.torque_angle, kDegree);
    } else {
      title(1, "      BUS AND MACHINE COMPLEX POWER");
      std::snprintf(buf, sizeof buf, "%s", connection().c_str());
    }
    title(2, buf);
    label(3, 4, "Complex Power at Machine Terminals");
    if (pu)
      std::snprintf(buf, sizeof buf, "(unless specified, values are per-unit on 1%c base)", kPhi);
    else
      std::snprintf(buf, sizeof buf, "   (all units are VA, KVA, or MVA as applicable)");
    put(3, 5, c.text, buf);
    double k = power_factor_k(r);
    Phasors sq, ph;
    for (int i = 0; i < 3; ++i) {
      // Complex power is voltage times the conjugate of current, so a lagging current gives a
      // positive imaginary part. These per-sequence and per-phase products are shown without the
      // factor k, which is applied only to the totals.
      sq[std::size_t(i)] = mul(s().seqvolts[std::size_t(i)], conj(s().seqcurs[std::size_t(i)]));
      ph[std::size_t(i)] = mul(s().phasvolts[std::size_t(i)], conj(s().phascurs[std::size_t(i)]));
    }
    cmplx stot = scale(add(add(sq[0], sq[1]), sq[2]), k);
    value(3, 6, "Stot = ", stot, pu ? "  (Per-unit on 3" + std::string(1, kPhi) + " base)" : "");
    // The cosine of the power angle, equal to real over apparent power: 3 + j4 gives 0.6. It turns
    // negative when real power is negative, and zero power gives 0.
    double pf = mag(stot) > 0 ? std::cos(std::atan2(stot.y, stot.x)) : 0;
    put(3, 7, c.left, "PF at terminals =  ");
    put(22, 7, c.text, mkstr(pf, 14, 4));
    label(3, 9, "Sequence");
    label(42, 9, "Phase");
    for (int i = 0; i < 3; ++i) {
      value(3, 10 + i, "S" + std::to_string(i) + " = ", sq[std::size_t(i)], "");
      value(42, 10 + i, std::string("S") + char('a' + i) + " = ", ph[std::size_t(i)], "");
    }
    // A blank machine type has no shaft, so the page ends with the bus powers.
    if (rec.machine_type == ' ') return;
    // Synchronous speed in rad/s, 4 pi f / poles: 60 Hz and 4 poles give about 188.5. The lower
    // limit of 1 prevents a division by zero when no poles are set.
    double ws = 12.5663706144 * f.frequency / std::max(1, f.numpoles);
    double pmech = f.pmech, torque = 0;
    cmplx sloss;
    if (rec.machine_type == 'I') {
      double wmech = (1 - f.slip) * ws;
      // Torque is power over shaft speed, which breaks down near slip 1 where both go to zero. A
      // frequency of zero also lands here, and the ws test below then gives zero torque.
      if (std::fabs(wmech) < 1e-5) {
        // At standstill the rotor copper losses give the torque: the negative-sequence
        // field brakes, so its term counts against the positive one.
        double ir1 = mag(s().induct_params.pos_seq_rot_cur), ir2 = mag(s().induct_params.neg_seq_rot_cur);
        // The rotor's slip against the backward field is 2 - slip, so at standstill both slips are
        // 1 and the torque is k times the difference of the two rotor losses, divided by ws.
        double sl = f.slip, sn = 2 - f.slip;
        torque = (ws == 0 || sl == 0 || sn == 0)
                     ? 0
                     : k * (r.zrpos.x * ir1 * ir1 / sl - r.zrneg.x * ir2 * ir2 / sn) / ws;
      } else {
        torque = pmech / wmech;
      }
      // Whatever real power does not reach the shaft is loss; the reactive power is all counted as
      // absorbed in the machine.
      sloss = {stot.x - pmech, stot.y};
    } else {
      torque = ws != 0 ? pmech / ws : 0;
      double i1 = mag(s().seqcurs[1]);
      // Positive-sequence power is partly turned into shaft power, so only its I^2 z1 share counts
      // as loss. The zero and negative sequence powers are taken as loss in full.
      sloss = scale(add(add(sq[0], scale(r.z1, i1 * i1)), sq[2]), k);
    }
    double eff = stot.x != 0 ? pmech / stot.x : 0;
    // When the machine generates, both powers are negative and the input is the shaft: -100 over
    // -90 gives 1.11, which is inverted to 0.90 and shown as 90.00 %.
    if (eff > 1) eff = 1 / eff;
    label(3, 14, "Total Developed Mechanical Output Power And Torque");
    std::string pstr = fit_number(pmech, 14, 4), tstr = fit_number(torque, 14, 4);
    if (pu)
      std::snprintf(buf, sizeof buf, " %s  (Per-unit on 3%c base)", pstr.c_str(), kPhi);
    else
      std::snprintf(buf, sizeof buf, " %s  (W, KW, or MW)", pstr.c_str());
    put(3, 15, c.left, "Pout = ");
    put(10, 15, c.text, buf);
    std::string fq = mkstr(f.frequency, 7, 1);
    if (pu)
      std::snprintf(buf, sizeof buf, " %s  (for %d poles at %s Hz)", tstr.c_str(), f.numpoles, fq.c_str());
    else
      std::snprintf(buf, sizeof buf, " %s  (N%cm, KN%cm, or MN%cm for %d poles at %s Hz)", tstr.c_str(), kDot, kDot,
                    kDot, f.numpoles, fq.c_str());
    put(3, 16, c.left, "Tout = ");
    put(10, 16, c.text, buf);
    label(3, 18, "Complex Power Losses Within Machine");
    put(3, 19, c.left, "Sloss = ");
    put(11, 19, c.text,
        cx(sloss, 14) + (pu ? "  (Per-unit on 3" + std::string(1, kPhi) + " base)" : "  (VA, KVA, or MVA)"));
    label(3, 21, "Machine Efficiency = ");
    std::snprintf(buf, sizeof buf, "Pout/Pin = %s %%", mkstr(eff * 100, 7, 2).c_str());
    put(24, 21, c.text, buf);
  }

  void draw_internal() {
    const params& p = s().induct_params;
    const plot_type& f = s().field_plot_type;
    const frecord& r = ctx.record();
    title(1, "INDUCTION MACHINE STATOR/ROTOR INTERNAL CURRENTS AND VOLTAGES");
    char buf[96];
    std::snprintf(buf, sizeof buf, "%s  PU Slip = %8.5f", connection().c_str(), f.slip);
    title(2, buf);
    // The shunt branch: Rc in parallel with j Xc; the magnetising part goes through Xc.
    cmplx rc_xc = {r.zc.x, r.zc.y};
    // Current divider: the reactance's share is Rc / (Rc + j Xc). With both at 100 that is 0.5 -
    // j0.5. If both are zero, div returns 0 and the whole shunt current is listed as core loss
    // current.
    cmplx share = div({r.zc.x, 0}, rc_xc);
    for (int seq = 0; seq < 2; ++seq) {
      // Positive sequence fills rows 4-12 and negative sequence rows 14-22, leaving the help rows
      // free.
      int row = 4 + seq * 10;
      cmplx load = seq == 0 ? p.pos_seq_rot_volt : p.neg_seq_rot_volt;
      cmplx rotor = seq == 0 ? p.pos_seq_rot_cur : p.neg_seq_rot_cur;
      cmplx shv = seq == 0 ? p.pos_seq_mag_volt : p.neg_seq_mag_volt;
      cmplx shi = seq == 0 ? p.pos_seq_mag_cur : p.neg_seq_mag_cur;
      cmplx magn = mul(shi, share);
      cmplx core = sub(shi, magn);
      label(3, row, seq == 0 ? "Positive Sequence" : "Negative Sequence");
      std::string v = " V(rms)", a = " A(rms)";
      value(3, row + 1, seq == 0 ? "        Vltg. across (1-S)/S*R2pos =" : " Vltg. across -((1-S)/(2-S))*R2neg =",
            load, v);
      value(3, row + 2, "              Rotor Branch Current =", rotor, a);
      value(3, row + 3, "              Shunt Branch Voltage =", shv, v);
      value(3, row + 4, "              Shunt Branch Current =", shi, a);
      value(3, row + 5, "               Magnetizing Current =", magn, a);
      value(3, row + 6, "                 Core Loss Current =", core, a);
      value(3, row + 7, "                  Terminal Voltage =", s().seqvolts[seq == 0 ? 1 : 2], v);
      value(3, row + 8, "                  Terminal Current =", s().seqcurs[seq == 0 ? 1 : 2], a);
    }
  }

  // The page for a case given by currents alone: it shows no voltages, and has its own footer in
  // place of keys() because there is no other page to go to.
  void draw_currents() {
    clear();
    const Phasors& pc_ = s().phascurs;
    title(1, "SEQUENCE CURRENTS");
    put(3, 3, c.midsect_lets, "| Ia0 |");
    put(3, 4, c.midsect_lets, "| Ia1 |  = (1/3) x");
    put(3, 5, c.midsect_lets, "| Ia2 |");
    matrix(22, 3, true);
    put(40, 4, c.cnstnt, "x");
    value(42, 3, "| Ia | ", pc_[0], "");
    value(42, 4, "| Ib | ", pc_[1], "");
    value(42, 5, "| Ic | ", pc_[2], "");
    sequence_sets(7, s().seqcurs, 'I');
    unbalance(56, 7, false);
    std::string rule(80, char(205));
    // Only 79 characters are written, since filling the last cell of the bottom row would scroll
    // the screen up. The key text is then laid over the line, so the line has to come first.
    put(1, 25, c.brack, rule.substr(0, 79));
    put(18, 25, c.label, " R-rect. P-polar ESC-grphc scr. Q-main menu ");
  }
};

// Extended keys arrive as a 0 followed by a second code, which is returned negated. Without that,
// the down arrow's code 80 would be taken for the letter P and switch the page to polar form.
int read_key() {
  int k = pc::getch();
  if (k == 0) k = -pc::getch();
  return k;
}

}  // namespace

// Gives up decimals until the number fits, an overflow being recognised by the asterisks in
// mkstr's text. 123456.789 in width 9 needs 11 characters with four decimals and 10 with three, so
// it becomes 123456.79. If even the whole number is too wide, the asterisks are returned.
std::string fit_number(double value, int width, int decimals) {
  for (int d = decimals; d >= 0; --d) {
    std::string t = mkstr(value, width, d);
    if (t.find('*') == std::string::npos) return t;
  }
  return mkstr(value, width, decimals);
}

// Ratios are plain fractions, not percentages. A denominator of practically zero yields 0, so a
// case without positive-sequence current still prints. With voltage_case false the voltage fields
// are left as constructed.
UnbalanceFactors calc_unbal_fact(const Solution& s, bool voltage_case) {
  auto ratio = [](double n, double d) { return d > 1e-30 ? n / d : 0.0; };
  UnbalanceFactors f;
  double i1 = mag(s.seqcurs[1]);
  f.i2_i1 = ratio(mag(s.seqcurs[2]), i1);
  f.i0_i1 = ratio(mag(s.seqcurs[0]), i1);
  if (!voltage_case) return f;
  f.v2_v1 = ratio(mag(s.seqvolts[2]), mag(s.seqvolts[1]));
  // Largest deviation from the mean magnitude, divided by that mean: 100, 110 and 90 have mean 100
  // and deviation 10, giving 0.1. Phase angles play no part beyond the magnitudes passed in.
  auto nema = [&](double a, double b, double c) {
    double m = std::fabs((a + b + c) / 3);
    double d = std::max({std::fabs(a - m), std::fabs(b - m), std::fabs(c - m)});
    return ratio(d, m);
  };
  const Phasors& v = s.phasvolts;
  f.nema_ln = nema(mag(v[0]), mag(v[1]), mag(v[2]));
  // Line-to-line voltages are formed as phasor differences, in which any zero-sequence part
  // cancels; that is why this factor can differ from the line-to-neutral one.
  f.nema_ll = nema(mag(sub(v[0], v[1])), mag(sub(v[1], v[2])), mag(sub(v[2], v[0])));
  return f;
}

// Runs the pages until the user leaves. Returns 27 for ESC, or 'Q' for the main menu, which only
// the current-only page offers. The cursor is turned off here and is still off on return.
int cal_unbal(pc::Machine&, RunContext& ctx) {
  Screen sc{ctx, ctx.record(), ctx.disptype == 1 ? kColour : kMono};
  pc::setcursortype(pc::CursorType::None);
  if (ctx.record().power_type == 'I') {
    for (;;) {
      // Every key other than ESC and Q leads to a redraw, even one that changes nothing.
      sc.draw_currents();
      int k = read_key();
      if (k == 27) return 27;
      if (k == 'q' || k == 'Q') return 'Q';
      if (k == 'r' || k == 'R') ctx.units = 0;
      if (k == 'p' || k == 'P') ctx.units = 1;
    }
  }
  char screen = 'S';
  for (;;) {
    sc.draw_voltage(screen);
    // The inner loop waits for a key that really changes something, so unknown or unavailable
    // choices do not make the screen flicker.
    for (;;) {
      int k = read_key();
      // Extended keys are negative here, and toupper is not defined for such values, so they skip
      // it and fall to the default case.
      if (k > 0) k = std::toupper(k);
      if (k == 27) return 27;
      bool redraw = true;
      switch (k) {
        case 'S': case 'V': case 'C': case 'I': case 'B': screen = char(k); break;
        case 'L': redraw = ctx.record().l2lmags == 1; if (redraw) screen = 'L'; break;
        case 'O': redraw = ctx.record().machine_type == 'I'; if (redraw) screen = 'O'; break;
        case 'G':
          redraw = ctx.record().l2lmags != 1;
          if (redraw) {
            // Flips between 0 and 1, then recalculates the sequence values before the redraw so
            // the page matches the new connection. The change stays in ctx.sol after this function
            // returns.
            ctx.sol.connection_type ^= 1;
            calc_seqvals(ctx.sol, ctx.record());
          }
          break;
        case 'R': ctx.units = 0; break;
        case 'P': ctx.units = 1; break;
        default: redraw = false;
      }
      if (redraw) break;
    }
  }
}

}  // namespace machines
