#pragma once
// The grid of the Matrix Sorter: where each target of a frame lies (row,
// column), how large the cells are drawn in the 256-pixel grid area with one
// free cell on every side, and how a dropped picture rearranges the grid. It
// reads and writes order strings; it holds no pictures and no widgets.
#include <QPoint>
#include <QString>
#include <QVector>
#include <cstdint>
#include <optional>

#include "formats/order_string.h"

namespace roz {

// The side of the grid area the cells are drawn in, in pixels.
constexpr int32_t kGridAreaSide = 256;

// What a picture dropped on another one does to it.
enum class DropMode {
  Exchange,  // the other picture takes the dropped one's old cell
  Insert,    // the other picture and those right of it in its row move one column right
};

class TargetGrid {
 public:
  // A grid without cells.
  TargetGrid() = default;
  // The grid an order string lays out for a frame of targetCount targets:
  // one entry per target the string names, in the string's order, the size
  // from its header. Nothing when the string cannot be read, names no
  // target, or names a target the frame does not have.
  static std::optional<TargetGrid> fromOrder(const QString& order, int32_t targetCount);

  int32_t rows() const { return rows_; }
  int32_t columns() const { return columns_; }
  const QVector<GridCell>& cells() const { return cells_; }

  // The side of a square cell in pixels: the grid area divided by the larger
  // of rows and columns plus the two margin cells, rounded half to even,
  // never below 1.
  int32_t cellSize() const;
  // The top-left of entry's picture in the grid area (the margin cell
  // shifts every cell by one).
  QPoint cellOrigin(int32_t entry) const;

  // A picture of entry dragged so that its top-left lies at topLeft (grid
  // area pixels): it lands in the nearest cell (the margin cell counts as -1)
  // and moveTo follows.
  bool dropAt(int32_t entry, QPoint topLeft, DropMode mode);
  // Entry goes to (row, column), which may lie outside the grid; the first
  // other entry there is exchanged or pushed right as mode says; the grid is
  // renormalised so that its smallest row and column are 0. A move that
  // would make the rows or columns more than the frame's target count (at
  // most 99), or the cells more than twice that count, snaps back: false and
  // the grid as it was.
  bool moveTo(int32_t entry, int32_t row, int32_t column, DropMode mode);

  // The order string of the grid as it stands.
  QString orderString() const;

 private:
  void renormalise();
  bool withinBounds() const;

  int32_t rows_ = 0;
  int32_t columns_ = 0;
  int32_t targetCount_ = 0;
  QVector<GridCell> cells_;
};

}  // namespace roz
