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
Stats disp_stats(const HarmonicList& list);

extern const char* const color_names[16];

// One line of the harmonic file, without its line end.
std::string harmonic_line(const record& r);
// The harmonic file's records until the first line that is not one; `maxpoints` at most.
struct HrmRead {
  HarmonicList records;
  enum class Stop { End, BadLine, TooMany } stop = Stop::End;
};
HrmRead read_hrm(std::string_view text, int maxpoints);
// The file's text for the list; `complete` false when a line came out wider than its
// 64 columns (the text then ends with that line).
struct HrmWrite {
  std::string text;
  bool complete = true;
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

}  // namespace harmonics
