#include <gtest/gtest.h>

#include <QImage>
#include <vector>

#include "core/app_state.h"
#include "core/canvas.h"
#include "core/host.h"
#include "core/messages.h"
#include "package/dxt3.h"
#include "package/exm_options.h"
#include "package/plane_packing.h"
#include "package/prop_slots.h"

namespace {

constexpr int32_t kDay = kKindDay, kAlpha = kKindAlpha, kNight = kKindNight;

// Counts yields; can set the stop flag at a chosen yield.
class FakeHost : public Host {
 public:
  FakeHost() { SetHost(this); }
  ~FakeHost() override { SetHost(nullptr); }
  void ProcessEvents() override {
    ++yields;
    if (abortAtYield == yields) App.AbortFlag = true;
  }
  int yields = 0;
  int abortAtYield = 0;
};

// The colour every pixel of a frame's picture gets, distinct per zoom, view,
// frame and kind.
QRgb Frame_Colour(int32_t zoom, int32_t view, int32_t frame, int32_t kind) {
  return qRgb(1 + frame % 250, 10 * view + zoom, 100 + 50 * kind);
}

QImage Solid(int w, int h, QRgb colour) {
  QImage i(w, h, QImage::Format_RGB32);
  i.fill(colour);
  return i;
}

class PlanePackingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Reset_ProgramState();
    Reset_ExmOpt();
    Reset_PropSlots();
    App.Zooms.resize(5);
    App.PreviewPic = &preview_;
    preview_.SetRefreshCallback([this] { ++refreshes_; });
    GroupId = 0x0C5B3A10;
    InstanceId = 0x5A2B0000;
    ExmOpt.ShowZoom = {0, 0, 1, 1, 1};
    App.MaxTrimSize = 124;
  }
  void TearDown() override {
    SetMsgPresenter(nullptr);
    Reset_PropSlots();
    Reset_ExmOpt();
    Reset_ProgramState();
  }

  // One view of w x h pixels (pictures of that size unless picW/picH say
  // otherwise) with its centre at (cx, cy) and frames 0 to frameCount.
  void Set_View(int32_t zoom, int32_t view, int32_t w, int32_t h, int32_t cx, int32_t cy,
                int picW = -1, int picH = -1) {
    ViewRec& v = App.Zooms[zoom].Views[view];
    v.Present = true;
    v.BBox = Box{0, 0, h, w, 0, 0, w - 1, h - 1, 0};
    v.CenterBox = Box{};
    v.CenterBox.Left = v.CenterBox.Right = cx;
    v.CenterBox.Top = v.CenterBox.Bottom = cy;
    v.Frames.clear();
    for (int32_t f = 0; f <= App.FrameCount; ++f) {
      FrameRef r;
      const int pw = picW < 0 ? w : picW, ph = picH < 0 ? h : picH;
      r.DayPic = Solid(pw, ph, Frame_Colour(zoom, view, f, kDay));
      r.AlphaPic = Solid(pw, ph, Frame_Colour(zoom, view, f, kAlpha));
      r.NightPic = Solid(pw, ph, Frame_Colour(zoom, view, f, kNight));
      v.Frames.push_back(r);
    }
  }
  void Set_Zoom(int32_t zoom, int32_t w, int32_t h) {
    for (int32_t v = 0; v < 4; ++v) Set_View(zoom, v, w, h, w / 2, h / 2);
  }
  // Start, pack the shown zoom levels, flush: the plane stage for one kind.
  PlaneResult Pack_Kind(int32_t slot, int32_t kind, bool day = true, bool night = true) {
    PlaneResult r = MakePlanes(slot, kind, kPlanesStart, day, night);
    if (r != PlaneResult::Done) return r;
    for (int32_t z = 0; z < 5; ++z) {
      if (ExmOpt.ShowZoom[z] != 1) continue;
      r = MakePlanes(slot, kind, z, day, night);
      if (r != PlaneResult::Done) return r;
    }
    return MakePlanes(slot, kind, kPlanesFlush, day, night);
  }
  static QRgb Pixel(const QImage& plane, int x, int y) {
    return plane.convertToFormat(QImage::Format_RGB32).pixel(x, y) | 0xFF000000u;
  }

  Canvas preview_{10, 10};
  int refreshes_ = 0;
  FakeHost host_;
};

