// The harmonics demonstrator's core: the command line and point limit, the harmonic list,
// its statistics and file, the waveform file, the FFT (against numpy) and make_list.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>

#include "harmonics/harmonics.h"
#include "platform/testing/python.h"

namespace harmonics {
namespace {

TEST(CommandLine, PairsInEitherOrderAndTheirErrors) {
  struct Case {
    std::vector<std::string> args;
    int result;
    std::string hrm, wav;
  } cases[] = {
      {{}, 0, "*.HRM", "*.WAV"},
      {{"-W", "data\\*.txt"}, 0, "*.HRM", "DATA\\*.TXT"},
      {{"-h", "a.hrm", "-w", "b.wav"}, 0, "A.HRM", "B.WAV"},
      {{"-w", "b.wav", "-h", "a.hrm"}, 0, "A.HRM", "B.WAV"},
      {{"-h", "a", "-h", "c"}, 0, "C", "*.WAV"},  // the later pattern counts
      {{"-h"}, -1, "*.HRM", "*.WAV"},
      {{"-h", "a", "-w", "b", "-h", "c"}, -1, "*.HRM", "*.WAV"},
      {{"-x", "a"}, -1, "*.HRM", "*.WAV"},
      {{"-h", std::string(43, 'a')}, -2, "*.HRM", "*.WAV"},
      {{"-h", std::string(42, 'a')}, 0, std::string(42, 'A'), "*.WAV"},
  };
  for (const Case& c : cases) {
    Patterns p;
    EXPECT_EQ(parse_command_line(c.args, p), c.result) << c.args.size();
    EXPECT_EQ(p.hrm, c.hrm);
    EXPECT_EQ(p.wav, c.wav);
  }
  EXPECT_NE(command_line_message(-2).find("---- Path too long, max is 42 characters ----"), std::string::npos);
  EXPECT_NE(command_line_message(-1).find("---- Bad option specified ----"), std::string::npos);
}

TEST(PointLimit, FromFreeMemory) {
  EXPECT_EQ(max_pts(100000), 1024);  // n = 1923
  EXPECT_EQ(max_pts(300 * 1024), 2048);
  EXPECT_EQ(max_pts(52 * 1024), 512);  // n exactly a power of two gives the next lower one
  EXPECT_EQ(max_pts(52 * 1000), 512);
  EXPECT_EQ(max_pts(4000000000u), 2048);  // beyond the 16-bit count
  EXPECT_EQ(max_pts(10), 1);
}

TEST(HarmonicList, OrderAndReplacement) {
  HarmonicList l;
  put_entry(l, {0, 1, 0, 0}, 0);
  put_entry(l, {3, 3, 0, 2}, 0);
  put_entry(l, {1, 2, 0, 1}, 0);
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[1].harmnum, 1);
  EXPECT_EQ(l[2].harmnum, 3);
  put_entry(l, {3, 9, 45, 4}, 1);
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[2].weight, 9);
  EXPECT_EQ(l[2].color, 4);
}

TEST(HarmonicList, Statistics) {
  Stats s = disp_stats({{0, 1, 0, 0}, {1, 2, 0, 0}});
  EXPECT_NEAR(s.rms_fundamental, 1.414, 5e-4);
  EXPECT_NEAR(s.rms_signal, std::sqrt(3.0), 1e-9);
  EXPECT_NEAR(s.thd_signal, 0.2, 1e-12);
  ASSERT_TRUE(s.thd_ieee);
  EXPECT_NEAR(*s.thd_ieee, 1 / 1.414213562, 1e-9);
  Stats dc = disp_stats({{0, 5, 0, 0}});
  EXPECT_EQ(dc.thd_signal, 1);
  EXPECT_FALSE(dc.thd_ieee);
  EXPECT_EQ(disp_stats({{0, 0, 0, 0}}).thd_signal, 0);
  // Harmonics 1, 3, 5 of 1, 1/3, 1/5: the IEEE figure is the RMS of 3 and 5 over 1's.
  Stats sq = disp_stats({{1, 1, 0, 1}, {3, 1.0 / 3, 0, 2}, {5, 0.2, 0, 3}});
  EXPECT_NEAR(*sq.thd_ieee, std::sqrt(1.0 / 9 + 1.0 / 25), 1e-9);
  EXPECT_NEAR(sq.rms_signal, std::sqrt((1 + 1.0 / 9 + 1.0 / 25) / 2), 1e-12);
}

