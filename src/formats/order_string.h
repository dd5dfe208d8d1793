#pragma once
// The order string: the text that lays the targets (256x256 sub-pictures) of
// one frame out in a grid. Two-character fields: rows and columns, then per
// occupied row its row index, first column, one target number per cell ("-1"
// for an empty cell) and "::", ended by "..".
#include <QString>
#include <QVector>
#include <cstdint>

namespace roz {

// The side of one target tile in the composed picture.
constexpr int32_t kTargetTile = 256;
// Two digits per field: at most 99 rows or columns and target numbers 0 to 99.
constexpr int32_t kMaxOrderTargets = 100;
constexpr int32_t kMaxOrderGrid = 99;

// One cell field of an order string, in the order the string lists it.
struct OrderCell {
  int32_t row = 0;
  int32_t column = 0;
  int32_t target = -1;  // below 0: an empty cell, never painted
  int32_t x = 0;        // left of the cell in the composed picture
  int32_t y = 0;        // top of the cell in the composed picture
  bool operator==(const OrderCell&) const = default;
};

// A target placed at a cell of the grid (row and column from 0).
struct GridCell {
  int32_t row = 0;
  int32_t column = 0;
  int32_t target = 0;
  bool operator==(const GridCell&) const = default;
};

struct OrderLayout {
  int32_t rows = 0;
  int32_t columns = 0;
  QVector<OrderCell> cells;  // every listed cell, empty ones included

  // The largest target number the layout names, -1 when it names none.
  int32_t maxTarget() const;
};

// The default layout of a frame with n targets (2 to 100); "" for any other
// n, since one target needs no order string and more than 100 cannot be
// written with two-digit fields.
QString defaultOrderString(int32_t n);

// Reads an order string. False (and an empty layout) when the text does not
// follow the format: a grid header that is not two numbers from 1 to 99, a
// row without a cell, a field that is not a two-character number, a missing
// "::" or "..". Characters after ".." are not read.
bool parseOrderString(const QString& order, OrderLayout* layout);

// Writes the order string of a grid of cellTable entries 0 to cellCount - 1.
// A row's cells run from
// its first occupied column to its last, "-1" for each empty column between.
// "" when the grid cannot be written (sizes outside 1 to 99, a cell outside
// the grid or a target outside 0 to 99, fewer entries than cellCount).
QString formatOrderString(int32_t gridRows, int32_t gridCols, const QVector<GridCell>& cellTable, int32_t cellCount);

}  // namespace roz
