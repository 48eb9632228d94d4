// The machine demonstrator's core: the case file both ways and its faults, the
// symmetrical components, the sequence network, line-to-line data, the induction
// machine at a slip (against numpy) and the synchronous operating point.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "machines/case_file.h"
#include "machines/machine_equations.h"
#include "platform/testing/python.h"

namespace machines {
namespace {

// Checks the core of the machine demonstrator without a screen. The case-file tests feed text to
// read_case_file and compare records and fault messages, then turn records back into text with
// case_file_text. The equation tests pass a Solution and an frecord together through the solvers,
// which leave results in both, so a check depends on the last call made on that pair. The value
// line below serves reader and writer tests alike and ends in eleven two-digit colours run
// together.
const std::string kValues = "   1.0000    0.000    1.0000 -120.000    1.0000  120.000  5.00  10 0207141007040911140605\r\n";

TEST(CaseFile, ReadsEveryKindOfRecord) {
  std::string file = "I\r\n\"currents\"\r\n" + kValues +
                     "vs 0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8\n\"sync\"\n1 2 3 4 5 6 7 8\n01 02 03 04 05\n"
                     "P  1 2 3 4 5 6 7 8\n'per unit\"\n1 2 3 4 5 6 7 8\n-1 15\n"
                     "VI 1 2 3 4 5 6\n   7 8 9 10 11 12\n\"induction\"\n" + kValues + "VX 1 2 3 4 5 6 7 8\n\"none\"\n" + kValues;
  // The kinds in order: currents, a lower-case vs, P for per unit, VI with twelve impedance
  // numbers over two lines, and VX, whose unknown second letter leaves the machine type blank.
  CaseRead r = read_case_file(file);
  EXPECT_EQ(r.message, "");
  ASSERT_EQ(r.records.size(), 5u);
  const frecord& i = r.records[0];
  EXPECT_EQ(i.power_type, 'I');
  EXPECT_EQ(i.machine_type, ' ');
  EXPECT_EQ(i.description, "currents");
  EXPECT_EQ(i.bm, 1);
  EXPECT_EQ(i.ba, -120);
  EXPECT_EQ(i.ai, 5);
  EXPECT_EQ(i.delay, 10);
  EXPECT_EQ(i.color, kDefaultColors);
  const frecord& s = r.records[1];
  EXPECT_EQ(s.machine_type, 'S');
  EXPECT_EQ(s.z2.x, 0.5);
  EXPECT_EQ(s.zn.y, 0.8);
  EXPECT_EQ(s.color[4], 5);   // five colours read
  EXPECT_EQ(s.color[5], kDefaultColors[5]);  // the rest keep their defaults
  const frecord& p = r.records[2];
  // P is not kept as a type of its own: the record becomes V with perunit set.
  EXPECT_EQ(p.power_type, 'V');
  EXPECT_EQ(p.perunit, 1);
  EXPECT_EQ(p.description, "per unit");  // any opening quote
  EXPECT_EQ(p.color[0], kDefaultColors[0]);  // -1 keeps the default
  EXPECT_EQ(p.color[1], 15);
  const frecord& ind = r.records[3];
  EXPECT_EQ(ind.machine_type, 'I');
  EXPECT_EQ(ind.zs.x, 3);
  EXPECT_EQ(ind.zn.y, 6);
  EXPECT_EQ(ind.zc.x, 7);
  EXPECT_EQ(ind.zrneg.y, 12);
  EXPECT_EQ(r.records[4].machine_type, ' ');
}

TEST(CaseFile, FaultsKeepTheRecordsBefore) {
  // Where this record comes first, a count of 1 shows that a later fault does not throw away what
  // was already read.
  const std::string good = "I\n\"one\"\n" + kValues;
  struct Case {
    std::string file;
    std::size_t records;
    std::string message;
  } cases[] = {
      {"", 0, "No valid data in file: Improper format or empty"},
      {"  \r\n ", 0, "No valid data in file: Improper format or empty"},
      {good + "X\n", 1, "Record #2 - Power Type ( I or V or P ) missing"},
      {good + "I\n\"no closing quote\n" + kValues, 1,
       "Rec. #2 - Description field has bad format or is too long (68 chars max)"},
      {good + "V 1 2 3\n\"z\"\n" + kValues, 1, "Rec. #2 - Z0, Z1, Z2, Zn missing"},
      {good + "VI 1 2 3 4 5 6\n7 8 9\n\"z\"\n" + kValues, 1, "Rec. #2 - Machine impedance missing"},
      {good + "I\n\"v\"\n1 2 3 x\n", 1, "Data file has improper format, can't continue reading"},
      {"I\n\"" + std::string(69, 'd') + "\"\n" + kValues, 0,
       "Rec. #1 - Description field has bad format or is too long (68 chars max)"},
      {"V 1 inf 3 4 5 6 7 8\n\"z\"\n" + kValues, 0, "Rec. #1 - Z0, Z1, Z2, Zn missing"},
  };
  for (const Case& c : cases) {
    CaseRead r = read_case_file(c.file);
    EXPECT_EQ(r.records.size(), c.records) << c.file;
    EXPECT_EQ(r.message, c.message) << c.file;
  }
  CaseRead exact = read_case_file("I\n\"" + std::string(68, 'd') + "\"\n" + kValues);
  ASSERT_EQ(exact.records.size(), 1u);
  EXPECT_EQ(exact.records[0].description.size(), 68u);
  // A byte 0FFh ends the file as the end does.
  EXPECT_EQ(read_case_file(good + "\xFF" "garbage").records.size(), 1u);
}

TEST(CaseFile, WriterTextAndRoundTrip) {
  frecord bal;
  bal.power_type = 'V';
  bal.machine_type = ' ';
  bal.description = "balanced";
  bal.am = bal.bm = bal.cm = 1;
  bal.ba = -120;
  bal.ca = 120;
  bal.ai = 5;
  bal.delay = 10;
  bal.z0 = {1, 2};
  bal.z1 = {3, 4};
  bal.z2 = {5, 6};
  bal.color = kDefaultColors;
  // zn and the first angle were not set on bal, yet the expected text has zeros there, so frecord
  // has to start them at zero.
  std::string text = case_file_text({bal});
  EXPECT_EQ(text,
            "V     1.000    2.000    3.000    4.000    5.000    6.000    0.000    0.000\r\n"
            "\"balanced\"\r\n" + kValues);
  frecord ind = bal;
  ind.machine_type = 'I';
  ind.perunit = 1;
  ind.zs = {0.1, 0.2};
  ind.zc = {300, 40};
  ind.zrpos = {0.5, 0.6};
  ind.zrneg = {0.7, 0.8};
  frecord cur;
  cur.power_type = 'I';
  cur.description = "i";
  cur.color = kDefaultColors;
  cur.color[3] = 0;
  CaseRead back = read_case_file(case_file_text({bal, ind, cur}));
  ASSERT_EQ(back.records.size(), 3u) << back.message;
  EXPECT_EQ(back.records[1].perunit, 1);
  EXPECT_EQ(back.records[1].zc.x, 300);
  EXPECT_EQ(back.records[1].zrneg.y, 0.8);
  EXPECT_EQ(back.records[1].zs.y, 0.2);
  EXPECT_EQ(back.records[2].color[3], 0);
  // Comparing the two texts shows that a second write changes nothing, even where the file's fixed
  // decimals round a value.
  EXPECT_EQ(case_file_text(back.records), case_file_text({bal, ind, cur}));
}

frecord balanced_load() {
  frecord r;
  r.power_type = 'V';
  r.am = r.bm = r.cm = 1;
  r.ba = -120;
  r.ca = 120;
  r.z0 = {2, 1};
  r.z1 = {1, 1};
  r.z2 = {1, 0.5};
  r.zn = {0, 0};
  return r;
}

double mag(cmplx c) { return std::hypot(c.x, c.y); }

TEST(Sequences, BalancedVoltagesAndGrounding) {
  Solution s;
  frecord r = balanced_load();
  ASSERT_EQ(calc_seqvals(s, r), 0);
  EXPECT_NEAR(mag(s.seqvolts[1]), 1, 1e-6);
  EXPECT_LT(mag(s.seqvolts[0]), 1e-6);
  EXPECT_LT(mag(s.seqvolts[2]), 1e-6);
  EXPECT_LT(mag(s.seqcurs[0]), 1e-6);
  EXPECT_LT(mag(s.seqcurs[2]), 1e-6);
  // Unbalanced, grounded with Zn 0: I0 = V0 / Z0; ungrounded: the currents add up to 0.
  r.am = 2;
  // Raising the first magnitude from 1 to 2 leaves V0 = (2 - 1) / 3, about 0.333, and I0 = 0.333 /
  // (2 + j1), about 0.133 - j0.067.
  calc_seqvals(s, r);
  cmplx expect;
  conlib::cmplx_div(s.seqvolts[0], r.z0, &expect);
  EXPECT_NEAR(s.seqcurs[0].x, expect.x, 1e-7);
  EXPECT_NEAR(s.seqcurs[0].y, expect.y, 1e-7);
  s.connection_type = 1;
  calc_seqvals(s, r);
  cmplx sum{s.phascurs[0].x + s.phascurs[1].x + s.phascurs[2].x, s.phascurs[0].y + s.phascurs[1].y + s.phascurs[2].y};
  EXPECT_LT(mag(sum), 1e-6);
  // A zero sequence impedance is refused, not divided by.
  r.z2 = {0, 0};
  EXPECT_EQ(calc_seqvals(s, r), -1);
  // The solve before this one left phase currents in s, so a zero here shows that the refused call
  // clears old results.
  EXPECT_EQ(mag(s.phascurs[0]), 0);
}

TEST(Sequences, LineToLineMagnitudes) {
  Solution s;
  frecord r = balanced_load();
  // Three equal sides of 1 make phase voltages of 1 / sqrt(3) = 0.57735. With Vab as the reference
  // at 0 degrees the first phase lies 30 degrees behind it. The results replace the values in r.
  ASSERT_TRUE(line_to_line(s, r, 1, 1, 1));
  EXPECT_NEAR(s.l2lphas.vbc.y, -120, 1e-6);
  EXPECT_NEAR(s.l2lphas.vca.y, 120, 1e-6);
  EXPECT_NEAR(r.am, 0.57735, 1e-5);
  EXPECT_NEAR(r.aa, -30, 1e-4);
  EXPECT_NEAR(r.ba, -150, 1e-4);
  EXPECT_NEAR(r.ca, 90, 1e-4);
  EXPECT_EQ(r.l2lmags, 1);
  frecord untouched = balanced_load();
  // Sides 1, 1 and 3 close no triangle, since 3 is more than 1 + 1, and the record must stay as it
  // was.
  EXPECT_FALSE(line_to_line(s, untouched, 1, 1, 3));
  EXPECT_EQ(untouched.am, 1);
  double a;
  EXPECT_EQ(compute_angle(1, 1e-9, &a), -1);
  EXPECT_EQ(compute_angle(2, 1, &a), -1);
  EXPECT_EQ(compute_angle(0, 1, &a), 0);
  EXPECT_NEAR(a, 3.141592654 / 2, 1e-9);
}

frecord induction_machine() {
  frecord r = balanced_load();
  r.machine_type = 'I';
  r.am = r.bm = r.cm = 230;
  r.zs = {0.5, 1.2};
  r.zc = {400, 30};
  r.zrpos = {0.4, 1.1};
  r.zrneg = {0.4, 1.1};
  r.z0 = {1, 1};
  return r;
}

TEST(Induction, SlipLimitsAndStandstillTorque) {
  Solution s;
  frecord r = induction_machine();
  double angle;
  // At slip 0 the rotor branch, resistance over slip, is open. What remains is zs in series with
  // 400 parallel to j30, about 2.24 + j29.83, so the call overwrites z1 with about 2.74 + j31.03.
  ASSERT_EQ(calc_induct_params(s, r, 0, &angle), 0);
  cmplx zm;
  parallel({0, 30}, {400, 0}, &zm);
  EXPECT_NEAR(r.z1.x, 0.5 + zm.x, 1e-6);
  EXPECT_NEAR(r.z1.y, 1.2 + zm.y, 1e-6);
  EXPECT_EQ(mag(s.induct_params.pos_seq_rot_cur), 0);
  // The negative-sequence field sees slip 2 - s, so at s = 2 it is z2 that loses its rotor branch.
  calc_induct_params(s, r, 2, &angle);
  EXPECT_NEAR(r.z2.x, 0.5 + zm.x, 1e-6);
  ind_mach_vals stand = induction_at(s, r, 1);
  EXPECT_NEAR(stand.wmech, 0, 1e-12);
  double ir1 = mag(s.induct_params.pos_seq_rot_cur);
  // At standstill the rotor loss gives the torque when divided by the synchronous speed, 4 * pi *
  // 60 / 4 or about 188.5 rad/s. No poles or frequency were set, so this relies on Solution
  // starting at 4 and 60.
  EXPECT_NEAR(stand.torq_out, 3 * 0.4 * ir1 * ir1 / (12.566370616 * 60 / 4), 1e-9 * stand.torq_out + 1e-9);
  // On an unbalanced supply the negative-sequence field brakes the rotor at standstill.
  r.cm *= 0.8;
  stand = induction_at(s, r, 1);
  ir1 = mag(s.induct_params.pos_seq_rot_cur);
  double ir2 = mag(s.induct_params.neg_seq_rot_cur);
  // With no negative-sequence current the check below would pass without testing its braking term.
  ASSERT_GT(ir2, 0);
  EXPECT_NEAR(stand.torq_out, 3 * (r.zrpos.x * ir1 * ir1 - r.zrneg.x * ir2 * ir2) / (12.566370616 * 60 / 4),
              1e-9 * std::fabs(stand.torq_out) + 1e-9);
}

// numpy solves the per-phase equivalent circuit of a balanced supply on its own.
TEST(Induction, AgreesWithNumpyOnTheEquivalentCircuit) {
  // The slips cover motor running, standstill at 1, turning against the field at 1.5 and running
  // above synchronous speed at -0.05. Slip 0 is left out because the script divides by it.
  for (double slip : {0.02, 0.05, 0.3, 1.0, 1.5, -0.05}) {
    Solution s;
    s.connection_type = 1;
    frecord r = induction_machine();
    ind_mach_vals v = induction_at(s, r, slip);
    std::ostringstream program;
    program.precision(17);
    program << "import numpy as np; s=" << slip
        << "; zs=0.5+1.2j; zm=1/(1/30j+1/400); zr=0.4/s+1.1j; z=zs+1/(1/zr+1/zm); i1=230/z; "
           "ir=i1*zm/(zr+zm); pm=3*abs(ir)**2*0.4*(1-s)/s; pin=3*(230*np.conj(i1)).real; "
           "print('%.17g %.17g %.17g %.17g' % (z.real, z.imag, pm, pin))";
    const auto numpy = suite::testing::run_python({"-c", program.str()});
    ASSERT_EQ(numpy.status, 0) << numpy.err;
    double zr, zi, pm, pin;
    ASSERT_EQ(std::sscanf(numpy.out.c_str(), "%lf %lf %lf %lf", &zr, &zi, &pm, &pin), 4);
    // Divisions go through the polar form with the library's rounded degree factors.
    EXPECT_NEAR(r.z1.x, zr, 1e-5 * std::fabs(zr)) << slip;
    EXPECT_NEAR(r.z1.y, zi, 1e-5 * std::fabs(zi)) << slip;
    // The library's rounded degree factors leave about 1e-6 relative.
    EXPECT_NEAR(v.pow_out, pm, 1e-5 * std::fabs(pm) + 1e-6) << slip;
    EXPECT_NEAR(v.pow_in.x, pin, 1e-5 * std::fabs(pin)) << slip;
  }
}

TEST(Synchronous, OperatingPointAtThePowerLimits) {
  Solution s;
  frecord r = balanced_load();
  r.machine_type = 'S';
  r.z1 = {0.1, 1.0};
  SyncLimits lim;
  // Asking for far too much power fails, yet the call still fills lim, which supplies the exact
  // targets of the next two calls.
  EXPECT_FALSE(sync_operating_point(s, r, 1.2, 1e9, &lim));
  double thetaz = std::atan2(1.0, 0.1);
  // The limit itself counts as reachable. With 1 V, E = 1.2 and |Z1| = 1.005 it is 3 * 1.2 / 1.005
  // - 3 * 1.44 * 0.1 / 1.01, about 3.15, where the angle equals that of Z1, about 84.3 degrees.
  ASSERT_TRUE(sync_operating_point(s, r, 1.2, lim.pmax));
  EXPECT_NEAR(-s.field_plot_type.torque_angle, thetaz * 57.29577951, 1e-4);
  ASSERT_TRUE(sync_operating_point(s, r, 1.2, lim.pmin));
  EXPECT_NEAR(-s.field_plot_type.torque_angle, (thetaz - 3.141592654) * 57.29577951, 1e-3);
  // At an operating point the power delivered to E is the typed one.
  ASSERT_TRUE(sync_operating_point(s, r, 1.2, 0.5));
  // Solves the network again with the internal voltage left in s, so that seqcurs[1] belongs to
  // this operating point.
  calc_seqvals(s, r);
  cmplx e = s.field_plot_type.vint, pe;
  conlib::conv2rect(&e);
  cmplx_power(e, s.seqcurs[1], &pe);
  EXPECT_NEAR(3 * pe.x, 0.5, 1e-4);
}

}  // namespace
}  // namespace machines