TEST(HarmonicFile, LinesBothWays) {
  HarmonicList l = {{0, 1.5, 0, 0}, {1, 10, -90, 14}, {7, 0.25, 123.456, 9}};
  HrmWrite w = write_hrm(l);
  EXPECT_EQ(w.wide, 0);
  EXPECT_EQ(w.text.substr(0, 65), "harmonic# =   0, weight =      1.50, phase =    0.00, color =  0\n");
  HrmRead r = read_hrm(w.text, 100);
  EXPECT_EQ(r.stop, HrmRead::Stop::End);
  ASSERT_EQ(r.records.size(), 3u);
  EXPECT_EQ(r.records[2].harmnum, 7);
  EXPECT_DOUBLE_EQ(r.records[2].phase, 123.46);
  EXPECT_EQ(r.records[1].color, 14);
  // A value wider than its field (and a bin number of four digits): every line is
  // written, the wide ones longer, and all of them read back.
  HrmWrite wide = write_hrm({{1, 1234567, 0, 1}, {2, 1, 0, 1}, {1024, 0.5, -12.5, 0}});
  EXPECT_EQ(wide.wide, 2);
  EXPECT_EQ(wide.text.size(), 66u + 65u + 66u);
  HrmRead back = read_hrm(wide.text, 100);
  ASSERT_EQ(back.records.size(), 3u);
  EXPECT_EQ(back.records[0].weight, 1234567);
  EXPECT_EQ(back.records[2].harmnum, 1024);
}

TEST(HarmonicFile, HugeValuesAreWrittenWhole) {
  // A phase of 1e199 read from a file prints with some 200 digits: the line keeps its
  // colour field and reads back.
  HarmonicList l = {{1, 1, 1e199, 3}, {2, -1e250, 5, 4}};
  HrmWrite w = write_hrm(l);
  HrmRead r = read_hrm(w.text, 10);
  ASSERT_EQ(r.records.size(), 2u);
  EXPECT_EQ(r.records[0].color, 3);
  EXPECT_EQ(r.records[1].color, 4);
  EXPECT_DOUBLE_EQ(r.records[0].phase, 1e199);
}

TEST(HarmonicFile, BadLinesAndLimits) {
  std::string good = "harmonic# = 1, weight = 2, phase = 3, color = 4\r\n";
  struct Case {
    std::string text;
    std::size_t records;
    HrmRead::Stop stop;
  } cases[] = {
      {good + "no equals here\n" + good, 1, HrmRead::Stop::BadLine},
      {good + "a = 1, b = x, c = 3, d = 4\n", 1, HrmRead::Stop::BadLine},
      {good + "a = 1, b = 2, c = 3, d = 99\n", 1, HrmRead::Stop::BadLine},  // no such colour
      {good + "a = 70000, b = 2, c = 3, d = 1\n", 1, HrmRead::Stop::BadLine},
      {good + "a = 1, b = 1e999, c = 3, d = 1\n", 1, HrmRead::Stop::BadLine},
      {good + good + good, 2, HrmRead::Stop::TooMany},
      {"", 0, HrmRead::Stop::End},
  };
  for (const Case& c : cases) {
    HrmRead r = read_hrm(c.text, 2);
    EXPECT_EQ(r.records.size(), c.records) << c.text;
    EXPECT_EQ(r.stop, c.stop) << c.text;
  }
}

TEST(WaveFile, NumbersTokensAndLimit) {
  WaveRead r = read_wave("1 2.5\n-3e2\t+4\r\n", 100);
  EXPECT_EQ(r.samples, (std::vector<double>{1, 2.5, -300, 4}));
  EXPECT_EQ(r.stop, WaveRead::Stop::End);
  WaveRead bad = read_wave("1 2 x 3", 100);
  EXPECT_EQ(bad.samples.size(), 2u);
  EXPECT_EQ(bad.stop, WaveRead::Stop::BadToken);
  std::string many;
  for (int i = 0; i < 600; ++i) many += "1 ";
  WaveRead limit = read_wave(many, 512);
  EXPECT_EQ(limit.samples.size(), 512u);
  EXPECT_EQ(limit.stop, WaveRead::Stop::TooMany);
  EXPECT_TRUE(read_wave("", 10).samples.empty());
}