TEST(PlanePacking, AlignsAPieceToMultiplesOfFourWithinItsLimit) {
  struct Case {
    const char* what;
    int32_t lo, hi, extent, limit;
    int32_t wantLo, wantHi;
  } cases[] = {
      {"view 200 wide: 121-196", 121, 199, 199, 123, 121, 196},
      {"view 100 wide: last 4 columns", 121, 99, 99, 123, 96, 99},
      {"view narrower than 4", 121, 1, 1, 123, -2, 1},
      {"d of 2 ends at the high edge", 10, 12, 12, 123, 9, 12},
      {"above the limit: cut to limit + 1", 121, 247, 247, 123, 121, 244},
      {"a multiple of 4 stays", 121, 200, 200, 123, 121, 200},
      {"raised to the next multiple of 4", 121, 190, 249, 123, 121, 192},
      {"raised reaches the extent: lowered", 121, 190, 192, 123, 121, 188},
      {"limit 124 cuts to 125", 122, 300, 300, 124, 122, 246},
  };
  for (const Case& c : cases) {
    Box h;
    h.Left = c.lo;
    h.Right = c.hi;
    h.Width = c.extent;
    h.Top = 7;
    h.Bottom = 9;
    h.Height = 9;
    Trim_Align4(h, c.limit, 0);
    EXPECT_EQ(h.Left, c.wantLo) << c.what;
    EXPECT_EQ(h.Right, c.wantHi) << c.what;
    EXPECT_EQ(h.Top, 7) << c.what;
    EXPECT_EQ(h.Bottom, 9) << c.what;

    Box v;
    v.Top = c.lo;
    v.Bottom = c.hi;
    v.Height = c.extent;
    v.Left = 3;
    v.Right = 4;
    v.Width = 4;
    Trim_Align4(v, c.limit, 1);
    EXPECT_EQ(v.Top, c.wantLo) << c.what;
    EXPECT_EQ(v.Bottom, c.wantHi) << c.what;
    EXPECT_EQ(v.Left, 3) << c.what;
    EXPECT_EQ(v.Right, 4) << c.what;
  }
}

TEST(PlanePacking, PiecesOfTheFourSlots) {
  struct Case {
    const char* what;
    int32_t slot, w, h;
    int32_t left, top, right, bottom;
  } cases[] = {
      {"A of 200 x 200", 0, 200, 200, 0, 0, 123, 123},
      {"B of 200 x 100", 1, 200, 100, 121, 0, 196, 99},
      {"C of 100 x 200", 2, 100, 200, 0, 121, 99, 196},
      {"D of 200 x 200", 3, 200, 200, 121, 121, 196, 196},
      {"A of exactly 125 stays whole", 0, 125, 125, 0, 0, 124, 124},
      {"A of 126 is cut", 0, 126, 80, 0, 0, 123, 79},
      {"B of a view 100 wide", 1, 100, 80, 96, 0, 99, 79},
      {"B of a view 100 wide and 200 high", 1, 100, 200, 96, 0, 99, 123},
      {"D of a view 100 x 100", 3, 100, 100, 96, 96, 99, 99},
      {"B of a view 248 wide", 1, 248, 80, 121, 0, 244, 79},
  };
  for (const Case& c : cases) {
    const Box b = Piece_Box(c.slot, c.w, c.h, 123);
    EXPECT_EQ(b.Left, c.left) << c.what;
    EXPECT_EQ(b.Top, c.top) << c.what;
    EXPECT_EQ(b.Right, c.right) << c.what;
    EXPECT_EQ(b.Bottom, c.bottom) << c.what;
  }
}

TEST(PlanePacking, PieceLimitFollowsTheTrimSize) {
  Reset_ProgramState();
  App.MaxTrimSize = 248;
  EXPECT_EQ(Piece_Limit(), 123);
  App.MaxTrimSize = 124;
  EXPECT_EQ(Piece_Limit(), 124);
  Reset_ProgramState();
}

TEST(PlanePacking, PlaneFileNames) {
  EXPECT_EQ(Plane_FileName(0, "A", 0), "000ADT.BMP");
  EXPECT_EQ(Plane_FileName(1, "A", 0), "001ADT.BMP");
  EXPECT_EQ(Plane_FileName(0, "B", 2), "000BNT.BMP");
  EXPECT_EQ(Plane_FileName(255, "D", 1), "255DDA.BMP");
  EXPECT_EQ(Plane_FileName(0, "A", 3), "");
}

