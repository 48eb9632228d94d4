// What the analyser's engine asks of its screens.  The program implements it with the
// emulated PC's text windows; the engine runs without one (every call does nothing,
// prompts answer with an empty line), which is how the tests drive it.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zeko {

struct Circuit;
struct TRANSFER_FUNCTION_PARAMETERS;
struct FCOMPLEX;

// A fatal error (memory exhausted during an analysis).  The engine never ends the
// process: the program catches this, runs ZEKO_ERROR (the rescue write) and exits
// with its result.
class FatalError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Outer corners of a window, frame included, in 1-based screen columns and rows.
struct WindowPlace {
  int left, top, right, bottom;
};

class ZekoScreen {
 public:
  virtual ~ZekoScreen() = default;
  // Clears the screen to the full window titled with the program's version.
  virtual void ClearScreen() {}
  // A window in the box colours with its title and text; with waitForEnter the
  // program waits for Enter before going on.
  virtual void ShowWindow(const WindowPlace& place, std::string_view title, std::string_view text,
                          bool waitForEnter) {}
  // A prompt box without input at `row`, `width` wide: shown for two seconds.
  virtual void ShowBox(int row, int width, std::string_view title, std::string_view text) {}
  // A prompt box with input: the line the user typed (empty after Esc).
  virtual std::string Prompt(int row, int width, std::string_view title, std::string_view prompt) {
    return {};
  }
  // Plain text written where the cursor is (the modeller's "oops\n").
  virtual void Print(std::string_view text) {}
  // The ".CKT files" pick list: the chosen name, or empty when the user left it.
  virtual std::string PickCircuitFile(const std::vector<std::string>& names) { return {}; }
  // The dc result pages; DEVICE_VOLTAGE and DEVICE_CURRENT are valid while they show.
  virtual void ShowAnswer(const Circuit& c) {}
  // "print Modelled network": the branch table's pages.
  virtual void ShowModelledNetwork(const Circuit& c) {}
  // The transfer-function menu over a computed T(s) (coefficients, poles, zeros,
  // frequency response).
  virtual void TransferFunctionMenu(Circuit& c, TRANSFER_FUNCTION_PARAMETERS& tf) {}
  // The "Poles" or "Zeros" window and its pages.
  virtual void ShowRoots(std::string_view title, const std::vector<FCOMPLEX>& roots) {}
};

}  // namespace zeko
