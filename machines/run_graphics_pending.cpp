// Until the animation is drawn, the run flow shows the calculation screens in its place.
#include "machines/result_screens.h"
#include "machines/run_graphics.h"

namespace machines {

int graph_it(pc::Machine& m, RunContext& ctx) {
  int key = cal_unbal(m, ctx);
  return key == 'Q' ? 81 : 27;
}

}  // namespace machines
