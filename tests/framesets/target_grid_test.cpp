#include "framesets/model/target_grid.h"

#include <gtest/gtest.h>

#include "formats/order_string.h"

namespace roz {

namespace {

TargetGrid GridOf(const char* order, int targetCount) {
  std::optional<TargetGrid> grid = TargetGrid::fromOrder(QString::fromLatin1(order), targetCount);
  EXPECT_TRUE(grid.has_value()) << order;
  return grid.value_or(*TargetGrid::fromOrder(QStringLiteral("0101000000::.."), 1));
}

// The entry of the grid that holds target.
int32_t EntryOf(const TargetGrid& grid, int32_t target) {
  for (qsizetype i = 0; i < grid.cells().size(); ++i)
    if (grid.cells().at(i).target == target) return static_cast<int32_t>(i);
  ADD_FAILURE() << "no target " << target;
  return 0;
}

// One row of targets 0 to 98, the widest grid an order string can hold.
QString RowOf99() {
  QVector<GridCell> row;
  for (int t = 0; t < 99; ++t) row << GridCell{0, t, t};
  return formatOrderString(1, 99, row, 99);
}

TEST(TargetGrid, ReadsTheCellsAnOrderNamesAndSkipsEmptyOnes) {
  const TargetGrid grid = GridOf("0203000000-101::010102::..", 3);
  EXPECT_EQ(grid.rows(), 2);
  EXPECT_EQ(grid.columns(), 3);
  const QVector<GridCell> expected = {{0, 0, 0}, {0, 2, 1}, {1, 1, 2}};
  EXPECT_EQ(grid.cells(), expected);
  EXPECT_EQ(grid.orderString(), QStringLiteral("0203000000-101::010102::.."));
}

TEST(TargetGrid, RefusesOrdersItCannotLayOut) {
  EXPECT_FALSE(TargetGrid::fromOrder(QStringLiteral("020200000001::010002::.."), 2));  // target 2
  EXPECT_FALSE(TargetGrid::fromOrder(QStringLiteral("0202000000::"), 4));              // no ".."
  EXPECT_FALSE(TargetGrid::fromOrder(QStringLiteral("01010000-1::.."), 4));            // no target
  EXPECT_FALSE(TargetGrid::fromOrder(QString(), 4));
}

TEST(TargetGrid, CellSizeLeavesAMarginCellOnEverySide) {
  struct Case {
    const char* order;
    int targets;
    int size;
  };
  const Case cases[] = {
      {"020200000001::01000203::..", 4, 64},                  // 2 x 2: 256 / 4
      {"03030000000102::0100030405::0200060708::..", 9, 51},  // 3 x 3: 51.2
      {"0104000000010203::..", 4, 43},                        // one row of 4: 42.67
      {"02030000000102::0100030405::..", 6, 51},              // 2 rows of 3
      {"030200000001::01000203::02000405::..", 6, 51},        // 3 rows of 2: by the rows
      {"0199009800::..", 1, 3},                               // 99 columns: 2.53
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    const TargetGrid grid = GridOf(c.order, c.targets);
    EXPECT_EQ(grid.cellSize(), c.size);
    EXPECT_GE(grid.cellSize(), 1);
  }
  const TargetGrid grid = GridOf("020200000001::01000203::..", 4);
  EXPECT_EQ(grid.cellOrigin(EntryOf(grid, 3)), QPoint(128, 128));  // row 1, column 1, past the margin
}

TEST(TargetGrid, DropsRearrangeTheGrid) {
  struct Case {
    const char* name;
    const char* order;
    int targets;
    int target;  // the picture dropped
    int row;
    int column;
    DropMode mode;
    const char* after;
  };
  const Case cases[] = {
      // Exchange: the picture dropped on takes the dropped one's old cell.
      {"exchange", "020200000001::01000203::..", 4, 1, 1, 0, DropMode::Exchange, "020200000002::01000103::.."},
      // Insert: the picture there and those right of it move one column on.
      {"insert", "0202000000::01000102::..", 3, 0, 1, 0, DropMode::Insert, "01030000000102::.."},
      // Into the left margin of its row: every other column grows by one.
      {"margin", "020200000001::01000203::..", 4, 1, 0, -1, DropMode::Exchange, "020300000100::01010203::.."},
      // A picture's own cell changes nothing.
      {"own cell", "020200000001::01000203::..", 4, 2, 1, 0, DropMode::Exchange, "020200000001::01000203::.."},
      // A move that leaves a row empty: the empty row is not written.
      {"gap row", "020200000001::010002::..", 3, 2, 2, 1, DropMode::Exchange, "030200000001::020102::.."},
      // An empty cell between two pictures of a row.
      {"gap cell", "020200000001::010002::..", 3, 1, 0, 2, DropMode::Insert, "0203000000-101::010002::.."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TargetGrid grid = GridOf(c.order, c.targets);
    EXPECT_TRUE(grid.moveTo(EntryOf(grid, c.target), c.row, c.column, c.mode));
    EXPECT_EQ(grid.orderString(), QString::fromLatin1(c.after));
  }
}

TEST(TargetGrid, MarginDropRenormalisesAndShrinksTheCells) {
  TargetGrid grid = GridOf("020200000001::01000203::..", 4);
  ASSERT_EQ(grid.cellSize(), 64);
  // Target 1 (row 0, column 1) dragged until its left edge is at 0: the margin.
  ASSERT_TRUE(grid.dropAt(EntryOf(grid, 1), QPoint(0, 64), DropMode::Exchange));
  EXPECT_EQ(grid.columns(), 3);
  EXPECT_EQ(grid.rows(), 2);
  EXPECT_EQ(grid.cellSize(), 51);  // 256 / 5
  const QVector<GridCell> expected = {{0, 1, 0}, {0, 0, 1}, {1, 1, 2}, {1, 2, 3}};
  EXPECT_EQ(grid.cells(), expected);
}

TEST(TargetGrid, DropLandsInTheNearestCellHalvesToEven) {
  struct Case {
    int left;
    int top;
    const char* after;
  };
  // Target 0 of a 2 x 2 grid (cell 64); its cell's top-left is (64, 64).
  const Case cases[] = {
      {96, 64, "020200000001::01000203::.."},   // column 0.5 rounds to 0
      {160, 64, "020300010100::01000203::.."},  // column 1.5 rounds to 2: row 0 starts at column 1
      {100, 90, "020200000100::01000203::.."},  // nearest is column 1 (target 1 exchanged)
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.left);
    TargetGrid grid = GridOf("020200000001::01000203::..", 4);
    EXPECT_TRUE(grid.dropAt(0, QPoint(c.left, c.top), DropMode::Exchange));
    EXPECT_EQ(grid.orderString(), QString::fromLatin1(c.after));
  }
}

TEST(TargetGrid, DropsBeyondTheBoundsSnapBack) {
  struct Case {
    const char* name;
    const char* order;
    int targets;
    int target;
    int row;
    int column;
  };
  const Case cases[] = {
      {"columns over the target count", "0201000000::010001::..", 2, 0, 0, 2},
      {"rows over the target count", "0201000000::010001::..", 2, 1, -2, 0},
      {"cells over twice the count", "020200000001::010002::..", 3, 2, 2, 2},
      {"far outside", "020200000001::01000203::..", 4, 0, 0, 40},
      // 120 targets still give at most 99 columns.
      {"two-digit fields", nullptr, 120, 0, 0, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString order = c.order ? QString::fromLatin1(c.order) : RowOf99();
    std::optional<TargetGrid> grid = TargetGrid::fromOrder(order, c.targets);
    ASSERT_TRUE(grid);
    const TargetGrid before = *grid;
    EXPECT_FALSE(grid->moveTo(EntryOf(*grid, c.target), c.row, c.column, DropMode::Exchange));
    EXPECT_EQ(grid->cells(), before.cells());
    EXPECT_EQ(grid->orderString(), order);
  }
  // One column less fits the two-digit fields.
  std::optional<TargetGrid> wide = TargetGrid::fromOrder(RowOf99(), 120);
  ASSERT_TRUE(wide);
  EXPECT_TRUE(wide->moveTo(0, 0, 99, DropMode::Exchange));
  EXPECT_EQ(wide->columns(), 99);
  EXPECT_EQ(wide->cellSize(), 3);
}

}  // namespace

}  // namespace roz
