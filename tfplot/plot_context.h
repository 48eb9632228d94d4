// The plotter's model of one transfer function H(s) = N(s) / D(s): the symbol names and
// values, the coefficient texts read from the transfer-function file and their evaluated
// values, the plot limits, and the data of the current curve and pole/zero map.
#pragma once

#include <array>
#include <complex>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace tfplot {

using Complex = std::complex<double>;

inline constexpr int max_names = 40;
inline constexpr int max_coefficients = 30;  // coefficient lines per section: powers 0 to 29
inline constexpr int curve_points = 201;

// Colour of the curve and glyph strokes, indexed by the overlay colour index.
struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};
inline constexpr std::array<Rgb, 6> overlay_colours{{
    {0, 0, 255}, {255, 0, 0}, {0, 255, 0}, {0, 128, 128}, {128, 0, 128}, {128, 128, 0}}};

enum class PlotType : int16_t {
  none = 0,
  gain = 1,
  phase = 2,
  delay = 3,
  pole_zero = 4,
  step = 5,
  impulse = 6,
  text = 7,
};

// Point flags of the current curve.
inline constexpr int16_t point_normal = 0;
inline constexpr int16_t point_hidden = 1;
inline constexpr int16_t point_new_stroke = -1;

// The empty data range: every valid point widens it.
inline constexpr double data_range_low_start = 1e99;
inline constexpr double data_range_high_start = -1e99;

struct TextViewLayout;  // the text view's lines, kept between paints (text_view.h)

struct EditCell {
  int16_t row = 1, column = 2;
  friend bool operator==(const EditCell&, const EditCell&) = default;
};

struct PlotContext {
  // Symbols, from the file's first line, without repeats; values by the same index.
  std::vector<std::string> names;
  std::array<double, max_names> values;

  // Coefficient texts, index = power of s.
  std::vector<std::string> denominator_texts, numerator_texts;

  // Evaluated coefficients and the degrees after dropping zero leading coefficients.
  std::array<double, max_coefficients> denominator_values{}, numerator_values{};
  int16_t denominator_degree = -1, numerator_degree = -1;

  // Lowest and highest plotted angular frequency (rad/s) and the same in Hz; the
  // analyser writes these defaults into every new file.
  std::array<double, 2> angular_limits{0.628319, 62.8319};
  std::array<double, 2> frequency_limits{0.628319 / 2 / 3.14159265358979323846,
                                         62.8319 / 2 / 3.14159265358979323846};
  double end_time = 0.1;
  int16_t hertz = 1;      // 1: frequency axes in Hz
  int16_t modified = 0;   // a value or limit was edited since the last read or save

  std::filesystem::path file_path;
  std::string file_title;
  PlotType plot_type = PlotType::none;
  EditCell edit_cell;
  int text_scroll_range = 0, text_scroll_position = 0;
  // The text view as last laid out; made again when the texts or the font differ.
  std::shared_ptr<TextViewLayout> text_layout;

  // The current curve.
  std::array<double, curve_points> y{};
  std::array<int16_t, curve_points> point_flags{};
  double data_high = data_range_high_start, data_low = data_range_low_start;
  double axis_top = 0, axis_bottom = 0, axis_step = 0;  // kept between overlays
  bool overlay = false;
  int colour_index = 0;

  // Roots: element k is the root at position k + 1 of the finder's destination.
  std::vector<Complex> zeros, poles;
  double map_x_range = 0, map_y_range = 0;        // half-ranges, kept for overlays
  double map_x_step = 0, map_y_step = 0;

  PlotContext() { values.fill(1.0); }

  int name_count() const { return static_cast<int>(names.size()); }
  int denominator_read_degree() const { return static_cast<int>(denominator_texts.size()) - 1; }
  int numerator_read_degree() const { return static_cast<int>(numerator_texts.size()) - 1; }

  void reset_data_range() {
    data_high = data_range_high_start;
    data_low = data_range_low_start;
  }
  void widen_data_range(double v) {
    if (v > data_high) data_high = v;
    if (v < data_low) data_low = v;
  }
  bool data_range_empty() const { return data_high < data_low; }

  // Sets both forms of a frequency limit (index 0 low, 1 high).
  void set_angular_limit(int which, double w);
  void set_frequency_limit(int which, double f);
};

}  // namespace tfplot