TEST_F(PlanePackingTest, SixPiecesOf100x80PerPlaneTwentyFramesFillPlanes000To013) {
  ExmOpt.ShowZoom = {0, 0, 1, 0, 0};
  App.FrameCount = 20;
  Set_Zoom(2, 100, 80);
  ASSERT_TRUE(Init_AnimRecs(0));
  ASSERT_EQ(Pack_Kind(0, kDay), PlaneResult::Done);

  EXPECT_EQ(PlaneCount, 14);
  EXPECT_EQ(PropSlots[0].PlaneCount, 14);
  const QVector<QImage>& planes = PropSlots[0].Planes[kDay];
  ASSERT_EQ(planes.size(), 14);
  for (const QImage& p : planes) EXPECT_EQ(p.size(), QSize(256, 256));
  EXPECT_EQ(host_.yields, 13);  // one per full plane

  // Every piece where the rows put it: 2 per row, 3 rows per plane.
  for (int32_t i = 0; i < 80; ++i) {
    const int32_t view = i / 20, frame = i % 20, plane = i / 6, slot = i % 6;
    const int x = (slot % 2) * 100, y = (slot / 2) * 80;
    SCOPED_TRACE(i);
    EXPECT_EQ(Pixel(planes[plane], x, y), Frame_Colour(2, view, frame, kDay));
    EXPECT_EQ(Pixel(planes[plane], x + 99, y + 79), Frame_Colour(2, view, frame, kDay));
  }
  // Outside the pieces the planes stay black.
  EXPECT_EQ(Pixel(planes[0], 200, 0), qRgb(0, 0, 0));
  EXPECT_EQ(Pixel(planes[0], 0, 240), qRgb(0, 0, 0));
  EXPECT_EQ(Pixel(planes[13], 0, 80), qRgb(0, 0, 0));

  const auto& views = PropSlots[0].Anim[0].Avp[2].Views;
  const AvpView want[4] = {{0, 8, 0, 0, 100, 80, 50, 40},
                           {3, 8, 0, 80, 100, 80, 50, 40},
                           {6, 8, 0, 160, 100, 80, 50, 40},
                           {10, 8, 0, 0, 100, 80, 50, 40}};
  for (int v = 0; v < 4; ++v) EXPECT_EQ(views[v], want[v]) << v;
  // The night record is written by the night kind only.
  EXPECT_EQ(PropSlots[0].Anim[1].Avp[2].Views[1].Width, 0);
}

TEST_F(PlanePackingTest, LowerPiecesSitOnTheRowsBottomLine) {
  ExmOpt.ShowZoom = {0, 0, 1, 0, 0};
  App.FrameCount = 2;
  Set_View(2, 0, 100, 80, 50, 40);
  Set_View(2, 1, 40, 40, 20, 20);
  Set_View(2, 2, 120, 100, 60, 50);
  Set_View(2, 3, 40, 40, 20, 20);
  ASSERT_TRUE(Init_AnimRecs(0));
  ASSERT_EQ(Pack_Kind(0, kDay), PlaneResult::Done);

  // View 0: (0,0), (100,0). View 1 continues the row on its bottom line:
  // (200,40); a new row at 80: (0,80). View 2: (40,80), then its second piece
  // would reach 280: plane 1 at (0,0). View 3 on that row's bottom line:
  // (120,60), (160,60).
  struct At {
    int32_t view, frame, plane, x, y, w, h;
  } at[] = {{0, 0, 0, 0, 0, 100, 80},    {0, 1, 0, 100, 0, 100, 80}, {1, 0, 0, 200, 40, 40, 40},
            {1, 1, 0, 0, 80, 40, 40},    {2, 0, 0, 40, 80, 120, 100}, {2, 1, 1, 0, 0, 120, 100},
            {3, 0, 1, 120, 60, 40, 40},  {3, 1, 1, 160, 60, 40, 40}};
  const QVector<QImage>& planes = PropSlots[0].Planes[kDay];
  ASSERT_EQ(planes.size(), 2);
  for (const At& a : at) {
    SCOPED_TRACE(a.view * 10 + a.frame);
    const QRgb c = Frame_Colour(2, a.view, a.frame, kDay);
    EXPECT_EQ(Pixel(planes[a.plane], a.x, a.y), c);
    EXPECT_EQ(Pixel(planes[a.plane], a.x + a.w - 1, a.y + a.h - 1), c);
    if (a.x > 0) {
      EXPECT_NE(Pixel(planes[a.plane], a.x - 1, a.y + a.h - 1), c);
    }
    if (a.y > 0) {
      EXPECT_NE(Pixel(planes[a.plane], a.x, a.y - 1), c);
    }
  }
  EXPECT_EQ(Pixel(planes[0], 200, 39), qRgb(0, 0, 0));
  EXPECT_EQ(Pixel(planes[1], 120, 59), qRgb(0, 0, 0));
  const auto& views = PropSlots[0].Anim[0].Avp[2].Views;
  EXPECT_EQ(views[1], (AvpView{0, 8, 200, 40, 40, 40, 20, 20}));
  EXPECT_EQ(views[2], (AvpView{0, 8, 40, 80, 120, 100, 60, 50}));
  EXPECT_EQ(views[3], (AvpView{1, 8, 120, 60, 40, 40, 20, 20}));
}

}  // namespace
