// Transfer-function files of any bytes through the plotter: the reader, then every
// plot, the text view with its scrolling, and Save As.  A file that was read is saved
// as a file that reads again.
#include <cstdlib>

#include "fuzz/fuzz_support.h"
#include "platform/base/files.h"
#include "tfplot/compose_plot.h"
#include "tfplot/frequency_plots.h"
#include "tfplot/grf_file.h"
#include "tfplot/roots.h"
#include "tfplot/text_view.h"
#include "tfplot/time_response.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace tfplot;
  const std::filesystem::path file = fuzz::scratch() / "f.grf";
  const std::filesystem::path saved = fuzz::scratch() / "saved.grf";
  fuzz::put(file, fuzz::text_of(data, size));
  PlotContext pc;
  if (!read_grf(pc, file)) return 0;

  using Analysis = Outcome (*)(PlotContext&);
  const Analysis analyses[] = {gain_plot, phase_plot, delay_plot, pole_zero_plot,
                               [](PlotContext& p) { return time_response(p, ResponseMode::step); },
                               [](PlotContext& p) { return time_response(p, ResponseMode::impulse); }};
  for (int overlay = 0; overlay < 2; ++overlay)
    for (Analysis analysis : analyses) {
      pc.overlay = overlay == 1;
      if (!analysis(pc)) continue;
      Picture picture;
      compose_plot(pc, picture);
      add_overlay(pc);
    }
  pc.overlay = false;

  // The text view, with a width of 7 pixels a character, scrolled every way.
  Picture text;
  transfer_function_view(pc, text, [](const std::string& s) { return static_cast<int>(s.size()) * 7; });
  for (ScrollAction a : {ScrollAction::line_down, ScrollAction::page_down, ScrollAction::page_down,
                         ScrollAction::line_up, ScrollAction::page_up})
    scroll_text_view(pc, a);
  scroll_text_view(pc, ScrollAction::thumb, static_cast<int>(size % 101));
  transfer_function_view(pc, text, [](const std::string& s) { return static_cast<int>(s.size()) * 7; });

  if (save_grf_as(pc, saved)) {
    PlotContext again;
    if (!read_grf(again, saved)) std::abort();
  }
  return 0;
}
