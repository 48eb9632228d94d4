// The harmonics demonstrator's computations, without a screen: the harmonic list with
// its statistics and its text file, the sampled waveform file, the radix-2 FFT and the
// list made from a spectrum, and the start-up rules (command line, point limit).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conlib/cmplx.h"

namespace harmonics {

inline constexpr double PI = 3.141592654;
inline constexpr double TWOPI = 6.283185307;
inline constexpr double SQRT2 = 1.414213562;
inline constexpr double RAD2DEG = 57.29577951;
inline constexpr double MINMAG = 0.001;
// The FFT's own full turn, one unit in the last digit above TWOPI.
inline constexpr double kFftTurn = 6.283185308;

// --- start-up --------------------------------------------------------------------------

inline constexpr std::size_t kMaxPattern = 42;
struct Patterns {
  std::string hrm = "*.HRM";
  std::string wav = "*.WAV";
};
// 0 accepted, -1 a bad option, -2 a pattern longer than kMaxPattern.  `args` without the
// program's name.
int parse_command_line(const std::vector<std::string>& args, Patterns& patterns);
// The command line's error text for a result of -1 or -2 (the usage included).
std::string command_line_message(int result);
// The largest number of samples and of harmonic records for the free memory given.
int max_pts(uint32_t free_bytes);

// --- the harmonic list ---------------------------------------------------------------------

struct record {
  int16_t harmnum = 0;  // 0 is DC, 1 the fundamental
  double weight = 0;    // magnitude (for DC the DC value)
  double phase = 0;     // degrees
  int16_t color = 0;    // 0 .. 15
};
using HarmonicList = std::vector<record>;

// Inserts in harmonic-number order (mode 0) or copies magnitude, phase and colour into the
// record of the same number (mode 1).
void put_entry(HarmonicList& list, const record& r, int mode);

struct Stats {
  double rms_fundamental = 0;
  double rms_signal = 0;
  double thd_signal = 0;
  std::optional<double> thd_ieee;  // nothing: undefined
};
// `nyquist`: the harmonic number of the N/2 bin when the list came from an FFT of N
// samples (-1 otherwise).  That bin is stored undoubled, so it counts as w^2, not as a
// sine's w^2 / 2, in the RMS sums (Parseval).
Stats disp_stats(const HarmonicList& list, int nyquist = -1);

extern const char* const color_names[16];

// One line of the harmonic file, without its line end.
std::string harmonic_line(const record& r);
// The harmonic file's records until the first line that is not one; `maxpoints` at most.
struct HrmRead {
  HarmonicList records;
  enum class Stop { End, BadLine, TooMany } stop = Stop::End;
};
HrmRead read_hrm(std::string_view text, int maxpoints);
// The file's text for the list, every record a line.  A value wider than its field makes
// its line longer than 64 columns (`wide` counts such lines); it still reads back whole.
struct HrmWrite {
  std::string text;
  int wide = 0;
};
HrmWrite write_hrm(const HarmonicList& list);

// --- waveform and spectrum ------------------------------------------------------------------

// Numbers separated by white space, at most `maxpoints`.
struct WaveRead {
  std::vector<double> samples;
  enum class Stop { End, BadToken, TooMany } stop = Stop::End;
};
WaveRead read_wave(std::string_view text, int maxpoints);

// N, the smallest power of two not below `points` (1 for one sample), and its exponent.
void transform_size(int points, int& n, int& log2n);
// The radix-2 transform of `in` (N entries) into `out`; direction 1 forward, -1 inverse.
int fftsub(int n, int log2n, const conlib::cmplx* in, conlib::cmplx* out, int direction);
// The single-sided spectrum of the samples, zero-padded to N: bins 0 .. N/2 in polar form
// (magnitude, phase in degrees).  Returns zerospresent: a bin below MINMAG before scaling.
int fft_wave(const std::vector<double>& samples, int n, int log2n, std::vector<conlib::cmplx>& spectrum);
// The harmonic list of a spectrum's bins (those below MINMAG left out when `ignore`).
HarmonicList make_list(const std::vector<conlib::cmplx>& spectrum, int count, bool ignore);

// --- plots ------------------------------------------------------------------------------------

// The value of harmonic `r` at point i of a plot whose points are `step` radians of the
// fundamental apart: w cos(h i step + p), through the polar form as the plot computes it.
double harmonic_value(const record& r, int i, double step);
// The quick range: the sum of all magnitudes (taken as their size, so a negative DC
// value widens the range too); the range is -sum .. sum.
double quick_range(const HarmonicList& list);
// The fundamental's phase at bar point `at` of a plot of `points_per_cycle` points a
// cycle, brought into 0 .. 360 whatever p0 and the point.
double bar_phase(double p0, int points_per_cycle, int at);

// A band of the label column beside the synthesis plot: its height and centre row.
struct Band {
  int size = 0, centre = 0;
};
// The bands between top, the upper middle tick (0: none), the zero row, the lower middle
// tick (0: none) and bottom, largest first (ties: the higher one first).  When more than
// one is narrower than 16 pixels the largest is halved, so that three labels still find
// room.
std::vector<Band> get_free_regions(int top, int upper_tick, int zero, int lower_tick, int bottom);

// The spectrum plot's label of its last bin: "%3d = %s %s" with the bin's frequency in
// Hz, KHz ... THz (or "?Hz" beyond) as mkstr(v, 8, 3).
std::string last_bin_label(int bin, double bin1_hz);

}  // namespace harmonics
