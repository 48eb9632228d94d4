// The control window's grid of editable parameters: the frequency limits (Hz and rad/s),
// the end time and the value of every symbol, three cells a row, 200 x 18 pixels each.
// Cell (r, c) counts rows from 1 and columns 1 to 3; cell (1, 1) holds nothing.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "tfplot/plot_context.h"

namespace tfplot {

inline constexpr int grid_cell_width = 200, grid_cell_height = 18;

// The label of a cell ("" for (1, 1) and for cells past the last symbol).
std::string cell_label(const PlotContext& pc, int row, int column);

// The value a cell shows; nothing for (1, 1) and for cells past the last symbol.
std::optional<double> cell_value(const PlotContext& pc, int row, int column);

// True when the cell holds something to edit.
bool editable_cell(const PlotContext& pc, int row, int column);

// The control window's height for the context's symbols.
inline int control_window_height(const PlotContext& pc) { return pc.name_count() / 3 * grid_cell_height + 104; }

// What committing the edit field changed.
enum class StoreResult {
  unchanged,      // the field was not modified
  value,          // a symbol value or the end time
  limit,          // a frequency limit, whose paired cell now shows the converted value
};

// Commits the edit field's text (`modified`: the field reports a modification) into the
// edit cell: at most 40 characters are read as a number; a frequency limit sets its
// angular pair (x 2 pi) and the other way round.
StoreResult store_edit_value(PlotContext& pc, std::string_view text, bool modified);

// Moves the edit cell by the steps (the window commits first): columns wrap into the
// next or previous row, row 1 is the top, (1, 1) becomes (1, 2), and a symbol cell past
// the last symbol moves one row up.
void move_edit_cell(PlotContext& pc, int row_step, int column_step);

// The cell under a click at (x, y) of the grid becomes the edit cell; false (nothing
// changed) for a click outside the cells, on (1, 1) or past the last symbol.
bool click_edit_cell(PlotContext& pc, int x, int y);

// The edit field over the edit cell.
struct GridRect {
  int x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(const GridRect&, const GridRect&) = default;
};
GridRect edit_field_rect(const EditCell& cell);
// The white value box of a cell, and the right end of its label.
GridRect value_box_rect(int row, int column);
inline int label_right(int column) { return grid_cell_width * column - 104; }
inline int row_top(int row) { return grid_cell_height * (row - 1); }

}  // namespace tfplot
