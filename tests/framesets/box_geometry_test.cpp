#include "framesets/model/box_geometry.h"

#include <gtest/gtest.h>

#include <QVector>
#include <algorithm>

#include "box_fixture.h"
#include "model_test_print.h"

namespace roz {

namespace {

using boxfix::Edges;
using boxfix::Point;

// Left, top, right, bottom of a box.
struct Ltrb {
  int l, t, r, b;
};
void ExpectEdges(const PixelBox& box, Ltrb e) {
  EXPECT_EQ(box.left, e.l);
  EXPECT_EQ(box.top, e.t);
  EXPECT_EQ(box.right, e.r);
  EXPECT_EQ(box.bottom, e.b);
}

// A picture as stored rows of blue, green, red, alpha; (x, y) counted from
// the top, so stored row = height - 1 - y.
struct Picture {
  int height;
  int width;
  QByteArray rows;
  Picture(int h, int w) : height(h), width(w), rows(h * w * 4, '\0') {}
  void Set(int x, int y, uint8_t b, uint8_t g, uint8_t r, uint8_t a = 255) {
    const int at = ((height - 1 - y) * width + x) * 4;
    rows[at] = char(b);
    rows[at + 1] = char(g);
    rows[at + 2] = char(r);
    rows[at + 3] = char(a);
  }
};

TEST(ScanPictureBox, BlackPictureHasNoContent) {
  Picture p(5, 7);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 7; ++x) p.Set(x, y, 0, 0, 0, 200);  // alpha alone is not content
  PixelBox box = Edges(9, 9, 9, 9);
  ASSERT_TRUE(scanPictureBox(p.rows, 5, 7, box));
  ExpectEdges(box, {-1, -1, -1, -1});
  EXPECT_TRUE(box.isEmpty());
}

TEST(ScanPictureBox, SinglePixelAnywhere) {
  struct Case {
    int x, y;
    uint8_t b, g, r;
  };
  const Case cases[] = {{0, 0, 1, 0, 0}, {6, 4, 0, 1, 0}, {3, 2, 0, 0, 1}, {6, 0, 9, 9, 9}, {0, 4, 255, 255, 255}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    Picture p(5, 7);
    p.Set(c.x, c.y, c.b, c.g, c.r, 0);
    PixelBox box;
    ASSERT_TRUE(scanPictureBox(p.rows, 5, 7, box));
    ExpectEdges(box, {c.x, c.y, c.x, c.y});
  }
}

TEST(ScanPictureBox, BoxOfSeveralPixelsAndBottomUpRows) {
  Picture p(10, 6);
  p.Set(2, 1, 10, 0, 0);
  p.Set(4, 8, 0, 0, 10);
  p.Set(1, 5, 0, 10, 0);
  PixelBox box;
  ASSERT_TRUE(scanPictureBox(p.rows, 10, 6, box));
  ExpectEdges(box, {1, 1, 4, 8});
  // The same picture as a list of stored rows.
  QVector<QByteArray> list;
  for (int r = 0; r < 10; ++r) list.append(p.rows.mid(r * 6 * 4, 6 * 4));
  PixelBox box2;
  ASSERT_TRUE(scanPictureBox(list, 10, 6, box2));
  EXPECT_EQ(box2, box);
}

TEST(ScanPictureBox, WidthNotAMultipleOfFourNeedsNoPadding) {
  // 4-byte pixels need no row padding: a width of 123 has rows of 492 bytes.
  Picture p(3, 123);
  p.Set(122, 0, 1, 1, 1);
  p.Set(0, 2, 1, 1, 1);
  PixelBox box;
  ASSERT_TRUE(scanPictureBox(p.rows, 3, 123, box));
  ExpectEdges(box, {0, 0, 122, 2});
}

TEST(ScanPictureBox, TooFewBytesOrBadSizesAreRefused) {
  Picture p(4, 4);
  p.Set(1, 1, 5, 5, 5);
  struct Case {
    const char* name;
    QByteArray rows;
    int h, w;
  };
  const Case cases[] = {
      {"one byte short", p.rows.left(63), 4, 4}, {"empty", QByteArray(), 4, 4},
      {"negative height", p.rows, -1, 4},        {"negative width", p.rows, 4, -4},
      {"huge", p.rows, 0x7fffffff, 0x7fffffff},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PixelBox box = Edges(5, 5, 5, 5);
    EXPECT_FALSE(scanPictureBox(c.rows, c.h, c.w, box));
    ExpectEdges(box, {-1, -1, -1, -1});
  }
  QVector<QByteArray> shortRows = {QByteArray(16, '\0'), QByteArray(15, '\0')};
  PixelBox box;
  EXPECT_FALSE(scanPictureBox(shortRows, 2, 4, box));
  EXPECT_FALSE(scanPictureBox(shortRows, 3, 1, box));
  PixelBox empty;
  EXPECT_TRUE(scanPictureBox(QByteArray(), 0, 0, empty));
  ExpectEdges(empty, {-1, -1, -1, -1});
}

TEST(FrameBoxByOrder, SingleTarget) {
  PixelBox frame;
  ASSERT_TRUE(frameBoxByOrder(QString(), frame, {Edges(10, 20, 30, 40)}, 1));
  ExpectEdges(frame, {10, 20, 30, 40});
  // An empty target box: the 4x4 box in the top-left corner.
  const PixelBox empties[] = {Edges(-1, -1, -1, -1), Edges(5, 5, -1, 9), Edges(5, 5, 9, -1)};
  for (const PixelBox& e : empties) {
    ASSERT_TRUE(frameBoxByOrder(QString(), frame, {e}, 1));
    ExpectEdges(frame, {0, 0, 3, 3});
  }
}

TEST(FrameBoxByOrder, TwoRowsOfOneColumn) {
  PixelBox frame;
  ASSERT_TRUE(frameBoxByOrder(QStringLiteral("0201000000::010001::.."), frame,
                              {Edges(10, 20, 255, 255), Edges(12, 0, 240, 100)}, 2));
  ExpectEdges(frame, {10, 20, 255, 356});
}

TEST(FrameBoxByOrder, CellsAreOffsetByTheirColumnAndRow) {
  // Target 1 at row 1, column 2 (first column 1, second cell); target 0 empty.
  PixelBox frame;
  ASSERT_TRUE(frameBoxByOrder(QStringLiteral("0203000000::0101-101::.."), frame,
                              {Edges(-1, -1, -1, -1), Edges(5, 6, 7, 8)}, 2));
  ExpectEdges(frame, {517, 262, 519, 264});
}

TEST(FrameBoxByOrder, NoContentGivesTheFourByFourBox) {
  PixelBox frame;
  // All cells "-1".
  for (const char* order : {"01020000-1-1::..", "02020000-1::0100-1-1::.."}) {
    frame = Edges(9, 9, 9, 9);
    ASSERT_TRUE(frameBoxByOrder(QString::fromLatin1(order), frame, {Edges(1, 1, 2, 2)}, 1));
    ExpectEdges(frame, {0, 0, 3, 3});
  }
  // All targets empty.
  ASSERT_TRUE(frameBoxByOrder(QStringLiteral("020200000001::010002::.."), frame,
                              {Edges(-1, -1, -1, -1), Edges(3, 3, -1, -1), Edges(-1, -1, -1, -1)}, 3));
  ExpectEdges(frame, {0, 0, 3, 3});
}

TEST(FrameBoxByOrder, UnreadableFramesAreRefused) {
  const QVector<PixelBox> two = {Edges(1, 1, 2, 2), Edges(1, 1, 2, 2), Edges(0, 0, 0, 0)};
  struct Case {
    const char* name;
    const char* order;
    int targetCount;
  };
  const Case cases[] = {
      {"no target at all", "", 0},
      {"names a target the frame lacks", "020200000001::010002::..", 2},
      {"spare array entry is not a target", "0101000002::..", 2},
      {"no row end", "0201000000010001..", 2},
      {"no end", "0201000000::010001::", 2},
      {"garbage", "hello", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PixelBox frame = Edges(50, 50, 60, 60);
    EXPECT_FALSE(frameBoxByOrder(QString::fromLatin1(c.order), frame, two, c.targetCount));
    ExpectEdges(frame, {0, 0, 3, 3});
  }
  PixelBox frame;
  EXPECT_FALSE(frameBoxByOrder(QString(), frame, {}, 1));  // count beyond the array
}

TEST(FrameBoxByOrder, HugeEdgesDoNotOverflow) {
  // Edges moved by their cell past 32 bits; the sum of the edges passes the
  // sentinel, which counts as a frame without content.
  PixelBox frame;
  ASSERT_TRUE(frameBoxByOrder(QStringLiteral("010200000001::.."), frame,
                              {Edges(0, 0, 1, 1), Edges(0, 0, 0x7fffffff, 0x7fffffff)}, 2));
  ExpectEdges(frame, {0, 0, 3, 3});
  // Just below the sentinel the union is kept as it is.
  ASSERT_TRUE(
      frameBoxByOrder(QStringLiteral("010200000001::.."), frame, {Edges(0, 0, 1, 1), Edges(0, 0, 400000, 599000)}, 2));
  ExpectEdges(frame, {0, 0, 400256, 599000});
}

// A fit: the box, centre and size in, the fitted edges out.
struct Fit {
  Ltrb in;
  int cx, cy, size;
  Ltrb out;
};

TEST(FitTrimBox, WorkedExamples) {
  const Fit cases[] = {
      // Aligned to 144 wide, then shrunk 2 per side to 124; y 111 -> 112.
      {{10, 20, 150, 130}, 80, 75, 124, {19, 20, 142, 131}},
      // No shrinking or distance limit applies at 248.
      {{10, 20, 150, 130}, 80, 75, 248, {9, 20, 152, 131}},
      // 301 -> 304 moved back to 0, then shrunk / limited around the centre.
      {{0, 0, 300, 300}, 150, 150, 124, {90, 90, 213, 213}},
      {{0, 0, 300, 300}, 150, 150, 248, {28, 28, 271, 271}},
      // Left held at the centre while Right keeps shrinking: width 123.
      {{0, 0, 300, 300}, 1, 150, 124, {1, 90, 123, 213}},
      // Centre outside: alignment, then widened to include the centre.
      {{40, 10, 60, 20}, 30, 15, 124, {30, 10, 71, 21}},
      // The 4x4 box of an empty frame stays.
      {{0, 0, 3, 3}, 2, 2, 124, {0, 0, 3, 3}},
      {{0, 0, 3, 3}, 2, 2, 248, {0, 0, 3, 3}},
  };
  for (const Fit& c : cases) {
    SCOPED_TRACE(testing::Message() << c.in.l << "," << c.in.t << "," << c.in.r << "," << c.in.b << " c " << c.cx << ","
                                    << c.cy << " S " << c.size);
    PixelBox box = Edges(c.in.l, c.in.t, c.in.r, c.in.b);
    fitTrimBox(box, Point(c.cx, c.cy), c.size);
    ExpectEdges(box, c.out);
    EXPECT_EQ(box.height(), c.out.b - c.out.t + 1);
    EXPECT_EQ(box.width(), c.out.r - c.out.l + 1);
  }
}

TEST(FitTrimBox, FirstExampleSizes) {
  PixelBox box = Edges(10, 20, 150, 130);
  fitTrimBox(box, Point(80, 75), 124);
  EXPECT_EQ(box.top, 20);
  EXPECT_EQ(box.left, 19);
  EXPECT_EQ(box.height(), 112);
  EXPECT_EQ(box.width(), 124);
}

TEST(FitTrimBox, TheTwoTrimmingSizes) {
  PixelBox a = Edges(0, 0, 300, 300);
  fitTrimBox(a, Point(150, 150), 124);
  ExpectEdges(a, {90, 90, 213, 213});
  PixelBox b = Edges(0, 0, 300, 300);
  fitTrimBox(b, Point(150, 150), 248);
  ExpectEdges(b, {28, 28, 271, 271});
}

TEST(FitTrimBox, AlignmentCases) {
  // Extent remainder 1: +2 right, -1 left; 2: +1 / -1; 3: +1 right; an axis
  // that needs no widening is not moved back to 0 even when it starts below.
  const Fit cases[] = {
      {{5, 5, 9, 9}, 7, 7, 248, {4, 4, 11, 11}},    // 5 -> 8
      {{5, 5, 10, 10}, 7, 7, 248, {4, 4, 11, 11}},  // 6 -> 8
      {{5, 5, 11, 11}, 7, 7, 248, {5, 5, 12, 12}},  // 7 -> 8
      {{0, 0, 4, 4}, 2, 2, 248, {0, 0, 7, 7}},      // widened past 0: moved back
      {{-3, -3, 4, 4}, 0, 0, 248, {-3, -3, 4, 4}},  // 8: unchanged, stays below 0
  };
  for (const Fit& c : cases) {
    PixelBox box = Edges(c.in.l, c.in.t, c.in.r, c.in.b);
    fitTrimBox(box, Point(c.cx, c.cy), c.size);
    ExpectEdges(box, c.out);
  }
}

TEST(FitTrimBox, CentreInclusionWidensByTheDistanceOnBothSides) {
  // Content right of and below the centre: the low edge goes to the centre,
  // the high edge moves out by as much.
  PixelBox box = Edges(100, 100, 103, 103);
  fitTrimBox(box, Point(-20, 10), 124);
  ExpectEdges(box, {-20, 10, 223, 193});
  // Content left of the centre, farther from it than from the picture's
  // left edge: Left ends below 0.
  PixelBox box2 = Edges(0, 0, 3, 3);
  fitTrimBox(box2, Point(50, 1), 124);
  ExpectEdges(box2, {-47, 0, 50, 3});
}

TEST(FitTrimBox, EveryFitHoldsTheCentreAndKeepsItsLimits) {
  // Many boxes and centres: the result always holds the centre; at 124 a
  // side is at most 124 wide unless the centre forced it; at 248 every edge
  // is at most 124 from the centre.
  for (int l = -5; l <= 40; l += 9)
    for (int r = l; r <= 420; r += 37)
      for (int cx = -10; cx <= 430; cx += 41) {
        for (int size : {124, 248}) {
          PixelBox box = Edges(l, l, r, r);
          fitTrimBox(box, Point(cx, cx), size);
          ASSERT_LE(box.left, cx);
          ASSERT_GE(box.right, cx);
          if (size == 248) {
            ASSERT_LE(cx - box.left, 124);
            ASSERT_LE(box.right - cx, 124);
          } else if (cx >= l && cx <= r) {
            ASSERT_LE(box.width(), 124);
          }
        }
      }
}

// The fitting written step by step as a plain loop, for small boxes only.
PixelBox ReferenceFit(PixelBox in, int cx, int cy, int s) {
  const int half = s / 2;  // 124 and 248 only
  int l = in.left, t = in.top, r = in.right, b = in.bottom;
  auto align = [](int& lo, int& hi) {
    const int m = (hi - lo + 1) % 4;
    if (m <= 0) return;
    if (m == 1) {
      hi += 2;
      lo -= 1;
    } else if (m == 2) {
      hi += 1;
      lo -= 1;
    } else {
      hi += 1;
    }
    if (lo < 0) {
      hi -= lo;
      lo = 0;
    }
  };
  align(l, r);
  align(t, b);
  if (s < 200) {
    while (r - l + 1 > s) {
      l = std::min(l + 2, cx);
      r = std::max(r - 2, cx);
    }
    while (b - t + 1 > s) {
      t = std::min(t + 2, cy);
      b = std::max(b - 2, cy);
    }
  }
  if (l > cx) {
    r += l - cx;
    l = cx;
  }
  if (r < cx) {
    l -= cx - r;
    r = cx;
  }
  if (t > cy) {
    b += t - cy;
    t = cy;
  }
  if (b < cy) {
    t -= cy - b;
    b = cy;
  }
  if (s > 200) {
    if (cx - l > half) do {
        ++l;
      } while (!((r - l + 1) % 4 == 0 && cx - l <= half));
    if (r - cx > half) do {
        --r;
      } while (!((r - l + 1) % 4 == 0 && r - cx <= half));
    if (cy - t > half) do {
        ++t;
      } while (!((b - t + 1) % 4 == 0 && cy - t <= half));
    if (b - cy > half) do {
        --b;
      } while (!((b - t + 1) % 4 == 0 && b - cy <= half));
  }
  return boxfix::Edges(l, t, r, b);
}

TEST(FitTrimBox, AgreesWithTheStepByStepFit) {
  for (int size : {124, 248})
    for (int l = -7; l <= 60; l += 5)
      for (int r = l - 3; r <= 700; r += 23)
        for (int t : {-2, 0, 1, 17})
          for (int b : {t - 1, t + 2, t + 150, t + 333})
            for (int cx : {-30, 0, 2, 61, 200, 333, 710})
              for (int cy : {0, 9, 120, 400}) {
                PixelBox box = Edges(l, t, r, b);
                const PixelBox want = ReferenceFit(box, cx, cy, size);
                fitTrimBox(box, Point(cx, cy), size);
                ASSERT_EQ(box, want) << "S " << size << " box " << l << "," << t << "," << r << "," << b << " centre "
                                     << cx << "," << cy;
              }
}

TEST(FitTrimBox, OddSizesEndWithoutLooping) {
  // Sizes the program never sets but an edited file could ask for.
  const int sizes[] = {0, -5, 1, 200, 201, 1000};
  for (int size : sizes) {
    PixelBox box = Edges(0, 0, 1000, 1000);
    fitTrimBox(box, Point(500, 500), size);
    EXPECT_LE(box.left, 500);
    EXPECT_GE(box.right, 500);
  }
  PixelBox zero = Edges(0, 0, 1000, 1000);
  fitTrimBox(zero, Point(500, 500), 0);
  ExpectEdges(zero, {500, 500, 500, 500});
  // A union that never grew (no frame had a record) and huge edges.
  PixelBox sentinel = Edges(100000, 100000, -100000, -100000);
  fitTrimBox(sentinel, Point(0, 0), 124);
  PixelBox huge = Edges(-2000000000, -2000000000, 2000000000, 2000000000);
  fitTrimBox(huge, Point(0, 0), 124);
  EXPECT_LE(huge.width(), 124);
  fitTrimBox(huge = Edges(-2000000000, -2000000000, 2000000000, 2000000000), Point(0, 0), 248);
  EXPECT_LE(huge.right, 124);
  EXPECT_GE(huge.left, -124);
}

TEST(BoxUnion, MidpointHalvesToEvenAndTheUnionTakesItsFirstBoxWhole) {
  const struct {
    int32_t a, b, mid;
  } cases[] = {{0, 4, 2},
               {0, 3, 2},
               {1, 4, 2},
               {2, 5, 4},
               {-3, 0, -2},
               {-1, 0, 0},
               {7, 7, 7},
               {2147483647, 2147483647, 2147483647},
               {-2147483647 - 1, 2147483647, 0}};
  for (const auto& c : cases) EXPECT_EQ(midpointHalfToEven(c.a, c.b), c.mid) << c.a << " " << c.b;

  PixelBox u = emptyBoxUnion();
  growBoxUnion(u, boxfix::Edges(5, 6, 9, 8));
  EXPECT_EQ(u.left, 5);
  EXPECT_EQ(u.top, 6);
  EXPECT_EQ(u.right, 9);
  EXPECT_EQ(u.bottom, 8);
  growBoxUnion(u, boxfix::Edges(2, 7, 6, 12));
  EXPECT_EQ(u.left, 2);
  EXPECT_EQ(u.top, 6);
  EXPECT_EQ(u.right, 9);
  EXPECT_EQ(u.bottom, 12);
}

}  // namespace

}  // namespace roz
