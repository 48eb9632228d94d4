/*
 * Brings up graphics, runs the editor and returns its exit code.
 */
#include "vectors/program.h"

#include "platform/pc/conio.h"
#include "platform/pc/gfx/graphics.h"
#include "vectors/editor.h"

namespace vectors {

int testvec(pc::Machine& m) {
  pc::clrscr();
  pc::gfx::Graphics& g = m.graphics();
  int driver = pc::gfx::detect, mode = 0;
  g.init_graph(driver, mode);
  // Checked before the editor draws anything; a failure is reported as text and gives exit code 1.
  if (int err = g.graph_result(); err != pc::gfx::gr::ok) {
    pc::cputs(("Graphics error: " + pc::gfx::graph_error_msg(err) + "\r\n").c_str());
    return 1;
  }
  Editor editor(m, g);
  int code = editor.run();
  g.close_graph();
  return code;
}

}  // namespace vectors
