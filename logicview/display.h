// The viewer's 640 x 480 screen over the emulated PC's graphics library: bars, frames,
// names, traces, time axis, the two XOR markers and their read-out, the text page of the
// split screen, the help window, message boxes and the F9 dump.
#pragma once

#include <string>
#include <vector>

#include "logicview/trace_files.h"
#include "logicview/view.h"
#include "platform/pc/gfx/graphics.h"
#include "platform/pc/machine.h"

namespace logicview {

// Everything the viewer loaded.
struct Results {
  FileNames files;
  TraceData trace;
  std::vector<std::string> names;
  std::vector<std::string> text;
};

class TraceDisplay {
 public:
  TraceDisplay(pc::Machine& m, pc::gfx::Graphics& g, const Results& results, const Options& options);

  // The input loop, from the first full redraw to Esc.
  void run();

  const View& view() const { return view_; }

  // The pieces, also for tests.
  void full_redraw();
  void draw_names();
  void draw_traces();
  void draw_trace(int signal, int row);
  void draw_axis();
  void draw_marker(int which);
  void draw_readout();
  void text_page();
  void help_window();
  void message_box(const std::string& text);
  void dump();

 private:
  struct Marker {
    bool drawn = false;
    int x = 0;
    int64_t time = 0;  // the time it was drawn for
  };
  void frame_box(int left, int top, int right, int bottom, bool fill);
  void level(int state, int row, int x1, int x2);
  void state_box(int state, int row, int x1, int x2);
  void edge(int colour, int x, int y1, int y2);
  int state_colour(int state) const;
  void plot_viewport();
  void full_viewport();
  // Waits for a key or, with the mouse, a button; mouse presses move the markers.
  Key wait_input();
  bool use_mouse() const;

  pc::Machine& m_;
  pc::gfx::Graphics& g_;
  const Results& results_;
  Options options_;
  View view_;
  Marker markers_[2];
  bool traces_due_ = true, names_due_ = true, marker_due_[2] = {true, true};
};

// The help window's lines (code page 437).
const std::vector<std::string>& help_lines();

}  // namespace logicview