TEST(Fft, SizesAndSimpleSpectra) {
  struct {
    int points, n;
  } sizes[] = {{1, 1}, {2, 2}, {3, 4}, {1000, 1024}, {1024, 1024}, {1025, 2048}};
  for (auto s : sizes) {
    int n, l;
    transform_size(s.points, n, l);
    EXPECT_EQ(n, s.n) << s.points;
    EXPECT_EQ(1 << l, n);
  }
  std::vector<conlib::cmplx> spec;
  // One sample: one bin, its magnitude, phase 0 or 180.
  EXPECT_EQ(fft_wave({-2.5}, 1, 0, spec), 0);
  EXPECT_DOUBLE_EQ(spec[0].x, 2.5);
  EXPECT_NEAR(std::fabs(spec[0].y), 180, 1e-6);  // the library's rounded degree factor
  // A cosine of one period: bin 1 magnitude 1, phase 0, the others 0.
  std::vector<double> c(64);
  for (int i = 0; i < 64; ++i) c[std::size_t(i)] = std::cos(2 * M_PI * i / 64);
  EXPECT_EQ(fft_wave(c, 64, 6, spec), 1);
  EXPECT_NEAR(spec[1].x, 1, 1e-6);
  EXPECT_NEAR(spec[1].y, 0, 1e-3);
  for (int k : {0, 2, 5, 32}) EXPECT_LT(spec[std::size_t(k)].x, 1e-6) << k;
  // A constant: bin 0 is not doubled.
  EXPECT_EQ(fft_wave(std::vector<double>(64, 3.0), 64, 6, spec), 1);
  EXPECT_NEAR(spec[0].x, 3, 1e-9);
  // make_list with and without the small bins.
  EXPECT_EQ(make_list(spec, 33, false).size(), 33u);
  HarmonicList kept = make_list(spec, 33, true);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].harmnum, 0);
}

TEST(Fft, InverseGivesTheSamplesBack) {
  std::vector<conlib::cmplx> in(16), out(16), back(16);
  for (int i = 0; i < 16; ++i) in[std::size_t(i)] = {std::sin(i * 0.7) + 0.1 * i, 0};
  fftsub(16, 4, in.data(), out.data(), 1);
  fftsub(16, 4, out.data(), back.data(), -1);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(back[std::size_t(i)].x, in[std::size_t(i)].x, 1e-6);
}

// numpy's rfft of zero-padded random samples judges magnitudes and phases.
TEST(Fft, AgreesWithNumpy) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> u(-5, 5);
  for (int points : {1, 2, 7, 64, 100, 1000, 1923, 2048}) {
    std::vector<double> x(static_cast<std::size_t>(points));
    std::ostringstream list;
    list.precision(17);
    for (double& v : x) {
      v = u(rng);
      list << v << ",";
    }
    int n, l;
    transform_size(points, n, l);
    std::vector<conlib::cmplx> spec;
    fft_wave(x, n, l, spec);
    const auto numpy = suite::testing::run_python(
        {"-c", "import numpy as np; x=np.array([" + list.str() + "]); N=" + std::to_string(n) +
                   "; X=np.fft.rfft(x, N); m=np.abs(X)/N; m[1:N//2]*=2; "
                   "print(' '.join('%.17g %.17g' % (a, b) for a, b in zip(m, np.degrees(np.angle(X)))))"});
    ASSERT_EQ(numpy.status, 0) << numpy.err;
    std::istringstream in(numpy.out);
    for (int k = 0; k <= n / 2; ++k) {
      double mag, ph;
      ASSERT_TRUE(in >> mag >> ph) << points << " bin " << k;
      // The library's rounded degree factor limits the phase to about 1e-6 relative.
      EXPECT_NEAR(spec[std::size_t(k)].x, mag, 1e-7 * (1 + mag)) << points << " bin " << k;
      if (mag > 1e-6) {
        double d = std::fmod(std::fabs(spec[std::size_t(k)].y - ph), 360.0);
        EXPECT_LT(std::min(d, 360 - d), 1e-4) << points << " bin " << k;
      }
    }
  }
}

// Small bins are judged on the magnitudes shown.  Every unscaled bin here is at least
// 0.002, but bins 2 and 4 show 0.0005 and 0.0004: the ignore question is due for them.
TEST(Fft, ZerosPresentOnTheScaledMagnitudes) {
  std::vector<double> x(8);
  for (int n = 0; n < 8; ++n)
    x[std::size_t(n)] = 1 + 0.003 * std::cos(2 * M_PI * n / 8) + 0.0005 * std::cos(2 * M_PI * 2 * n / 8) +
                        0.002 * std::cos(2 * M_PI * 3 * n / 8) + 0.0004 * (n % 2 ? -1 : 1);
  std::vector<conlib::cmplx> spec;
  EXPECT_EQ(fft_wave(x, 8, 3, spec), 1);
  EXPECT_NEAR(spec[2].x, 0.0005, 1e-12);
  EXPECT_NEAR(spec[4].x, 0.0004, 1e-12);
  HarmonicList kept = make_list(spec, 5, true);
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[2].harmnum, 3);
}

