#include "preview/canvas.h"

#include <gtest/gtest.h>

#include <limits>

namespace roz {

namespace {

QImage Solid(int w, int h, QRgb c) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(c);
  return img;
}

TEST(Canvas, ClearsToBlackAndKeepsContentOnResize) {
  Canvas c(4, 3);
  EXPECT_EQ(c.Image().pixel(3, 2), qRgb(0, 0, 0));
  c.Paint(Solid(4, 3, qRgb(10, 20, 30)), 0, 0);
  c.setSize(6, 2);
  EXPECT_EQ(c.width(), 6);
  EXPECT_EQ(c.height(), 2);
  EXPECT_EQ(c.Image().pixel(3, 1), qRgb(10, 20, 30));
  EXPECT_EQ(c.Image().pixel(5, 1), qRgb(0, 0, 0));
  c.Clear();
  EXPECT_EQ(c.Image().pixel(0, 0), qRgb(0, 0, 0));
}

TEST(Canvas, RasterOperationsActPerColourByte) {
  struct Case {
    RasterOp op;
    QRgb dst, src, want;
  } cases[] = {
      {RasterOp::SrcCopy, qRgb(0xF0, 0x0F, 0x55), qRgb(0x12, 0x34, 0x56), qRgb(0x12, 0x34, 0x56)},
      // SRCERASE: src AND NOT dst
      {RasterOp::SrcErase, qRgb(0xF0, 0x0F, 0x55), qRgb(0xFF, 0xFF, 0x0F), qRgb(0x0F, 0xF0, 0x0A)},
      // SRCPAINT: src OR dst
      {RasterOp::SrcPaint, qRgb(0xF0, 0x0F, 0x50), qRgb(0x01, 0x10, 0x05), qRgb(0xF1, 0x1F, 0x55)},
  };
  for (const auto& k : cases) {
    Canvas c(2, 2);
    c.Paint(Solid(2, 2, k.dst), 0, 0);
    c.Paint(Solid(2, 2, k.src), 0, 0, k.op);
    EXPECT_EQ(c.Image().pixel(1, 1), k.want) << static_cast<uint32_t>(k.op);
  }
}

TEST(Canvas, PaintsPartsClippedOnBothSides) {
  QImage src = Solid(3, 3, qRgb(0, 0, 0));
  src.setPixel(2, 1, qRgb(7, 7, 7));
  // A part reaching past the source, placed partly left of the canvas: the
  // source column 1 lands on canvas column 0.
  Canvas c(4, 4);
  c.Paint(src, -1, 2, 0, 0, 10, 10);
  EXPECT_EQ(c.Image().pixel(1, 3), qRgb(7, 7, 7));
  src.setPixel(2, 1, qRgb(0, 0, 0));
  src.setPixel(2, 2, qRgb(9, 9, 9));
  Canvas d(4, 4);
  d.Paint(src, 1, 1, 2, 2, 1, 1);
  EXPECT_EQ(d.Image().pixel(1, 1), qRgb(9, 9, 9));
  d.Paint(src, 3, 3, 0, 0, 3, 3);  // only one pixel lands
  EXPECT_EQ(d.Image().pixel(3, 3), qRgb(0, 0, 0));
  d.Paint(src, 10, 10);  // entirely outside: nothing happens
}

TEST(Canvas, PartsAtExtremeOffsetsPaintNothing) {
  // Boxes read from an edited Anim.inf reach the canvas as source and target
  // offsets anywhere in the 32-bit range: clipping them must neither
  // overflow nor read or write outside either picture.
  constexpr int kMin = std::numeric_limits<int>::min();
  constexpr int kMax = std::numeric_limits<int>::max();
  struct Case {
    const char* name;
    int dx, dy, sx, sy, w, h;
  } cases[] = {
      {"source left at the lowest int", 0, 0, kMin, 0, 4, 4},
      {"source top at the lowest int", 0, 0, 0, kMin, 4, 4},
      {"both source edges at the lowest int", 0, 0, kMin, kMin, 4, 4},
      {"target left at the lowest int", kMin, 0, 0, 0, 4, 4},
      {"target top at the lowest int", 0, kMin, 0, 0, 4, 4},
      {"target and source at the lowest int", kMin, kMin, kMin, kMin, 4, 4},
      {"source at the highest int", 0, 0, kMax, kMax, 4, 4},
      {"target at the highest int", kMax, kMax, 0, 0, 4, 4},
      {"widest part from the lowest int", 0, 0, kMin, kMin, kMax, kMax},
      {"widest part to the lowest int", kMin, kMin, 0, 0, kMax, kMax},
  };
  const QImage src = Solid(4, 4, qRgb(9, 9, 9));
  for (const auto& k : cases) {
    Canvas c(4, 4);
    c.Paint(src, k.dx, k.dy, k.sx, k.sy, k.w, k.h, RasterOp::SrcCopy);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) EXPECT_EQ(c.Image().pixel(x, y), qRgb(0, 0, 0)) << k.name;
  }
  // The clipping itself still holds near the edges of the range.
  Canvas c(4, 4);
  c.Paint(src, 0, 0, -2, -2, 4, 4, RasterOp::SrcCopy);  // lands at (2, 2)
  EXPECT_EQ(c.Image().pixel(2, 2), qRgb(9, 9, 9));
  EXPECT_EQ(c.Image().pixel(3, 3), qRgb(9, 9, 9));
  EXPECT_EQ(c.Image().pixel(1, 3), qRgb(0, 0, 0));
}

// A canvas that finds no memory for a new size keeps its old one (and its
// pixels), where it used to write through a null picture.
TEST(Canvas, ACanvasWithoutMemoryKeepsItsSize) {
  Canvas canvas(3, 2);
  canvas.setSize(1 << 20, 1 << 20);
  EXPECT_EQ(canvas.width(), 3);
  EXPECT_EQ(canvas.height(), 2);
}

}  // namespace

}  // namespace roz
