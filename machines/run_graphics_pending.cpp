// Until the animation and the curves are drawn, the run flow shows the calculation
// screens in the animation's place and says that the curves are not there yet.
#include "conlib/popup.h"
#include "machines/result_screens.h"
#include "machines/run_graphics.h"

namespace machines {

int graph_it(pc::Machine& m, RunContext& ctx) {
  int key = cal_unbal(m, ctx);
  return key == 'Q' ? 81 : 27;
}

int run_curves(pc::Machine&, RunContext&) {
  conlib::disp_warning("Curves versus slip are not available yet");
  return 27;
}

}  // namespace machines
