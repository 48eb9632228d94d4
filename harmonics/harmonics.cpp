/*
 * Parses the command line, keeps harmonic lists in number order, turns them into text and back,
 * and takes sampled waveforms to a spectrum and a list. The functions work on their arguments
 * alone and keep no state between calls. A waveform goes through read_wave, transform_size for N
 * and its exponent, fft_wave and make_list, whose records disp_stats can then take. The two
 * readers stop at the first thing they cannot use and hand back what they have with the reason, so
 * a caller has to look at stop as well as at the data.
 */
#include "harmonics/harmonics.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "conlib/strconv.h"
#include "platform/base/number_text.h"

namespace harmonics {

namespace {

std::string upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

using suite::scan_number;

// The views point into text, so they are valid only while its storage is. An empty line between
// others is kept, while a final newline adds none: "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t nl = text.find('\n', at);
    std::size_t end = nl == std::string_view::npos ? text.size() : nl;
    std::string_view line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out.push_back(line);
    at = nl == std::string_view::npos ? text.size() : nl + 1;
  }
  return out;
}

}  // namespace

// --- start-up ------------------------------------------------------------------------------

int parse_command_line(const std::vector<std::string>& args, Patterns& patterns) {
  if (args.empty()) return 0;
  if (args.size() != 2 && args.size() != 4) return -1;
  // Both pairs are parsed into a copy, so an error in the second one leaves the caller's patterns
  // as they were.
  Patterns p = patterns;
  for (std::size_t i = 0; i < args.size(); i += 2) {
    std::string option = upper(args[i]);
    const std::string& pattern = args[i + 1];
    if (option != "-W" && option != "-H") return -1;
    if (pattern.size() > kMaxPattern) return -2;
    (option == "-W" ? p.wav : p.hrm) = upper(pattern);
  }
  patterns = p;
  return 0;
}

std::string command_line_message(int result) {
  std::string s = "\nError while trying to parse the command line.\n";
  if (result == -2)
    s += "---- Path too long, max is " + std::to_string(kMaxPattern) + " characters ----\n\n";
  else
    s += "---- Bad option specified ----\n\n";
  s += "The available options are:\n";
  s += "\n    -h <name of default harmonic files>\n";
  s += "    -w <name of default waveform files>\n";
  s += "\nNote that the name can include wildcards (* and ?).\n";
  s += "   Example: spectro -h hrm_files\\*.hrm\n\n";
  return s;
}

// Rounds the number of 52-byte units down to a power of two: 65536 free bytes give n = 1260,
// log10(1260) / 0.30103 is about 10.3, so p = 10 and the result is 1024.
int max_pts(uint32_t free_bytes) {
  // The count was a 16-bit signed number: more memory than it holds counts as its largest.
  int n = int(std::min<uint32_t>(free_bytes / 52, 32767));
  if (n < 1) return 1;
  int p = int(std::trunc(std::log10(double(n)) / 0.30103));
  return std::min(int(std::trunc(std::pow(2.0, p))), 2048);
}

// --- the harmonic list -------------------------------------------------------------------

const char* const color_names[16] = {
    "   Black   ", "   Blue    ", "   Green   ", "   Cyan    ", "    Red    ", "  Magenta  ",
    "   Brown   ", " Lt. Gray  ", " Dk. Gray  ", " Lt. Blue  ", " Lt. Green ", " Lt. Cyan  ",
    "  Lt. Red  ", "Lt. Magenta", "  Yellow   ", "   White   "};

// Keeps a sorted list sorted by harmonic number, which disp_stats relies on to find DC at the
// front. Mode 1 falls through to the insertion when no record has the number; the strict > puts a
// duplicate in mode 0 after its equals.
void put_entry(HarmonicList& list, const record& r, int mode) {
  if (mode == 1) {
    for (record& e : list)
      if (e.harmnum == r.harmnum) {
        e.weight = r.weight;
        e.phase = r.phase;
        e.color = r.color;
        return;
      }
  }
  auto at = std::find_if(list.begin(), list.end(), [&](const record& e) { return e.harmnum > r.harmnum; });
  list.insert(at, r);
}

