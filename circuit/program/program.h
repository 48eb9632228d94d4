// zeko, the linear circuit analyser, on the emulated PC: its screens (the engine's
// ZekoScreen over the text windows), the editor and model menus, the frequency-response
// graph, the SPICE deck and the main menu.
#pragma once

#include <string>
#include <vector>

#include "circuit/roots.h"
#include "circuit/screen.h"
#include "circuit/store.h"
#include "circuit/transfer_function.h"
#include "platform/pc/machine.h"

namespace zeko {

// The frequency-response settings (range, kind, response), kept for the whole run.
struct FREQ_RESP {
  int TYPE = 0;   // 1 magnitude, 0 phase
  int UNITS = 0;  // 1 hertz, 0 radians per second
  float F_MIN = 0, F_MAX = 0;
};

struct Program;

class PcScreen : public ZekoScreen {
 public:
  explicit PcScreen(Program& p) : p_(p) {}
  void ClearScreen() override;
  void ShowWindow(const WindowPlace& place, std::string_view title, std::string_view text, bool waitForEnter) override;
  void ShowBox(int row, int width, std::string_view title, std::string_view text) override;
  std::string Prompt(int row, int width, std::string_view title, std::string_view prompt) override;
  void Print(std::string_view text) override;
  std::string PickCircuitFile(const std::vector<std::string>& names) override;
  void ShowAnswer(const Circuit& c) override;
  void ShowModelledNetwork(const Circuit& c) override;
  void TransferFunctionMenu(Circuit& c, TRANSFER_FUNCTION_PARAMETERS& tf) override;
  void ShowRoots(std::string_view title, const std::vector<FCOMPLEX>& roots) override;

 private:
  Program& p_;
  std::string rootsTitle_;
};

struct Program {
  pc::Machine& m;
  Circuit c;
  FREQ_RESP SPEC;
  PcScreen screen{*this};
  explicit Program(pc::Machine& machine) : m(machine) {}
};

// The whole program; `args` without the program's name.
int zeko(pc::Machine& m, const std::vector<std::string>& args);

// Pieces the tests reach.
int ZEKO_EDIT(Program& p);
int GRAPH(Program& p, const TRANSFER_FUNCTION_PARAMETERS& tf);
int PRINT_SPICE(Program& p);
double FMIN_HZ(const FREQ_RESP& s);
double FMAX_HZ(const FREQ_RESP& s);
// dB (type "M") or degrees at frequency f of the chosen unit.
double CALC_FREQ(const TRANSFER_FUNCTION_PARAMETERS& tf, double f, bool hertz, bool magnitude);
// The new first row of a paged table, or -1 for Enter.
int NEXT_START(int p, int lowest, int count, int page);
// Box-drawn table lines: a rule with the given cell widths and corner characters.
std::string RULE(const std::vector<int>& widths, int left, int mid, int right);

}  // namespace zeko
