// Where a merge lays two views' pictures: the worked placements, the canvas
// widths rounded up to multiples of 4 and cut at 248, and content boxes
// moved with their pictures, never inverted.
#include "framesets/combine/merge_placement.h"

#include <gtest/gtest.h>

#include "box_fixture.h"

namespace roz {

namespace {

using boxfix::Edges;

PixelBox Placed(int left, int top, int right, int bottom) { return Edges(left, top, right, bottom); }

PixelBox Empty() { return PixelBox::none(); }

TEST(MergePlacementTest, PlacesBothCentresOnOnePoint) {
  struct Case {
    const char* name;
    ViewGeometry main, other;
    PixelBox mainPlace, otherPlace;
    int width, height, neededWidth, neededHeight;
  };
  const Case cases[] = {
      {"120x160 against 64x80",
       {120, 160, 60, 80},
       {64, 80, 30, 40},
       Placed(0, 0, 119, 159),
       Placed(30, 40, 93, 119),
       120,
       160,
       120,
       160},
      // The other centre 20 columns further right in its pictures: the main
      // set moves right by 20; the wider of Wm + 20 and Wo, rounded up.
      {"dx -20, main wider",
       {60, 40, 10, 20},
       {40, 40, 30, 20},
       Placed(20, 0, 79, 39),
       Placed(0, 0, 39, 39),
       80,
       40,
       80,
       40},
      {"dx -20, other wider",
       {40, 40, 10, 20},
       {101, 40, 30, 20},
       Placed(20, 0, 59, 39),
       Placed(0, 0, 100, 39),
       104,
       40,
       101,
       40},
      // Combined extents of 121, 124 and 249 columns.
      {"121 columns", {120, 8, 117, 4}, {8, 8, 4, 4}, Placed(0, 0, 119, 7), Placed(113, 0, 120, 7), 124, 8, 121, 8},
      {"124 columns", {124, 8, 120, 4}, {8, 8, 4, 4}, Placed(0, 0, 123, 7), Placed(116, 0, 123, 7), 124, 8, 124, 8},
      {"249 columns", {240, 8, 237, 4}, {16, 8, 4, 4}, Placed(0, 0, 239, 7), Placed(233, 0, 247, 7), 248, 8, 249, 8},
      // Rows as columns.
      {"dy -20", {8, 40, 4, 10}, {8, 40, 4, 30}, Placed(0, 20, 7, 59), Placed(0, 0, 7, 39), 8, 60, 8, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const MergePlacement p = placeForMerge(c.main, c.other);
    EXPECT_EQ(p.main, c.mainPlace);
    EXPECT_EQ(p.other, c.otherPlace);
    EXPECT_EQ(p.width, c.width);
    EXPECT_EQ(p.height, c.height);
    EXPECT_EQ(p.neededWidth, c.neededWidth);
    EXPECT_EQ(p.neededHeight, c.neededHeight);
    EXPECT_EQ(p.fitsWhole(), c.neededWidth <= 248 && c.neededHeight <= 248);
    EXPECT_EQ(p.canvasSize(), (PixelSize{c.width, c.height}));
  }
}

// A picture placed wholly beyond column 247 covers nothing, and the content
// boxes it carries come back empty, never inverted.
TEST(MergePlacementTest, PlacementOutsideTheCanvasCoversNothing) {
  // A centre far outside the main set's own pictures puts the other set's
  // pictures beyond the last canvas column.
  const MergePlacement p = placeForMerge({8, 8, 252, 4}, {8, 8, 0, 4});
  EXPECT_EQ(p.main, Placed(0, 0, 7, 7));
  EXPECT_EQ(p.other, Empty());  // covers nothing
  EXPECT_FALSE(p.other.right >= 0 && p.other.right < p.other.left);
  EXPECT_FALSE(p.fitsWhole());
  EXPECT_EQ(p.neededWidth, 260);
  EXPECT_EQ(p.width, 8);
  EXPECT_TRUE(placeContentBox(Edges(0, 0, 7, 7), p.other, p.width, p.height).isEmpty());
  EXPECT_EQ(placeContentBox(Edges(0, 0, 7, 7), p.main, p.width, p.height), Placed(0, 0, 7, 7));

  // Moved right by the other set: the main set's pictures are cut at 247.
  const MergePlacement q = placeForMerge({8, 8, 4, 4}, {8, 8, 250, 4});
  EXPECT_EQ(q.main, Placed(246, 0, 247, 7));
  EXPECT_EQ(q.width, 248);
  EXPECT_EQ(placeContentBox(Edges(4, 0, 7, 7), q.main, q.width, q.height).isEmpty(), true);
}

TEST(MergePlacementTest, ContentBoxesMoveWithTheirPictures) {
  const PixelBox place = Placed(30, 40, 93, 119);
  struct Case {
    PixelBox content;
    PixelBox want;
  };
  const Case cases[] = {
      {Edges(0, 0, 63, 79), Placed(30, 40, 93, 119)},
      {Edges(2, 3, 4, 5), Placed(32, 43, 34, 45)},
      {Edges(0, 0, 200, 200), Placed(30, 40, 119, 159)},  // cut at the canvas
      {Empty(), Empty()},
  };
  for (const Case& c : cases) EXPECT_EQ(placeContentBox(c.content, place, 120, 160), c.want);

  EXPECT_EQ(unionOfBoxes(Placed(0, 0, 3, 3), Placed(2, 5, 9, 6)), Placed(0, 0, 9, 6));
  EXPECT_EQ(unionOfBoxes(Empty(), Placed(2, 5, 9, 6)), Placed(2, 5, 9, 6));
  EXPECT_EQ(unionOfBoxes(Placed(2, 5, 9, 6), Empty()), Placed(2, 5, 9, 6));
  EXPECT_TRUE(unionOfBoxes(Empty(), Empty()).isEmpty());
}

// A view loads as pictured when its boxes, fitted around the extra entry's
// centre as a load fits them, give the whole picture.
TEST(MergePlacementTest, TellsWhetherAViewLoadsAsPictured) {
  struct Case {
    const char* name;
    QVector<PixelBox> boxes;
    int width, height, trimSize;
    bool want;
  };
  const Case cases[] = {
      {"whole pictures", {Edges(0, 0, 119, 159), Edges(60, 80, 60, 80)}, 120, 160, 248, true},
      {"smaller pictures in the box", {Edges(0, 0, 119, 159), Edges(60, 80, 60, 80)}, 124, 160, 248, false},
      {"content short of the canvas", {Edges(4, 0, 119, 159), Edges(60, 80, 60, 80)}, 120, 160, 248, false},
      {"too large for 124", {Edges(0, 0, 119, 159), Edges(60, 80, 60, 80)}, 120, 160, 124, false},
      {"centre outside", {Edges(0, 0, 7, 7), Edges(20, 4, 20, 4)}, 8, 8, 124, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(viewLoadsAsPictured(c.boxes, c.width, c.height, c.trimSize), c.want);
  }
}

}  // namespace

}  // namespace roz
