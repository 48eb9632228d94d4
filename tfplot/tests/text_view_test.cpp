// The text view of the transfer function: lines, wrapping and scrolling.
#include "tfplot/text_view.h"

#include <gtest/gtest.h>

namespace tfplot {
namespace {

// A font 6 pixels a character wide.
int six_wide(const std::string& s) { return static_cast<int>(s.size()) * 6; }

struct Line {
  int y;
  std::string text;
  friend bool operator==(const Line&, const Line&) = default;
};

std::vector<Line> lines_of(const Picture& p) {
  std::vector<Line> out;
  for (const DrawOp& op : p)
    if (const auto* t = std::get_if<TextOp>(&op)) {
      EXPECT_EQ(t->at.x, 10);
      out.push_back({t->at.y, t->text});
    }
  return out;
}

const std::string rule(83, '_');

TEST(TextView, OneLinePerPowerAndTheRule) {
  PlotContext pc;
  pc.numerator_texts = {" +1.0 G1", "0"};
  pc.denominator_texts = {" +1.0 G1", " -1,0 C1 R2^2", " +2"};
  Picture p;
  EXPECT_EQ(transfer_function_view(pc, p, six_wide), 5);
  ASSERT_FALSE(p.empty());
  EXPECT_TRUE(std::holds_alternative<ClearOp>(p.front()));
  EXPECT_EQ(lines_of(p), (std::vector<Line>{{10, "(+ G1 ) "},
                                             {30 - 15, rule},
                                             {33, "(+ G1 ) "},
                                             {53, "(- C1 R2^2 )  s ^ 1"},
                                             {73, "(+2 )  s ^ 2"}}));
  EXPECT_EQ(pc.plot_type, PlotType::text);
  EXPECT_EQ(pc.text_scroll_range, 5 - 30);
}

TEST(TextView, NoNumeratorIsZero) {
  PlotContext pc;
  Picture p;
  transfer_function_view(pc, p, six_wide);
  EXPECT_EQ(lines_of(p), (std::vector<Line>{{10, "0"}}));
}

TEST(TextView, LongCoefficientsWrapAndScroll) {
  // 60 products of 2 tokens: each line breaks once wider than 540 pixels (90 characters).
  std::string text;
  for (int i = 0; i < 60; ++i) text += " +1.0 R" + std::to_string(10 + i);
  PlotContext pc;
  pc.numerator_texts = {text};
  pc.denominator_texts = {" +1"};
  Picture p;
  int n = transfer_function_view(pc, p, six_wide);
  std::vector<Line> lines = lines_of(p);
  ASSERT_EQ(static_cast<int>(lines.size()), n);
  ASSERT_GE(n, 5);
  // The wrapped lines advance 13, the coefficient's last line 20.
  for (int i = 0; i + 3 < n; ++i) {
    EXPECT_EQ(lines[i + 1].y - lines[i].y, 13);
    EXPECT_GT(six_wide(lines[i].text), 540);
    EXPECT_LE(six_wide(lines[i].text) - 6 * 4, 540);  // broken right after the token that crossed
  }
  EXPECT_EQ(lines[0].text.substr(0, 4), "(+ R");
  EXPECT_EQ(lines[n - 3].text.substr(lines[n - 3].text.size() - 2), ") ");

  // Scrolled down by 2: the first two lines take no space.
  pc.text_scroll_position = 2;
  Picture q;
  EXPECT_EQ(transfer_function_view(pc, q, six_wide), n);
  std::vector<Line> scrolled = lines_of(q);
  ASSERT_EQ(static_cast<int>(scrolled.size()), n - 2);
  EXPECT_EQ(scrolled[0], (Line{10, lines[2].text}));
}

TEST(TextView, LinesBelowTheBitmapAreCountedNotWritten) {
  PlotContext pc;
  for (int i = 0; i < 30; ++i) pc.numerator_texts.push_back(" +" + std::to_string(i + 1));
  pc.denominator_texts = {" +1", " +1"};
  Picture p;
  EXPECT_EQ(transfer_function_view(pc, p, six_wide), 33);
  std::vector<Line> lines = lines_of(p);
  // y = 10 + 20 k <= 480 for k up to 23.
  EXPECT_EQ(lines.size(), 24u);
  EXPECT_EQ(lines.back().y, 470);
  EXPECT_EQ(pc.text_scroll_range, 3);
}

// Laying out measures each piece of text once, and a repaint, a scroll or another
// context with the same texts measures nothing but the font's probe; new texts or
// another font lay out again.
TEST(TextView, LayoutIsKeptUntilTheTextsOrTheFontChange) {
  std::vector<std::string> measured;
  int extra = 0;  // widens every piece: another font
  auto counting = [&](const std::string& s) {
    measured.push_back(s);
    return static_cast<int>(s.size()) * 6 + extra;
  };
  std::string text;
  for (int i = 0; i < 40; ++i) text += " +1.0 R1 C2 -1,0 R1^2";
  PlotContext pc;
  pc.numerator_texts = {text, " +3 G1"};
  pc.denominator_texts = {" +1.0 R1 C2"};
  Picture first;
  const int n = transfer_function_view(pc, first, counting);
  // "(", "+ ", "R1 ", "C2 ", "- ", "R1^2 ", "+3 ", "G1 " and the probe
  EXPECT_EQ(measured.size(), 9u);
  std::vector<Line> lines = lines_of(first);
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    if (lines[i + 1].y - lines[i].y == 13) {
      EXPECT_GT(six_wide(lines[i].text), 540) << i;
    }
  }