Stats disp_stats(const HarmonicList& list, int nyquist) {
  Stats s;
  if (list.empty()) return s;
  const record* fundamental = nullptr;
  if (list[0].harmnum != 0) fundamental = &list[0];
  else if (list.size() > 1) fundamental = &list[1];
  double rms_f = fundamental ? fundamental->weight / SQRT2 : 0;
  double dc = list[0].harmnum == 0 ? list[0].weight : 0;
  double sum_half = 0, sum_all = 0, t = dc * dc;
  for (std::size_t i = 0; i < list.size(); ++i) {
    double w = list[i].weight;
    sum_all += w * w;
    bool is_dc = i == 0 && list[0].harmnum == 0;
    if (is_dc) continue;
    const bool once = nyquist > 0 && list[i].harmnum == nyquist;
    sum_half += once ? w * w : w * w / 2;
    if (!fundamental || list[i].harmnum != fundamental->harmnum) t += once ? w * w : (w / SQRT2) * (w / SQRT2);
  }
  s.rms_fundamental = rms_f;
  s.rms_signal = std::sqrt(dc * dc + sum_half);
  double wf = fundamental ? fundamental->weight : 0;
  // For weights 4 (fundamental) and 3, sum_all is 25, so thd_signal is 9 / 25 = 0.36, while
  // thd_ieee is sqrt(4.5) / 2.828 = 0.75. A DC value counts as distortion in both.
  if (fundamental && sum_all != 0) s.thd_signal = (sum_all - wf * wf) / sum_all;
  else s.thd_signal = sum_all != 0 ? 1 : 0;
  if (std::fabs(rms_f) >= 1e-05) s.thd_ieee = std::sqrt(t) / std::fabs(rms_f);
  return s;
}

std::string harmonic_line(const record& r) {
  // A value read from a file may have hundreds of digits in the fixed form: the line is
  // sized to what it holds, so no field is ever cut off.
  auto printed = [](const char* format, auto... values) {
    int n = std::snprintf(nullptr, 0, format, values...);
    std::string out(n > 0 ? std::size_t(n) : 0, '\0');
    if (n > 0) std::snprintf(out.data(), out.size() + 1, format, values...);
    return out;
  };
  return printed("harmonic# = %3d, weight = %9.2f, ", r.harmnum, r.weight) +
         printed("phase = %7.2f, color = %2d", r.phase, r.color);
}

HrmRead read_hrm(std::string_view text, int maxpoints) {
  HrmRead out;
  for (std::string_view line : lines_of(text)) {
    // The four values stand after the line's first four "=" signs.
    std::size_t eq[4];
    std::size_t at = 0;
    bool four = true;
    for (int k = 0; k < 4; ++k) {
      std::size_t e = line.find('=', at);
      if (e == std::string_view::npos) {
        four = false;
        break;
      }
      eq[k] = e;
      at = e + 1;
    }
    record r;
    long harm = 0, color = 0;
    // Both integers are read as long so that their ranges can be checked before the narrowing to
    // int16_t. An empty line has no "=" and so ends the reading as BadLine.
    if (!four || !scan_number(line.substr(eq[0] + 1), harm) || !scan_number(line.substr(eq[1] + 1), r.weight) ||
        !scan_number(line.substr(eq[2] + 1), r.phase) || !scan_number(line.substr(eq[3] + 1), color) ||
        harm < INT16_MIN || harm > INT16_MAX || color < 0 || color > 15) {
      out.stop = HrmRead::Stop::BadLine;
      return out;
    }
    if (int(out.records.size()) >= maxpoints) {
      out.stop = HrmRead::Stop::TooMany;
      return out;
    }
    r.harmnum = int16_t(harm);
    r.color = int16_t(color);
    out.records.push_back(r);
  }
  return out;
}

