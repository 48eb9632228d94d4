// The control window's grid of parameters: labels, values, moves, clicks and geometry.
#include "tfplot/parameter_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace tfplot {
namespace {

PlotContext with_symbols(int n) {
  PlotContext pc;
  for (int i = 0; i < n; ++i) pc.names.push_back("R" + std::to_string(i + 1));
  return pc;
}

TEST(ParameterGrid, ControlWindowHeight) {
  EXPECT_EQ(control_window_height(with_symbols(0)), 104);
  EXPECT_EQ(control_window_height(with_symbols(2)), 104);
  EXPECT_EQ(control_window_height(with_symbols(7)), 140);  // sits at 480 - 140 = 340
  EXPECT_EQ(control_window_height(with_symbols(40)), 13 * 18 + 104);
}

TEST(ParameterGrid, LabelsAndValues) {
  PlotContext pc = with_symbols(4);
  pc.values[3] = 47;
  EXPECT_EQ(cell_label(pc, 1, 1), "");
  EXPECT_FALSE(cell_value(pc, 1, 1));
  EXPECT_EQ(cell_label(pc, 1, 2), "Frequency Interval:                 (Hz) min ->");
  EXPECT_EQ(cell_label(pc, 1, 3), "max ->");
  EXPECT_EQ(cell_label(pc, 2, 1), "End Time ->");
  EXPECT_EQ(cell_label(pc, 2, 2), "(r/s) min ->");
  EXPECT_EQ(cell_label(pc, 2, 3), "max ->");
  EXPECT_EQ(cell_label(pc, 3, 1), "R1 ->");
  EXPECT_EQ(cell_label(pc, 4, 1), "R4 ->");
  EXPECT_EQ(*cell_value(pc, 4, 1), 47);
  EXPECT_EQ(cell_label(pc, 4, 2), "");
  EXPECT_FALSE(cell_value(pc, 4, 2));
  EXPECT_EQ(*cell_value(pc, 2, 1), pc.end_time);
  EXPECT_EQ(*cell_value(pc, 2, 3), pc.angular_limits[1]);
  EXPECT_EQ(*cell_value(pc, 1, 2), pc.frequency_limits[0]);
}

TEST(ParameterGrid, StoringAValue) {
  PlotContext pc = with_symbols(3);
  // Not modified: nothing happens.
  pc.edit_cell = {1, 3};
  EXPECT_EQ(store_edit_value(pc, "50", false), StoreResult::unchanged);
  EXPECT_EQ(pc.modified, 0);
  // 50 Hz as the upper limit is 314.159 rad/s in cell (2, 3).
  EXPECT_EQ(store_edit_value(pc, "50", true), StoreResult::limit);
  EXPECT_EQ(pc.modified, 1);
  EXPECT_EQ(pc.frequency_limits[1], 50);
  EXPECT_NEAR(*cell_value(pc, 2, 3), 314.159, 5e-4);
  // And back: rad/s into the lower limit gives Hz.
  pc.edit_cell = {2, 2};
  EXPECT_EQ(store_edit_value(pc, "6.283185307179586", true), StoreResult::limit);
  EXPECT_NEAR(pc.frequency_limits[0], 1, 1e-12);
  pc.edit_cell = {2, 1};
  EXPECT_EQ(store_edit_value(pc, "2.5e-3s", true), StoreResult::value);
  EXPECT_EQ(pc.end_time, 0.0025);
  pc.edit_cell = {3, 3};
  EXPECT_EQ(store_edit_value(pc, "1k", true), StoreResult::value);
  EXPECT_EQ(pc.values[2], 1);
  // Only the first 40 characters are read.
  pc.edit_cell = {3, 1};
  store_edit_value(pc, std::string(40, '0') + "7", true);
  EXPECT_EQ(pc.values[0], 0);
  EXPECT_EQ(store_edit_value(pc, "abc", true), StoreResult::value);
  EXPECT_EQ(pc.values[0], 0);
}

TEST(ParameterGrid, Moves) {
  struct Case {
    int symbols;
    EditCell from;
    int dr, dc;
    EditCell to;
  } cases[] = {
      {0, {2, 3}, 0, 1, {2, 1}},   // Tab from the last column, no symbols: row 3 is empty
      {0, {1, 2}, -1, 0, {1, 2}},  // Up from row 1 stays there
      {0, {1, 3}, -1, 0, {1, 3}},
      {0, {2, 1}, -1, 0, {1, 2}},  // onto (1, 1): (1, 2)
      {0, {1, 2}, 0, -1, {1, 2}},  // Shift+Tab from (1, 2): onto (1, 1), so back to (1, 2)
      {0, {1, 3}, 0, -1, {1, 2}},
      {0, {2, 1}, 0, -1, {1, 3}},
      {0, {2, 2}, 1, 0, {2, 2}},
      {7, {2, 3}, 0, 1, {3, 1}},
      {7, {3, 3}, 0, 1, {4, 1}},
      {7, {5, 1}, 0, 1, {4, 2}},  // past the seventh symbol: one row up
      {7, {4, 3}, 1, 0, {4, 3}},
      {7, {4, 2}, 1, 0, {4, 2}},
      {7, {5, 1}, -1, 0, {4, 1}},
  };
  for (const Case& c : cases) {
    PlotContext pc = with_symbols(c.symbols);
    pc.edit_cell = c.from;
    move_edit_cell(pc, c.dr, c.dc);
    EXPECT_EQ(pc.edit_cell, c.to) << c.symbols << " symbols, from (" << c.from.row << ", " << c.from.column
                                  << ") by (" << c.dr << ", " << c.dc << ")";
  }
}

TEST(ParameterGrid, Clicks) {
  PlotContext pc = with_symbols(4);
  pc.edit_cell = {2, 2};
  EXPECT_FALSE(click_edit_cell(pc, 50, 5));    // the label area of (1, 1)
  EXPECT_FALSE(click_edit_cell(pc, 650, 5));   // right of the grid
  EXPECT_FALSE(click_edit_cell(pc, 250, 60));  // (4, 2): past the fourth symbol
  EXPECT_FALSE(click_edit_cell(pc, -5, 20));
  EXPECT_EQ(pc.edit_cell, (EditCell{2, 2}));
  EXPECT_TRUE(click_edit_cell(pc, 450, 5));
  EXPECT_EQ(pc.edit_cell, (EditCell{1, 3}));
  EXPECT_TRUE(click_edit_cell(pc, 10, 60));
  EXPECT_EQ(pc.edit_cell, (EditCell{4, 1}));
}

TEST(ParameterGrid, Geometry) {
  EXPECT_EQ(edit_field_rect({1, 2}), (GridRect{304, 0, 96, 16}));
  EXPECT_EQ(edit_field_rect({3, 1}), (GridRect{104, 36, 96, 16}));
  EXPECT_EQ(value_box_rect(2, 3), (GridRect{496, 18, 104, 16}));
  EXPECT_EQ(label_right(2), 296);
}

}  // namespace
}  // namespace tfplot