  measured.clear();
  Picture again;
  EXPECT_EQ(transfer_function_view(pc, again, counting), n);
  EXPECT_EQ(lines_of(again), lines);
  pc.text_scroll_position = 3;
  Picture scrolled;
  EXPECT_EQ(transfer_function_view(pc, scrolled, counting), n);
  EXPECT_EQ(lines_of(scrolled)[0].text, lines[3].text);
  PlotContext copy = pc;
  Picture copied;
  transfer_function_view(copy, copied, counting);
  EXPECT_EQ(measured.size(), 3u);  // the probe, once a view

  measured.clear();
  pc.numerator_texts[1] = " +4 G1";
  pc.text_scroll_position = 0;
  Picture changed;
  transfer_function_view(pc, changed, counting);
  EXPECT_EQ(measured.size(), 9u);
  EXPECT_EQ(lines_of(changed).size(), lines.size());

  measured.clear();
  extra = 1;
  Picture wider;
  transfer_function_view(pc, wider, counting);
  EXPECT_EQ(measured.size(), 9u);
}

TEST(TextView, Scrolling) {
  PlotContext pc;
  pc.text_scroll_range = 50;
  EXPECT_EQ(scroll_text_view(pc, ScrollAction::line_up), 0);
  EXPECT_EQ(pc.text_scroll_position, 0);
  EXPECT_EQ(scroll_text_view(pc, ScrollAction::page_down), 40);
  EXPECT_EQ(pc.text_scroll_position, 20);
  EXPECT_EQ(scroll_text_view(pc, ScrollAction::line_down), 42);
  EXPECT_EQ(scroll_text_view(pc, ScrollAction::thumb, 90), 90);
  EXPECT_EQ(pc.text_scroll_position, 45);
  EXPECT_EQ(scroll_text_view(pc, ScrollAction::page_down), 100);
  EXPECT_EQ(pc.text_scroll_position, 50);
  // Line down at the end keeps the offset at the maximum.
  EXPECT_EQ(scroll_text_view(pc, ScrollAction::line_down), 100);
  EXPECT_EQ(pc.text_scroll_position, 50);
  EXPECT_EQ(scroll_text_view(pc, ScrollAction::page_up), 60);
  // No maximum: nothing moves.
  PlotContext short_text;
  EXPECT_EQ(scroll_text_view(short_text, ScrollAction::line_down), 0);
  EXPECT_EQ(short_text.text_scroll_position, 0);
}

}  // namespace
}  // namespace tfplot