HrmWrite write_hrm(const HarmonicList& list) {
  HrmWrite w;
  for (const record& r : list) {
    std::string line = harmonic_line(r);
    w.text += line + "\n";
    // The fixed text and the field widths add up to 64 columns, and the newline makes 65.
    if (line.size() + 1 != 65) ++w.wide;
  }
  return w;
}

// --- waveform and spectrum ---------------------------------------------------------------------

WaveRead read_wave(std::string_view text, int maxpoints) {
  WaveRead out;
  std::size_t at = 0;
  for (;;) {
    while (at < text.size() && blank(text[at])) ++at;
    if (at == text.size()) return out;
    double v;
    std::size_t used = scan_number(text.substr(at), v);
    if (used == 0) {
      out.stop = WaveRead::Stop::BadToken;
      return out;
    }
    // Tested only once another number has been read, so a file of exactly maxpoints numbers ends
    // with End, even with white space after the last.
    if (int(out.samples.size()) >= maxpoints) {
      out.stop = WaveRead::Stop::TooMany;
      return out;
    }
    out.samples.push_back(v);
    at += used;
  }
}

void transform_size(int points, int& n, int& log2n) {
  log2n = points > 0 ? int(std::trunc(std::log10(double(points)) / std::log10(2.0))) : 0;
  n = 1 << log2n;
  // The logarithm is cut down, so 5 points first give n = 4 and are raised to 8 here. This also
  // makes good a quotient that rounding left just below a whole exponent.
  if (n < points) {
    ++log2n;
    n *= 2;
  }
}

// Copies the input into bit-reversed order, then combines pairs of growing span L in place. in and
// out must be different arrays, since the copy would otherwise overwrite entries it has yet to
// read.
int fftsub(int n, int log2n, const conlib::cmplx* in, conlib::cmplx* out, int direction) {
  double s = direction == 1 ? -1 : 1;
  for (int i = 0; i < n; ++i) {
    int j = 0;
    // Mirrors the log2n bits of i: with n = 8, i = 3 (011) goes to j = 6 (110).
    for (int b = 0; b < log2n; ++b)
      if (i & (1 << b)) j |= 1 << (log2n - 1 - b);
    out[j] = in[i];
  }
  for (int m = 1; m <= log2n; ++m) {
    int L = 1 << m, half = L / 2;
    for (int k = 0; k < half; ++k) {
      double angle = kFftTurn * (double(n) / L) * k / n;
      conlib::cmplx w{std::cos(angle), s * std::sin(angle)};
      for (int p = k; p < n - 1; p += L) {
        int q = p + half;
        conlib::cmplx t;
        conlib::cmplx_mul(out[q], w, &t);
        // out[q] has to be set first, because it needs the old out[p] that the next line replaces.
        conlib::cmplx_sub(out[p], t, &out[q]);
        conlib::cmplx_add(out[p], t, &out[p]);
      }
    }
  }
  if (direction == -1)
    for (int i = 0; i < n; ++i) conlib::cmplx_mul(out[i], conlib::cmplx{1.0 / n, 0}, &out[i]);
  return 0;
}

int fft_wave(const std::vector<double>& samples, int n, int log2n, std::vector<conlib::cmplx>& spectrum) {
  std::vector<conlib::cmplx> in(std::size_t(n) + 1);
  for (std::size_t k = 0; k < samples.size() && k < std::size_t(n); ++k) in[k] = {samples[k], 0};
  spectrum.assign(std::size_t(n) + 1, conlib::cmplx{});
  fftsub(n, log2n, in.data(), spectrum.data(), 1);
  int zeros = 0;
  for (int k = 0; k <= n / 2; ++k) {
    conlib::cmplx& c = spectrum[std::size_t(k)];
    conlib::conv2polar(&c);
    // Bins k and n - k of a real signal have equal magnitudes, and doubling folds the upper one
    // in; DC and n / 2 have no such partner. With n = 8, a cosine of amplitude 1 in bin 1 has
    // magnitude 4, and 4 * 2 / 8 gives 1 again.
    if (k > 0 && k < n / 2) c.x *= 2.0;
    c.x /= n;
    // The same scaled magnitudes that the view and the list leave out below MINMAG.
    if (c.x < MINMAG) zeros = 1;
  }
  return zeros;
}

