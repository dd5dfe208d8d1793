// The merge raster: pictures laid at their placements on a black canvas and
// one laid behind another through the front picture's alpha.
#include "framesets/combine/merge_compose.h"

#include <gtest/gtest.h>

#include "box_fixture.h"

namespace roz {

namespace {

QImage Solid(int w, int h, QRgb c) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(c);
  return img;
}

PixelBox Placed(int left, int top, int w, int h) { return boxfix::Edges(left, top, left + w - 1, top + h - 1); }

TEST(MergeComposeTest, PlacesAPictureOnABlackCanvas) {
  const QImage pic = Solid(4, 3, qRgb(10, 20, 30));
  const QImage out = placePicture(pic, Placed(2, 1, 4, 3), 8, 8);
  ASSERT_EQ(out.size(), QSize(8, 8));
  EXPECT_EQ(out.pixel(1, 1), qRgb(0, 0, 0));
  EXPECT_EQ(out.pixel(2, 1), qRgb(10, 20, 30));
  EXPECT_EQ(out.pixel(5, 3), qRgb(10, 20, 30));
  EXPECT_EQ(out.pixel(6, 3), qRgb(0, 0, 0));
  EXPECT_EQ(out.pixel(5, 4), qRgb(0, 0, 0));
  // A placement cut at the canvas edge paints what fits; one of no width
  // nothing.
  EXPECT_EQ(placePicture(pic, Placed(6, 6, 2, 2), 8, 8).pixel(7, 7), qRgb(10, 20, 30));
  EXPECT_EQ(placePicture(pic, Placed(0, 0, 0, 0), 8, 8), Solid(8, 8, qRgb(0, 0, 0)));
}

// front OR (back AND NOT front alpha), byte by byte.
TEST(MergeComposeTest, LaysTheBackPictureBehindThroughTheAlpha) {
  struct Case {
    const char* name;
    QRgb front, alpha, back, want;
  };
  const Case cases[] = {
      {"white alpha: the front alone", qRgb(10, 20, 30), qRgb(255, 255, 255), qRgb(200, 200, 200), qRgb(10, 20, 30)},
      {"black alpha and front: the back", qRgb(0, 0, 0), qRgb(0, 0, 0), qRgb(200, 100, 50), qRgb(200, 100, 50)},
      {"black alpha: front OR back", qRgb(1, 2, 4), qRgb(0, 0, 0), qRgb(8, 16, 32), qRgb(9, 18, 36)},
      {"grey alpha mixes bit by bit", qRgb(0, 0, 0), qRgb(0x0F, 0xF0, 0x3C), qRgb(0xFF, 0xFF, 0xFF),
       qRgb(0xF0, 0x0F, 0xC3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage out = layBehind(Solid(2, 2, c.front), Solid(2, 2, c.alpha), Placed(0, 0, 2, 2), Solid(2, 2, c.back),
                                 Placed(0, 0, 2, 2), 4, 4);
    EXPECT_EQ(out.pixel(1, 1), c.want);
    EXPECT_EQ(out.pixel(2, 2), qRgb(0, 0, 0));
  }
}

// Outside the front placement the back shows as it is; outside both the
// canvas is black; the back is cut at the canvas edge.
TEST(MergeComposeTest, EachPictureCoversOnlyItsPlacement) {
  const QImage front = Solid(4, 4, qRgb(1, 1, 1));
  const QImage alpha = Solid(4, 4, qRgb(255, 255, 255));
  const QImage back = Solid(6, 2, qRgb(50, 60, 70));
  const QImage out = layBehind(front, alpha, Placed(4, 0, 4, 4), back, Placed(0, 2, 6, 2), 8, 8);
  EXPECT_EQ(out.pixel(0, 2), qRgb(50, 60, 70));
  EXPECT_EQ(out.pixel(5, 3), qRgb(1, 1, 1));
  EXPECT_EQ(out.pixel(5, 0), qRgb(1, 1, 1));
  EXPECT_EQ(out.pixel(0, 0), qRgb(0, 0, 0));
  EXPECT_EQ(out.pixel(6, 2), qRgb(1, 1, 1));
  EXPECT_EQ(out.pixel(0, 4), qRgb(0, 0, 0));
  const QImage cut = layBehind(front, alpha, Placed(0, 0, 4, 4), back, Placed(5, 6, 6, 2), 8, 8);
  EXPECT_EQ(cut.pixel(7, 7), qRgb(50, 60, 70));
}

}  // namespace

}  // namespace roz