// Parseval: the RMS of the list made from a spectrum is the (zero-padded) sequence's RMS
// when the N/2 bin counts once.
TEST(Fft, ListRmsIsTheSamplesRms) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> u(-2, 2);
  for (int points : {2, 8, 100, 1024}) {
    std::vector<double> x(static_cast<std::size_t>(points));
    double sum = 0;
    for (double& v : x) {
      v = u(rng);
      sum += v * v;
    }
    int n, l;
    transform_size(points, n, l);
    std::vector<conlib::cmplx> spec;
    fft_wave(x, n, l, spec);
    HarmonicList list = make_list(spec, n / 2 + 1, false);
    EXPECT_NEAR(disp_stats(list, n / 2).rms_signal, std::sqrt(sum / n), 1e-6) << points;
    // Without the N/2 rule the Nyquist bin is taken as half a sine's power.
    double nyq = spec[std::size_t(n / 2)].x;
    EXPECT_NEAR(disp_stats(list).rms_signal, std::sqrt(sum / n - nyq * nyq / 2), 1e-6) << points;
  }
}

// A synthesised total from a harmonic list against numpy's sum of cosines, point by point.
TEST(Plot, SynthesisAgreesWithNumpy) {
  HarmonicList list = {{0, -0.75, 0, 0}, {1, 2, 30, 1}, {3, 0.5, -120, 2}, {7, 0.125, 400, 3}, {12, 1e-3, 999.99, 0}};
  const int cycles = 3, per_cycle = 37, n = cycles * per_cycle;
  const double step = cycles * TWOPI / n;
  const auto numpy = suite::testing::run_python(
      {"-c", "import numpy as np; i=np.arange(" + std::to_string(n) + "); s=" + std::to_string(cycles) + "*2*np.pi/" +
                 std::to_string(n) + "; h=np.array([0,1,3,7,12]); w=np.array([-0.75,2,0.5,0.125,1e-3]);"
                 " p=np.radians([0,30,-120,400,999.99]); t=(w[:,None]*np.cos(np.outer(h,i*s)+p[:,None])).sum(0);"
                 " print(' '.join('%.17g' % v for v in t))"});
  ASSERT_EQ(numpy.status, 0) << numpy.err;
  std::istringstream in(numpy.out);
  for (int i = 0; i < n; ++i) {
    double expected;
    ASSERT_TRUE(in >> expected) << i;
    double total = 0;
    for (const record& r : list) total += harmonic_value(r, i, step);
    // The rounded degree factor and full turn of the program: about 1e-7 relative.
    EXPECT_NEAR(total, expected, 1e-5) << i;
  }
}

TEST(Plot, QuickRangeBarPhaseAndLabels) {
  EXPECT_EQ(quick_range({{0, -5, 0, 0}, {1, 1, 0, 1}}), 6);
  EXPECT_EQ(quick_range({{0, 2, 0, 0}}), 2);
  struct {
    double p0;
    int per_cycle, at;
    double phase;
  } phases[] = {{0, 520, 1, 360.0 / 520}, {90, 520, 130, 180}, {350, 36, 2, 10}, {999.99, 520, 0, 279.99},
                {-999.99, 520, 0, 80.01}, {90, 520, 519, std::fmod(360.0 / 520 * 519 + 90, 360)}, {0, 4, 5, 90}, {-10, 4, 0, 350}};
  for (auto c : phases) EXPECT_NEAR(bar_phase(c.p0, c.per_cycle, c.at), c.phase, 1e-9) << c.p0 << " " << c.at;
  EXPECT_EQ(bar_phase(360, 520, 0), 360);  // in range already: kept

  EXPECT_EQ(last_bin_label(1024, 60), "1024 = 61.440 (KHz)");
  EXPECT_EQ(last_bin_label(32, 60), " 32 = 1.920 (KHz)");
  EXPECT_EQ(last_bin_label(8, 60), "  8 = 480.000 (Hz)");
  EXPECT_EQ(last_bin_label(2, 1e20), "  2 = ****.*** ?Hz");
  EXPECT_EQ(last_bin_label(2, 5e11), "  2 = 1.000 (THz)");
}

TEST(Plot, FreeRegionsLargestFirst) {
  // Both middle ticks: four bands, the higher first among equals.
  std::vector<Band> b = get_free_regions(19, 89, 159, 228, 295);
  ASSERT_EQ(b.size(), 4u);
  EXPECT_EQ(b[0].size, 70);
  EXPECT_EQ(b[0].centre, 54);
  EXPECT_EQ(b[1].centre, 124);
  EXPECT_EQ(b[3].size, 67);
  // A zero row at the bottom: two real bands, so the largest is halved to make a third.
  b = get_free_regions(19, 159, 299, 0, 295);
  ASSERT_EQ(b.size(), 4u);
  EXPECT_EQ(b[0].size, 140);
  EXPECT_EQ(b[1].size, 70);
  EXPECT_EQ(b[2].size, 70);
  EXPECT_EQ(b[1].centre, 54);
  EXPECT_EQ(b[2].centre, 124);
  EXPECT_LT(b[3].size, 16);
}

}  // namespace
}  // namespace harmonics
