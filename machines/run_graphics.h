// rotavis's state over one run of the program, and the two graphic screens the run flow
// hands over to: the rotating-field animation and the curves versus slip.
#pragma once

#include <string>
#include <vector>

#include "machines/case_file.h"
#include "machines/machine_equations.h"
#include "platform/pc/machine.h"

namespace machines {

// Thrown to end the program after a message (a menu or graphics failure).
struct ProgramEnd {};

struct RunContext {
  // The loaded case file.
  std::vector<frecord> records;
  int cur = 0;            // index of the current record
  std::string fname = "*.DAT";
  int fstatus = -1;       // -1 none loaded, 1 loaded, 2 changed in the editor
  int selection = 1;      // the case list's remembered selection
  int data_changed = 0;
  Solution sol;
  int units = 1;          // result screens: 1 polar, 0 rectangular
  int disptype = 1;       // 1 colour, 0 monochrome
  int sine_scroll = 1;
  double aspect_ratio = 1;  // a pixel's height over its width in the graphics mode
  int curve_line = 0;     // the curve menu's current line, kept between visits
  // The remembered answers of the Display Options questions.
  char modify_volts = 'N', volt_format = '1', modify_imp = 'N', perunit_answer = 'N';
  std::string slip_text = "0.04", end_slip_text = "0.00", begin_slip_text = "1.00", points_text = "100";
  std::string poles_text = "2.", freq_text = "60.0";
  std::string vab_text, vbc_text, vca_text, torque_text, vint_text, power_text;

  frecord& record() { return records[std::size_t(cur)]; }
};

// The animation of the current case; the key that ended it: 27 (back to the Display
// Options Menu) or 81 (back to the main menu).
int graph_it(pc::Machine& m, RunContext& ctx);
// The curves versus slip of the current case: 27 back to the Display Options Menu.
int run_curves(pc::Machine& m, RunContext& ctx);

}  // namespace machines
