/*
 * Takes the viewer from its arguments through loading and graphics start-up to the end of the
 * display's input loop. A step that fails prints its message and returns 1, so graphics start only
 * once the trace, names and text are all loaded. The trace comes first because its signal count
 * decides how many names are read.
 */
#include "logicview/program.h"

#include <optional>

#include "logicview/display.h"
#include "platform/pc/conio.h"
#include "platform/pc/gfx/graphics.h"

namespace logicview {

namespace {

int fail(const char* message) {
  pc::textattr(0x07);
  pc::cputs(message);
  return 1;
}

}  // namespace

int waveform(pc::Machine& m, const std::vector<std::string>& args) {
  if (args.empty()) {
    pc::textattr(0x0F);
    pc::cputs("Must supply filename");
    pc::textattr(0x07);
    return 1;
  }
  Options options = parse_command_line(args);
  Results r;
  r.files = file_names(args[0]);

  auto trace = m.dos().read_file(r.files.trace);
  // Stays empty when the file is unread, too big or rejected by the loader, so one message covers
  // all three. The min keeps the unsigned subtraction from wrapping: a 4-byte file counts as 0.
  std::optional<TraceData> data;
  // The trace is held in one block of the file's length.
  if (trace && trace->size() - std::min<std::size_t>(trace->size(), 10) <= m.free_memory())
    data = load_trace_data(*trace);
  if (!data) return fail("\n\r\n\rUnable to load simulation graphics data");
  r.trace = std::move(*data);
  trace.reset();

  auto names = m.dos().read_file(r.files.names);
  if (!names) return fail("\n\r\n\rUnable to load Trace Variable names");
  r.names = load_trace_names(*names, r.trace.signals);

  auto text = m.dos().read_file(r.files.text);
  if (!text) return fail("\n\r\n\rUnable to load simulation text results");
  r.text = load_text_results(*text);

  pc::gfx::Graphics& g = m.graphics();
  int driver = pc::gfx::vga, mode = pc::gfx::vga_hi;
  g.init_graph(driver, mode);
  if (int err = g.graph_result(); err != pc::gfx::gr::ok) {
    pc::textattr(0x07);
    pc::cputs(("\n\r\n\rUnable to start VGA 640 x 480 graphics: " + pc::gfx::graph_error_msg(err)).c_str());
    return 1;
  }
  g.set_text_style(pc::gfx::default_font, pc::gfx::horiz_dir, 1);
  g.set_bk_color(0);
  // The display keeps a reference to r, which must outlive it.
  TraceDisplay display(m, g, r, options);
  // The pointer's lower limit comes from the display's view, so this follows its construction.
  if (!options.no_mouse && m.mouse().reset().status != 0) {
    m.mouse().set_x_range(70, 628);
    m.mouse().set_y_range(19, display.view().bottom() - 17);
  }
  display.run();
  g.close_graph();
  return 0;
}

}  // namespace logicview
