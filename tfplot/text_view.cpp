#include "tfplot/text_view.h"

#include <algorithm>
#include <vector>

namespace tfplot {

namespace {

// Emplaced with the alternative named, which keeps the compiler's flow analysis quiet.
template <class T>
void add(Picture& p, T op) {
  p.emplace_back(std::in_place_type<T>, std::move(op));
}

std::vector<std::string> tokens(const std::string& text) {
  std::vector<std::string> out;
  std::string t;
  for (char ch : text) {
    if (ch == ' ' || ch == '\n' || ch == '\r' || ch == '\t') {
      if (!t.empty()) out.push_back(std::move(t));
      t.clear();
    } else {
      t += ch;
    }
  }
  if (!t.empty()) out.push_back(std::move(t));
  return out;
}

// Writes the view's lines: those above the scroll offset take no space, those below
// the bitmap are counted but not written.
struct LineWriter {
  PlotContext& pc;
  Picture& picture;
  int y = 10;
  int lines = 0;

  void output(std::string& line, int advance) {
    int index = lines++;
    if (index >= pc.text_scroll_position) {
      if (y <= 480) {
        TextOp op;
        op.at = {10, y};
        op.text = line;
        op.pixel_height = text_view_font_height;
        add(picture, std::move(op));
      }
      y += advance;
    }
    line.clear();
  }
};

void coefficient_lines(LineWriter& out, const std::vector<std::string>& texts, const TextWidth& width) {
  for (size_t i = 0; i < texts.size(); ++i) {
    std::vector<std::string> ts = tokens(texts[i]);
    if (!ts.empty() && ts[0] == "0") continue;
    std::string line = "(";
    for (const std::string& t : ts) {
      line += t == "+1.0" ? "+" : t == "-1,0" ? "-" : t;
      line += " ";
      if (width(line) > text_view_wrap_width) out.output(line, 13);
    }
    line += ") ";
    if (i > 0) line += " s ^ " + std::to_string(i);
    out.output(line, 20);
  }
}

}  // namespace

int transfer_function_view(PlotContext& pc, Picture& picture, const TextWidth& width) {
  add(picture, ClearOp{white});
  if (pc.numerator_texts.empty()) {
    TextOp op;
    op.at = {10, 10};
    op.text = "0";
    add(picture, std::move(op));
    return 0;
  }
  LineWriter out{pc, picture};
  coefficient_lines(out, pc.numerator_texts, width);
  out.y -= 15;
  std::string rule(83, '_');
  out.output(rule, 18);
  coefficient_lines(out, pc.denominator_texts, width);
  pc.plot_type = PlotType::text;
  pc.text_scroll_range = out.lines - 30;
  return out.lines;
}

int scroll_text_view(PlotContext& pc, ScrollAction action, int thumb_position) {
  int offset = pc.text_scroll_position;
  const int maximum = pc.text_scroll_range;
  switch (action) {
    case ScrollAction::line_up: offset -= 1; break;
    case ScrollAction::line_down: offset += 1; break;
    case ScrollAction::page_up: offset -= 20; break;
    case ScrollAction::page_down: offset += 20; break;
    case ScrollAction::thumb: offset = maximum * thumb_position / 100; break;
  }
  offset = std::clamp(offset, 0, std::max(maximum, 0));
  pc.text_scroll_position = offset;
  return maximum > 0 ? offset * 100 / maximum : 0;
}

}  // namespace tfplot
