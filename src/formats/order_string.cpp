/*
 * Converts between order strings and grid layouts. defaultOrderString writes a near-square grid
 * for n targets, and parseOrderString reads a string field by field with readField and isMarker
 * into cells that also carry their pixel positions. formatOrderString writes a grid from a table
 * of placed cells. All three share the two-character field, so every number written must lie in 0
 * to 99, and on reading "-1" to "-9" are also accepted.
 */
#include "formats/order_string.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace roz {

namespace {

// A value of 7 gives "07"; a value above 99 would take three characters.
QString field2(int32_t value) { return QString::number(value).rightJustified(2, QLatin1Char('0')); }

// The decimal value of one two-character field: "00" to "99", or a minus
// sign and one digit ("-1"). False for anything else.
bool readField(const QString& text, qsizetype pos, int32_t* value) {
  if (pos + 2 > text.size()) return false;
  const QChar a = text.at(pos);
  const QChar b = text.at(pos + 1);
  if (b.unicode() < '0' || b.unicode() > '9') return false;
  if (a == QLatin1Char('-')) {
    *value = -(b.unicode() - '0');
    return true;
  }
  if (a.unicode() < '0' || a.unicode() > '9') return false;
  *value = (a.unicode() - '0') * 10 + (b.unicode() - '0');
  return true;
}

bool isMarker(const QString& text, qsizetype pos, const char* marker) {
  return pos + 2 <= text.size() && text.at(pos) == QLatin1Char(marker[0]) && text.at(pos + 1) == QLatin1Char(marker[1]);
}

}  // namespace

int32_t OrderLayout::maxTarget() const {
  int32_t max = -1;
  // Empty cells carry -1 and so never raise the maximum; a layout without cells gives -1.
  for (const OrderCell& c : cells) max = std::max(max, c.target);
  return max;
}

QString defaultOrderString(int32_t n) {
  if (n < 2 || n > kMaxOrderTargets) return QString();
  // Columns: the square root rounded half to even; rows: enough to hold n.
  const int32_t columns = static_cast<int32_t>(std::nearbyint(std::sqrt(static_cast<double>(n))));
  const int32_t rows = static_cast<int32_t>(std::floor(static_cast<double>(n) / columns + 0.99));
  QString s = field2(rows) + field2(columns);
  int32_t target = 0;
  for (int32_t row = 0; target < n; ++row) {
    s += field2(row) + QStringLiteral("00");
    for (int32_t c = 0; c < columns && target < n; ++c) s += field2(target++);
    s += QStringLiteral("::");
  }
  return s + QStringLiteral("..");
}

bool parseOrderString(const QString& order, OrderLayout* layout) {
  OrderLayout out;
  *layout = OrderLayout();
  if (!readField(order, 0, &out.rows) || !readField(order, 2, &out.columns)) return false;
  if (out.rows < 1 || out.columns < 1) return false;
  qsizetype pos = 4;
  for (;;) {
    // Row header: row index and the column of the row's first cell.
    int32_t row = 0;
    int32_t firstColumn = 0;
    if (!readField(order, pos, &row) || !readField(order, pos + 2, &firstColumn)) return false;
    // Row and column fields must not be negative, while cell fields may be "-1" for an empty cell.
    if (row < 0 || firstColumn < 0) return false;
    pos += 4;
    // At least one cell, then cells until "::".
    int32_t column = firstColumn;
    do {
      int32_t target = 0;
      // "::" in place of the first cell means a row without cells, which is refused.
      if (isMarker(order, pos, "::") || !readField(order, pos, &target)) return false;
      // Pixel positions follow from the cell: row 1, column 2 gives x 512 and y 256.
      out.cells.append(OrderCell{row, column, target, column * kTargetTile, row * kTargetTile});
      ++column;
      pos += 2;
    } while (!isMarker(order, pos, "::"));
    pos += 2;
    // After "::" either ".." ends the string or another row header follows.
    if (isMarker(order, pos, "..")) break;
  }
  *layout = out;
  return true;
}

QString formatOrderString(int32_t gridRows, int32_t gridCols, const QVector<GridCell>& cellTable, int32_t cellCount) {
  if (gridRows < 1 || gridRows > kMaxOrderGrid || gridCols < 1 || gridCols > kMaxOrderGrid) return QString();
  if (cellCount < 0 || cellCount > cellTable.size()) return QString();
  for (int32_t i = 0; i < cellCount; ++i) {
    const GridCell& c = cellTable.at(i);
    if (c.row < 0 || c.row >= gridRows || c.column < 0 || c.column >= gridCols) return QString();
    if (c.target < 0 || c.target >= kMaxOrderTargets) return QString();
  }
  // The first table entry at (row, column), -1 when the cell is empty.
  auto targetAt = [&](int32_t row, int32_t column) {
    for (int32_t i = 0; i < cellCount; ++i) {
      const GridCell& c = cellTable.at(i);
      if (c.row == row && c.column == column) return c.target;
    }
    return -1;
  };
  QString s = field2(gridRows) + field2(gridCols);
  for (int32_t row = 0; row < gridRows; ++row) {
    bool started = false;
    // gap counts the empty columns since the last target and is written only before the next one.
    // Leading empties are covered by the row header's column, and trailing empties are never
    // written. Targets 5 at column 1 and 7 at column 3 of row 0 give "000105-107::".
    int32_t gap = 0;
    for (int32_t column = 0; column < gridCols; ++column) {
      const int32_t target = targetAt(row, column);
      if (target < 0) {
        ++gap;
        continue;
      }
      if (!started) {
        s += field2(row) + field2(column);
        started = true;
      } else {
        for (int32_t k = 0; k < gap; ++k) s += QStringLiteral("-1");
      }
      s += field2(target);
      gap = 0;
    }
    // A row with no target is left out of the string entirely.
    if (started) s += QStringLiteral("::");
  }
  return s + QStringLiteral("..");
}

}  // namespace roz