HarmonicList make_list(const std::vector<conlib::cmplx>& spectrum, int count, bool ignore) {
  HarmonicList list;
  for (int i = 0; i < count && i < int(spectrum.size()); ++i) {
    const conlib::cmplx& c = spectrum[std::size_t(i)];
    if (ignore && c.x < MINMAG) continue;
    list.push_back({int16_t(i), c.x, c.y, 0});
  }
  return list;
}

// --- plots -------------------------------------------------------------------------------------

double harmonic_value(const record& r, int i, double step) {
  conlib::cmplx c{r.weight, r.phase};
  conlib::conv2rect(&c);
  double a = r.harmnum * (i * step);
  return c.x * std::cos(a) - c.y * std::sin(a);
}

double quick_range(const HarmonicList& list) {
  double sum = 0;
  for (const record& r : list) sum += std::fabs(r.weight);
  return sum;
}

double bar_phase(double p0, int points_per_cycle, int at) {
  double v = 360.0 / points_per_cycle * at + p0;
  if (v > 360 || v < 0) {
    // fmod keeps the sign, hence the correction after it: 414 becomes 54 and -30 becomes 330.
    // Exactly 360 is not folded to 0.
    v = std::fmod(v, 360.0);
    if (v < 0) v += 360;
  }
  return v;
}

std::vector<Band> get_free_regions(int top, int upper_tick, int zero, int lower_tick, int bottom) {
  std::vector<int> edges{top};
  if (upper_tick) edges.push_back(upper_tick);
  edges.push_back(zero);
  if (lower_tick) edges.push_back(lower_tick);
  edges.push_back(bottom);
  std::vector<Band> bands;
  for (std::size_t i = 0; i + 1 < edges.size(); ++i)
    bands.push_back({std::max(0, edges[i + 1] - edges[i]), (edges[i] + edges[i + 1]) / 2});
  while (bands.size() < 4) bands.push_back({0, top});
  auto order = [](const Band& a, const Band& b) { return a.size != b.size ? a.size > b.size : a.centre < b.centre; };
  std::stable_sort(bands.begin(), bands.end(), order);
  int narrow = int(std::count_if(bands.begin(), bands.end(), [](const Band& b) { return b.size < 16; }));
  // With edges 19, 159, 299 and 295 the bands are 140, 140, 0 and 0 high. The one centred on 89 is
  // cut into halves of 70 centred on 54 and 124, and the second half replaces the smallest band,
  // so there are still four.
  if (narrow > 1) {
    Band big = bands[0];
    int upper = big.centre - big.size / 2;
    bands[0] = {big.size / 2, upper + big.size / 4};
    bands[3] = {big.size - big.size / 2, upper + big.size / 2 + (big.size - big.size / 2) / 2};
    std::stable_sort(bands.begin(), bands.end(), order);
  }
  return bands;
}

std::string last_bin_label(int bin, double bin1_hz) {
  static const char* const units[] = {"(Hz)", "(KHz)", "(MHz)", "(GHz)", "(THz)"};
  double v = bin * bin1_hz;
  int k = 0;
  // Bin 512 at 44.1 Hz a bin makes 22579.2, divided once to 22.5792 (KHz). After five divisions k
  // is 5, past the last unit, and "?Hz" is printed.
  while (k < 5 && v > 999.999) {
    v /= 1000;
    ++k;
  }
  char text[64];
  std::snprintf(text, sizeof text, "%3d = %s %s", bin, conlib::mkstr(v, 8, 3, 0).c_str(), k < 5 ? units[k] : "?Hz");
  return text;
}

}  // namespace harmonics
