#include "formats/order_string.h"

#include <gtest/gtest.h>

#include "framesets/model_test_print.h"

namespace roz {

namespace {

TEST(DefaultOrderString, TableForTwoToTenTargets) {
  struct Case {
    int n;
    int rows;
    int cols;
    const char* text;
  };
  const Case cases[] = {
      {2, 2, 1, "0201000000::010001::.."},
      {3, 2, 2, "020200000001::010002::.."},
      {4, 2, 2, "020200000001::01000203::.."},
      {5, 3, 2, "030200000001::01000203::020004::.."},
      {6, 3, 2, "030200000001::01000203::02000405::.."},
      {7, 3, 3, "03030000000102::0100030405::020006::.."},
      {8, 3, 3, "03030000000102::0100030405::02000607::.."},
      {9, 3, 3, "03030000000102::0100030405::0200060708::.."},
      {10, 4, 3, "04030000000102::0100030405::0200060708::030009::.."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    const QString s = defaultOrderString(c.n);
    EXPECT_EQ(s, QString::fromLatin1(c.text));
    OrderLayout layout;
    ASSERT_TRUE(parseOrderString(s, &layout));
    EXPECT_EQ(layout.rows, c.rows);
    EXPECT_EQ(layout.columns, c.cols);
    // Every target 0..n-1 is named exactly once, row by row.
    ASSERT_EQ(layout.cells.size(), c.n);
    for (int t = 0; t < c.n; ++t) {
      EXPECT_EQ(layout.cells[t].target, t);
      EXPECT_EQ(layout.cells[t].row, t / c.cols);
      EXPECT_EQ(layout.cells[t].column, t % c.cols);
    }
  }
}

TEST(DefaultOrderString, OnlyTwoToOneHundredTargetsHaveOne) {
  EXPECT_EQ(defaultOrderString(0), QString());
  EXPECT_EQ(defaultOrderString(1), QString());
  EXPECT_EQ(defaultOrderString(-3), QString());
  EXPECT_EQ(defaultOrderString(101), QString());  // target 100 needs three digits
  const QString s = defaultOrderString(100);
  OrderLayout layout;
  ASSERT_TRUE(parseOrderString(s, &layout));
  EXPECT_EQ(layout.rows, 10);
  EXPECT_EQ(layout.columns, 10);
  EXPECT_EQ(layout.maxTarget(), 99);
  EXPECT_TRUE(s.startsWith(QLatin1String("1010000000010203040506070809::")));
  EXPECT_TRUE(s.endsWith(QLatin1String("::090090919293949596979899::..")));
}

TEST(ParseOrderString, CellsLieAtFirstColumnPlusKTimes256) {
  // A row that starts at column 1 and holds an empty cell in the middle.
  OrderLayout layout;
  ASSERT_TRUE(parseOrderString(QStringLiteral("0304000000::020105-107::.."), &layout));
  EXPECT_EQ(layout.rows, 3);
  EXPECT_EQ(layout.columns, 4);
  const QVector<OrderCell> expected = {
      {0, 0, 0, 0, 0},
      {2, 1, 5, 256, 512},
      {2, 2, -1, 512, 512},
      {2, 3, 7, 768, 512},
  };
  EXPECT_EQ(layout.cells, expected);
  EXPECT_EQ(layout.maxTarget(), 7);
}

TEST(ParseOrderString, SpecExampleAndTextAfterEndIsNotRead) {
  OrderLayout layout;
  ASSERT_TRUE(parseOrderString(QStringLiteral("020200000001::010002::..xyz"), &layout));
  ASSERT_EQ(layout.cells.size(), 3);
  EXPECT_EQ(layout.cells[2], (OrderCell{1, 0, 2, 0, 256}));
}

TEST(ParseOrderString, RefusesMalformedText) {
  const char* bad[] = {
      "",
      "02",
      "0201",                    // no row
      "0000000000::..",          // zero rows and columns
      "0201000000",              // no "::"
      "0201000000::",            // no ".."
      "0201000000::0100::..",    // a row without a cell
      "02010000::..",            // a row without a cell
      "0201000a00::..",          // not a number
      "0201000000::01000 ::..",  // a blank in a field
      "020100000::..",           // odd field count
      "0201-10000::..",          // a negative row index
      "02010000+1::..",          // a sign other than "-"
      "0201000000;;010001::..",  // wrong marker
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    OrderLayout layout;
    layout.rows = 7;
    EXPECT_FALSE(parseOrderString(QString::fromLatin1(text), &layout));
    EXPECT_EQ(layout.rows, 0);
    EXPECT_TRUE(layout.cells.isEmpty());
  }
}

GridCell Cell(int row, int column, int target) { return GridCell{row, column, target}; }

TEST(WriteOrderString, FromGrid) {
  struct Case {
    const char* name;
    int rows;
    int cols;
    QVector<GridCell> cells;
    const char* text;
  };
  const Case cases[] = {
      // Empty cells between two targets become "-1"; a row's first column
      // is that of its first target.
      {"gaps", 2, 3, {Cell(0, 0, 0), Cell(0, 2, 1), Cell(1, 1, 2)}, "0203000000-101::010102::.."},
      // Rows without targets are left out; trailing empty cells not written.
      {"gap row", 3, 2, {Cell(0, 0, 1), Cell(2, 1, 0)}, "0302000001::020100::.."},
      // The table order does not matter, the grid does.
      {"exchange", 2, 2, {Cell(0, 0, 0), Cell(1, 0, 1), Cell(0, 1, 2), Cell(1, 1, 3)}, "020200000002::01000103::.."},
      {"two digits", 1, 12, {Cell(0, 11, 10)}, "0112001110::.."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(formatOrderString(c.rows, c.cols, c.cells, c.cells.size()), QString::fromLatin1(c.text));
  }
}

TEST(WriteOrderString, DefaultLayoutsRoundTripThroughTheGrid) {
  for (int n = 2; n <= 100; ++n) {
    const QString s = defaultOrderString(n);
    OrderLayout layout;
    ASSERT_TRUE(parseOrderString(s, &layout));
    QVector<GridCell> table;
    for (const OrderCell& c : layout.cells) table.append(Cell(c.row, c.column, c.target));
    EXPECT_EQ(formatOrderString(layout.rows, layout.columns, table, table.size()), s) << n;
  }
}

TEST(WriteOrderString, OnlyTheCountedEntriesAreCells) {
  // The sorter's table has one spare entry after the used ones; it must not
  // become a target at (0, 0).
  const QVector<GridCell> table = {Cell(0, 1, 0), Cell(1, 0, 1), GridCell()};
  EXPECT_EQ(formatOrderString(2, 2, table, 2), QStringLiteral("0202000100::010001::.."));
}

TEST(WriteOrderString, RefusesWhatTwoDigitFieldsCannotHold) {
  const QVector<GridCell> one = {Cell(0, 0, 0)};
  EXPECT_EQ(formatOrderString(0, 1, one, 1), QString());
  EXPECT_EQ(formatOrderString(100, 1, one, 1), QString());
  EXPECT_EQ(formatOrderString(1, 100, one, 1), QString());
  EXPECT_EQ(formatOrderString(1, 1, {Cell(0, 0, 100)}, 1), QString());
  EXPECT_EQ(formatOrderString(1, 1, {Cell(0, 0, -1)}, 1), QString());
  EXPECT_EQ(formatOrderString(1, 1, {Cell(1, 0, 0)}, 1), QString());  // outside the grid
  EXPECT_EQ(formatOrderString(1, 1, one, 2), QString());              // too few entries
  EXPECT_EQ(formatOrderString(99, 99, {Cell(98, 98, 99)}, 1), QStringLiteral("9999989899::.."));
}

}  // namespace

}  // namespace roz
