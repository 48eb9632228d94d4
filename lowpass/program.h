// lowsyn2 as a program on the emulated PC: the BASIC-style text screens (menus, entry
// field, help panel, result tables), the key traps, the program-wide error handler,
// the printout, the response data file and the response graph.  The mathematics is
// lowpass_core's; this layer drives it and shows it.
#pragma once

#include <array>
#include <deque>
#include <string>
#include <string_view>

#include "lowpass/error_handler.h"
#include "lowpass/filter_design.h"
#include "lowpass/section_synthesis.h"
#include "platform/pc/machine.h"

namespace lowpass {

// The program: title screen, graphics probe, then the main loop until the user quits.
int lowsyn2(pc::Machine& m);

inline constexpr int kSweepPoints = 570;
inline constexpr const char* kDataFileName = "lowsyn2.dat";

// One set of curves of the graph: the sweep's gains (dB) and phases (degrees), index 1
// to 570, and the sweep's last frequency (0: no curves).
struct ResponseCurves {
  std::array<float, kSweepPoints + 1> gain{};
  std::array<float, kSweepPoints + 1> phase{};
  float fEnd = 0;
  bool empty() const { return fEnd == 0; }
};

enum class MenuId : int { Main = 0, Capacitor = 1, Display = 2, Circuit = 3, Gain = 4 };

class Lowsyn2 : public ErrorHandler {
 public:
  explicit Lowsyn2(pc::Machine& m);
  ~Lowsyn2() override;

  int run();

  // The program-wide handler: every checked statement of the calculation reports here.
  void reportError(int code) override;

  // What the tests look at.
  const FilterDesign& design() const { return d_; }
  int graphMode() const { return graphMode_; }
  bool dataFileOpen() const { return dataFileOpen_; }

 private:
  // --- keys ---------------------------------------------------------------------------
  enum class Trap { Up, Down, F1, F2, F3, Break };
  bool onTrap(uint8_t scan, bool grey, uint8_t shift);
  // One key for a question or a message: a plain character, or 256 + scan code for an
  // extended key.  Ctrl-Break still quits.
  int readKey();
  void runPendingTraps();
  void mainLoop();

  // --- control, menus and entry -----------------------------------------------------------
  void titleScreen();
  void probeGraphics();
  void typeCharacter(int c);
  void backspace();
  void dispatchEntry();
  void dispatchMain();
  bool hiddenCommand();
  bool confirmDesignChange();
  void openSubMenu(MenuId id);
  void returnToMainMenu();
  void moveUp();
  void moveDown();
  void plotKey();
  void quitQuestion();
  [[noreturn]] void quickExit();
  void redrawAll();

  int menuFirstRow() const { return menu_ == MenuId::Main ? 1 : 3; }
  int menuLastRow() const;
  int entryColumn() const { return menu_ == MenuId::Main ? 63 : 65; }
  int sectionOfRow(int row) const;  // gain and capacitor menus: the row's section, or 0
  void drawMenu();
  void drawPointer(bool on);
  void drawHelp();
  void clearHint();
  std::string hintText() const;
  void placeCursor();
  void bell() { m_.beep(); }

  // --- results, printing, sweep and data file ---------------------------------------------
  void recalculateAndShow();
  std::string titleText() const;
  void showSectionRow(int i, int row, const SectionComponents& parts);
  void sweepStep(int i, int row);
  void printResults();
  void printerProblem();
  bool printLine(const std::string& line);  // false: the printer failed
  void toggleDataFile();
  void writeDataFile();
  void dataFileProblem();

  // --- screen writing: the row being composed goes to the screen and, while a printout
  // runs, to the printer at the same columns.
  void at(int row, int column, std::string_view text);
  void color(int fg, int bg = 0);

  // --- response graph -------------------------------------------------------------------------
  void showResponseGraph();
  void drawGraph();
  int hercColour(int c) const { return graphMode_ == 3 ? (c ? 1 : 0) : c; }
  void graphText(int row, int column, std::string_view text, int colour = 15);
  void plotCurves(const ResponseCurves& c, int gainColour, int phaseColour);

  pc::Machine& m_;
  FilterDesign d_;
  SectionCoefficients k_;
  ErrorTrap trap_;
  int graphMode_ = 0;  // 9 EGA, 3 Hercules, 0 none

  std::deque<Trap> pending_;
  bool trapsArmed_ = false;
  bool handlingTraps_ = false;

  MenuId menu_ = MenuId::Main;
  int row_ = 1;          // current row of the current menu (screen row)
  int mainRow_ = 1;      // main-menu row that opened the sub-menu
  std::string entry_;

  // Printing: the printer line for the screen row being written.
  std::string printRow_;
  bool printing() const { return d_.printMode != PrintMode::None; }
  bool printFailed_ = false;

  // Sweep and graph.
  bool graphFlag_ = false;
  ResponseCurves current_, previous_, saved_;
  float sweepF_ = 0;
  int cursor_ = 260;
  int lastArrow_ = 0;
  uint64_t lastArrowTime_ = 0;
  enum class Compare { None, Previous, Recalled } compare_ = Compare::None;
  std::string noteRow2_, noteRow3_;  // the legend's passing notes ("No data.  ", "Saved.   ")

  // Response data file: the text held while it is open, written whole at each sweep's
  // end and at closing.
  bool dataFileOpen_ = false;
  std::string dataText_;

  float totalGain_ = 0, totalPhase_ = 0;
};

// Texts in the forms the program's PRINT USING fields give: `digits` places before the
// point (the sign takes one unless `plus`), `decimals` after; a value too wide for the
// field gets "%" in front.  A result that rounds to 0 shows no minus sign.
std::string usingFixed(double value, int digits, int decimals, bool plus = false);
// "#^^^^": one digit and a signed two-digit exponent ("1E+03").
std::string usingExponent(double value);

}  // namespace lowpass
