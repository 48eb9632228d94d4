// What an operation of the plotter's core tells its window: success, or the message box
// (title, text and icon) that the window shows for the failure.
#pragma once

#include <string>
#include <utility>

namespace tfplot {

enum class MessageIcon { none, stop, question, exclamation, information };

struct Outcome {
  bool ok = true;
  std::string title;
  std::string text;
  MessageIcon icon = MessageIcon::none;

  static Outcome success() { return {}; }
  static Outcome failure(std::string title, std::string text, MessageIcon icon = MessageIcon::stop) {
    return {false, std::move(title), std::move(text), icon};
  }
  explicit operator bool() const { return ok; }
};

// The message texts of the plotter.
namespace messages {
inline constexpr const char* error_title = "Error";
inline constexpr const char* attention_title = "Attention!";
inline constexpr const char* read_error = "Error in reading file!";
inline constexpr const char* too_big =
    "The generated function has coefficients too big for PLOTWIN!\n"
    "You can see the output function editing the file ";
inline constexpr const char* no_numerator = "The file holds no numerator!";
inline constexpr const char* ends_early = "The file ends too early!";
inline constexpr const char* too_many_names = "The file has more than 40 symbols!";
inline constexpr const char* too_many_coefficients = "The file has more than 30 coefficients in a section!";
inline constexpr const char* bad_number = "The file holds a value that is not a number!";
inline constexpr const char* save_error = "Error in saving file!";
inline constexpr const char* bad_limits = "Bad frequency limits !";
inline constexpr const char* bad_end_time = "Invalid End Time !";
inline constexpr const char* zero_denominator = "The denominator is zero !";
inline constexpr const char* convergence = "Convergence problems in finding poles and zeros !";
inline constexpr const char* no_roots = "No poles - No zeros !";
}  // namespace messages

}  // namespace tfplot
