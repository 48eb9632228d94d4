/*
 * Translates between a grid cell and the context field behind it. Rows 1 and 2 are fixed: the
 * limits and the end time. From row 3 on, symbol_index turns row and column into the index that
 * names and values share. Labels, values and commits first ask editable_cell, which keeps the
 * indexing after it in range. Moves and clicks change edit_cell, and store_edit_value writes to
 * whichever cell that is, so a commit has to come before a move.
 */
#include "tfplot/parameter_grid.h"

#include "tfplot/number_text.h"

namespace tfplot {

namespace {

// Index of the symbol in cell (r, c), r >= 3.
int symbol_index(int row, int column) { return 3 * (row - 3) + (column - 1); }

bool in_grid(int row, int column) { return row >= 1 && column >= 1 && column <= 3 && !(row == 1 && column == 1); }

}  // namespace

bool editable_cell(const PlotContext& pc, int row, int column) {
  if (!in_grid(row, column)) return false;
  return row < 3 || symbol_index(row, column) < pc.name_count();
}

std::string cell_label(const PlotContext& pc, int row, int column) {
  if (!editable_cell(pc, row, column)) return {};
  if (row == 1) return column == 2 ? "Frequency Interval:                 (Hz) min ->" : "max ->";
  if (row == 2) return column == 1 ? "End Time ->" : column == 2 ? "(r/s) min ->" : "max ->";
  return pc.names[symbol_index(row, column)] + " ->";
}

std::optional<double> cell_value(const PlotContext& pc, int row, int column) {
  if (!editable_cell(pc, row, column)) return std::nullopt;
  // Columns 2 and 3 give index 0 (low) and 1 (high); cell (1, 1), which would give -1, was refused
  // above.
  if (row == 1) return pc.frequency_limits[column - 2];
  if (row == 2) return column == 1 ? pc.end_time : pc.angular_limits[column - 2];
  return pc.values[symbol_index(row, column)];
}

StoreResult store_edit_value(PlotContext& pc, std::string_view text, bool modified) {
  if (!modified) return StoreResult::unchanged;
  const EditCell cell = pc.edit_cell;
  if (!editable_cell(pc, cell.row, cell.column)) return StoreResult::unchanged;
  pc.modified = 1;
  double x = leading_number_or_zero(text.substr(0, 40));
  if (cell.row == 1) {
    pc.set_frequency_limit(cell.column - 2, x);
    return StoreResult::limit;
  }
  if (cell.row == 2 && cell.column == 1) {
    pc.end_time = x;
    return StoreResult::value;
  }
  if (cell.row == 2) {
    pc.set_angular_limit(cell.column - 2, x);
    return StoreResult::limit;
  }
  pc.values[symbol_index(cell.row, cell.column)] = x;
  return StoreResult::value;
}

void move_edit_cell(PlotContext& pc, int row_step, int column_step) {
  int r = pc.edit_cell.row + row_step, c = pc.edit_cell.column + column_step;
  if (c > 3) {
    c = 1;
    ++r;
  } else if (c < 1) {
    c = 3;
    --r;
  }
  if (r < 1) r = 1;
  if (r == 1 && c == 1) c = 2;
  // The sum is symbol_index written out. With 4 symbols, a step right from (4, 1) reaches (4, 2):
  // 12 + 2 - 10 = 4, past the last index 3, so the cell becomes (3, 2).
  if (3 * r + c - 10 >= pc.name_count() && r >= 3) --r;
  pc.edit_cell = EditCell{static_cast<int16_t>(r), static_cast<int16_t>(c)};
}

bool click_edit_cell(PlotContext& pc, int x, int y) {
  if (x < 0 || y < 0) return false;
  int c = x / grid_cell_width, r = y / grid_cell_height;
  // Here r and c count from 0, so the symbol index is 3 * r + c - 6; it is negative in the two
  // fixed rows, which therefore pass.
  if (c > 2 || (r == 0 && c == 0) || 3 * r + c - 6 >= pc.name_count()) return false;
  pc.edit_cell = EditCell{static_cast<int16_t>(r + 1), static_cast<int16_t>(c + 1)};
  return true;
}

GridRect edit_field_rect(const EditCell& cell) {
  return {grid_cell_width * cell.column - 96, row_top(cell.row), 96, 16};
}

GridRect value_box_rect(int row, int column) {
  return {grid_cell_width * column - 104, row_top(row), 104, 16};
}

}  // namespace tfplot
