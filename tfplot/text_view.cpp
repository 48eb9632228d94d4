#include "tfplot/text_view.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace tfplot {

// The lines of the view from its first on, whatever the scroll offset: the painting
// starts at the offset.  Laying out measures text, which is what takes the time, so the
// lines are kept until the texts they were made from or the font change.
struct TextViewLayout {
  struct Line {
    std::string text;
    int lift = 0;     // moves the pen up before the line, shown or not
    int advance = 0;  // moves it down after a shown line
  };
  std::vector<std::string> numerator, denominator;  // the texts laid out
  int probe_width = -1;  // of `probe` in the font they were measured in
  std::vector<Line> lines;
};

namespace {

// Measured with every layout and compared: another font (another screen) lays out again.
constexpr const char* probe = "(+-) 0123456789.,e^_ ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz";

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

// Lays out one section.  A line's width is the sum of its pieces' widths, each piece
// (a token and its blank) measured once however often it occurs.
class Layouter {
 public:
  Layouter(TextViewLayout& layout, const TextWidth& width) : layout_(layout), width_(width) {}

  void section(const std::vector<std::string>& texts) {
    for (size_t i = 0; i < texts.size(); ++i) {
      std::vector<std::string> ts = tokens(texts[i]);
      if (!ts.empty() && ts[0] == "0") continue;
      std::string line = "(";
      int w = measured(line);
      for (const std::string& t : ts) {
        std::string piece = t == "+1.0" ? "+ " : t == "-1,0" ? "- " : t + " ";
        line += piece;
        w += measured(piece);
        if (w > text_view_wrap_width) {
          output(line, 13);
          w = 0;
        }
      }
      line += ") ";
      if (i > 0) line += " s ^ " + std::to_string(i);
      output(line, 20);
    }
  }

  void output(std::string& line, int advance, int lift = 0) {
    layout_.lines.push_back({std::move(line), lift, advance});
    line.clear();
  }

 private:
  int measured(const std::string& piece) {
    auto [it, fresh] = widths_.try_emplace(piece, 0);
    if (fresh) it->second = width_(piece);
    return it->second;
  }

  TextViewLayout& layout_;
  const TextWidth& width_;
  std::unordered_map<std::string, int> widths_;
};

const TextViewLayout& laid_out(PlotContext& pc, const TextWidth& width) {
  const int probe_width = width(probe);
  std::shared_ptr<TextViewLayout>& kept = pc.text_layout;
  if (kept && kept->probe_width == probe_width && kept->numerator == pc.numerator_texts &&
      kept->denominator == pc.denominator_texts)
    return *kept;
  auto layout = std::make_shared<TextViewLayout>();
  layout->numerator = pc.numerator_texts;
  layout->denominator = pc.denominator_texts;
  layout->probe_width = probe_width;
  Layouter out(*layout, width);
  out.section(pc.numerator_texts);
  std::string rule(83, '_');
  out.output(rule, 18, 15);
  out.section(pc.denominator_texts);
  kept = std::move(layout);
  return *kept;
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
  const TextViewLayout& layout = laid_out(pc, width);
  // Lines above the scroll offset take no space; those below the bitmap are counted
  // but not written.
  int y = 10;
  const int lines = static_cast<int>(layout.lines.size());
  for (int index = 0; index < lines; ++index) {
    const TextViewLayout::Line& line = layout.lines[static_cast<size_t>(index)];
    y -= line.lift;
    if (index < pc.text_scroll_position) continue;
    if (y <= 480) {
      TextOp op;
      op.at = {10, y};
      op.text = line.text;
      op.pixel_height = text_view_font_height;
      add(picture, std::move(op));
    }
    y += line.advance;
  }
  pc.plot_type = PlotType::text;
  pc.text_scroll_range = lines - 30;
  return lines;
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
