/*
 * Holds each target's grid cell parsed from an order string and converts between pixel positions
 * and cells, using one square cell size taken from the larger grid side. A drop moves an entry and
 * then renormalises the whole grid so its smallest row and column are 0. A move that breaks the
 * bounds is undone from a copy taken first. orderString writes the current layout back out.
 */
#include "framesets/model/target_grid.h"

#include <algorithm>
#include <cmath>

#include "formats/order_string.h"

namespace roz {

std::optional<TargetGrid> TargetGrid::fromOrder(const QString& order, int32_t targetCount) {
  OrderLayout layout;
  if (!parseOrderString(order, &layout)) return std::nullopt;
  TargetGrid grid;
  grid.rows_ = layout.rows;
  grid.columns_ = layout.columns;
  grid.targetCount_ = targetCount;
  for (const OrderCell& cell : layout.cells) {
    if (cell.target < 0) continue;  // an empty cell holds no picture
    if (cell.target >= targetCount) return std::nullopt;
    grid.cells_.append(GridCell{cell.row, cell.column, cell.target});
  }
  if (grid.cells_.isEmpty()) return std::nullopt;
  return grid;
}

int32_t TargetGrid::cellSize() const {
  const int32_t across = rows_ <= columns_ ? columns_ : rows_;
  // Example: a 3 by 5 grid gives 256 / 7 = 36.57, so cells of 37 pixels.
  const double size = std::nearbyint(static_cast<double>(kGridAreaSide) / (across + 2));
  return std::max<int32_t>(1, static_cast<int32_t>(size));
}

QPoint TargetGrid::cellOrigin(int32_t entry) const {
  const GridCell& cell = cells_.at(entry);
  const int32_t size = cellSize();
  return QPoint((cell.column + 1) * size, (cell.row + 1) * size);
}

bool TargetGrid::dropAt(int32_t entry, QPoint topLeft, DropMode mode) {
  const double size = cellSize();
  // Rounded half to even, as the nearest cell of a picture half-way between two.
  const auto column = static_cast<int32_t>(std::nearbyint(topLeft.x() / size - 1));
  const auto row = static_cast<int32_t>(std::nearbyint(topLeft.y() / size - 1));
  return moveTo(entry, row, column, mode);
}

bool TargetGrid::moveTo(int32_t entry, int32_t row, int32_t column, DropMode mode) {
  if (entry < 0 || entry >= cells_.size()) return false;
  // A whole copy, so a rejected move restores cells, rows and columns together.
  const TargetGrid before = *this;
  GridCell& moved = cells_[entry];
  const GridCell old = moved;
  moved.row = row;
  moved.column = column;
  qsizetype found = -1;
  for (qsizetype i = 0; i < cells_.size() && found < 0; ++i)
    if (i != entry && cells_.at(i).row == row && cells_.at(i).column == column) found = i;
  if (found >= 0) {
    if (mode == DropMode::Exchange) {
      cells_[found].row = old.row;
      cells_[found].column = old.column;
    } else {
      // The moved entry is skipped, so it keeps the cell it was dropped on while the others in
      // that row from its column on shift right.
      for (qsizetype i = 0; i < cells_.size(); ++i)
        if (i != entry && cells_.at(i).row == row && cells_.at(i).column >= column) ++cells_[i].column;
    }
  }
  renormalise();
  if (!withinBounds()) {
    *this = before;
    return false;
  }
  return true;
}

void TargetGrid::renormalise() {
  // cells_ holds at least one entry here, because moveTo returns early when it has none.
  int32_t minRow = cells_.at(0).row, maxRow = minRow;
  int32_t minColumn = cells_.at(0).column, maxColumn = minColumn;
  for (const GridCell& c : cells_) {
    minRow = std::min(minRow, c.row);
    maxRow = std::max(maxRow, c.row);
    minColumn = std::min(minColumn, c.column);
    maxColumn = std::max(maxColumn, c.column);
  }
  for (GridCell& c : cells_) {
    c.row -= minRow;
    c.column -= minColumn;
  }
  rows_ = maxRow - minRow + 1;
  columns_ = maxColumn - minColumn + 1;
}

bool TargetGrid::withinBounds() const {
  // A grid larger than its targets need only shrinks the pictures; two-digit
  // fields cap it at 99 either way.
  const int32_t side = std::min(targetCount_, kMaxOrderGrid);
  // Example: 6 targets allow at most 6 rows, 6 columns and 12 cells, so 3 by 4 passes and 4 by 4
  // is refused.
  return rows_ <= side && columns_ <= side &&
         static_cast<int64_t>(rows_) * columns_ <= 2 * static_cast<int64_t>(targetCount_);
}

QString TargetGrid::orderString() const {
  return formatOrderString(rows_, columns_, cells_, static_cast<int32_t>(cells_.size()));
}

}  // namespace roz
