/*
 * Tests the packer that lays frame pictures as pieces onto 256 x 256 planes for each slot and
 * kind, and the free helpers that size those pieces. The fixture fills views with solid pictures
 * whose colour encodes zoom, view, frame and kind, so reading one pixel of a plane shows which
 * piece landed there. A plane stage runs startPlanes, packPlanes for each shown zoom index in
 * order, then finishPlanes. Results land in the slot's planes for that kind, its planeCount and
 * the anim avp view records. RecordingJobContext counts yields and holds the stop flag, message
 * answers and shown pictures.
 */
#include "package/plane_packing.h"

#include <gtest/gtest.h>

#include <QImage>
#include <memory>
#include <vector>

#include "core/messages.h"
#include "package/dxt3.h"
#include "package/prop_slots.h"
#include "package/solid_picture.h"
#include "preview/canvas.h"
#include "support/recording_job_context.h"
#include "support/row_name.h"

namespace roz {

namespace {

constexpr int32_t kDay = kKindDay, kAlpha = kKindAlpha, kNight = kKindNight;

// The colour every pixel of a frame's picture gets, distinct per zoom, view,
// frame and kind; grey for the alpha kind, as the renders' alpha pictures are.
QRgb frameColour(int32_t zoom, int32_t view, int32_t frame, int32_t kind) {
  if (kind == kKindAlpha) {
    // The grey level runs from 1 to 250 and the red channel below is never 0, so no piece's colour
    // equals the black of unpainted plane areas; for example zoom 2, view 1, frame 2 of kind 0
    // gives red 3, green 12.
    const int g = 1 + (frame * 7 + view * 50 + zoom) % 250;
    return qRgb(g, g, g);
  }
  return qRgb(1 + frame % 250, 10 * view + zoom, 100 + 50 * kind);
}

class PlanePackingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    set_.zooms.resize(5);
    slots_ = emptySlots();
    for (PropSlot& slot : slots_) slot.groupId = 0x0C5B3A10;
    // Zoom indexes 2, 3 and 4 shown unless a test sets its own list.
    showZoom_ = {0, 0, 1, 1, 1};
    context_ = std::make_unique<test::RecordingJobContext>();
  }

  // The packer, made with the trimming size as it stands at its first use.
  PlanePacker& packer() {
    // Made on first use, so a test can change maxTrimSize_ before then; pieceLimit maps 248 to 123
    // and 124 to 124.
    if (!packer_)
      packer_ = std::make_unique<PlanePacker>(slots_, set_, pieceLimit(maxTrimSize_, 124), canvas_, *context_);
    return *packer_;
  }
  PlaneResult makePlanes(int32_t slot, int32_t kind, int32_t zoom, bool day, bool night, QString* error = nullptr) {
    return packer().packPlanes(slot, kind, zoom, day, night, error);
  }
  PlaneResult startPlanes(int32_t slot, int32_t kind, bool day, bool night) {
    return packer().startPlanes(slot, kind, day, night);
  }
  PlaneResult finishPlanes(int32_t slot, int32_t kind, bool day, bool night) {
    return packer().finishPlanes(slot, kind, day, night);
  }
  bool initRecords(int32_t slot) { return initSlotRecords(slots_[slot], showZoom_, set_.frameCount); }

  // One view of w x h pixels (pictures of that size unless picW/picH say
  // otherwise) with its centre at (cx, cy) and frames 0 to frameCount.
  void setView(int32_t zoom, int32_t view, int32_t w, int32_t h, int32_t cx, int32_t cy, int picW = -1, int picH = -1) {
    View& v = set_.zooms[zoom].views[view];
    v.present = true;
    v.boundingBox = PixelBox{0, 0, w - 1, h - 1};
    v.centre = QPoint(cx, cy);
    v.frames.clear();
    for (int32_t f = 0; f <= set_.frameCount; ++f) {
      FrameEntry r;
      // Pictures may be smaller than the box, which lets a test place box columns outside the
      // picture.
      const int pw = picW < 0 ? w : picW, ph = picH < 0 ? h : picH;
      r.dayPicture = test::solidPicture(pw, ph, frameColour(zoom, view, f, kDay));
      r.alphaPicture = test::solidPicture(pw, ph, frameColour(zoom, view, f, kAlpha));
      r.nightPicture = test::solidPicture(pw, ph, frameColour(zoom, view, f, kNight));
      v.frames.push_back(r);
    }
  }
  void setZoom(int32_t zoom, int32_t w, int32_t h) {
    for (int32_t v = 0; v < 4; ++v) setView(zoom, v, w, h, w / 2, h / 2);
  }
  // Start, pack the shown zoom levels, flush: the plane stage for one kind.
  PlaneResult packKind(int32_t slot, int32_t kind, bool day = true, bool night = true) {
    // Stops at the first result other than Done and returns it; finishPlanes then never runs.
    PlaneResult r = startPlanes(slot, kind, day, night);
    if (r != PlaneResult::Done) return r;
    for (int32_t z = 0; z < 5; ++z) {
      if (showZoom_[z] != 1) continue;
      r = makePlanes(slot, kind, z, day, night);
      if (r != PlaneResult::Done) return r;
    }
    return finishPlanes(slot, kind, day, night);
  }
  static QRgb pixel(const QImage& plane, int x, int y) {
    // Converts to RGB32 and forces the alpha byte to 0xFF, so pixels compare with qRgb values
    // whatever the plane's format.
    return plane.convertToFormat(QImage::Format_RGB32).pixel(x, y) | 0xFF000000u;
  }

  FrameSet set_;
  PropSlots slots_;
  std::array<bool, 5> showZoom_{};
  int32_t maxTrimSize_ = 124;
  Canvas canvas_{10, 10};
  std::unique_ptr<test::RecordingJobContext> context_;
  std::unique_ptr<PlanePacker> packer_;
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
  // Each case on the horizontal axis and on the vertical one; the other axis
  // is left as it was.
  struct Axis {
    // Member pointers let one case table drive both axes while checking that the other axis's two
    // fields stay untouched.
    int32_t PixelBox::*lo;
    int32_t PixelBox::*hi;
    int32_t PixelBox::*otherLo;
    int32_t PixelBox::*otherHi;
    int32_t other[2];
  } axes[] = {
      {&PixelBox::left, &PixelBox::right, &PixelBox::top, &PixelBox::bottom, {7, 9}},
      {&PixelBox::top, &PixelBox::bottom, &PixelBox::left, &PixelBox::right, {3, 4}},
  };
  for (const Case& c : cases) {
    for (int32_t vertical : {0, 1}) {
      const Axis& a = axes[vertical];
      PixelBox b;
      // Worked cases: 121-199 (79 wide) drops to 76 as 121-196; 121-247 is cut to 124 wide as
      // 121-244; 121 past a hi of 99 becomes the last four columns 96-99; 10-12 grows downward to
      // 9-12; and with limit 124 a 125-wide piece 122-246 comes back.
      b.*a.lo = c.lo;
      b.*a.hi = c.hi;
      b.*a.otherLo = a.other[0];
      b.*a.otherHi = a.other[1];
      alignPiece4(b, c.limit, vertical ? PieceAxis::Vertical : PieceAxis::Horizontal, c.extent);
      EXPECT_EQ(b.*a.lo, c.wantLo) << c.what << " " << vertical;
      EXPECT_EQ(b.*a.hi, c.wantHi) << c.what << " " << vertical;
      EXPECT_EQ(b.*a.otherLo, a.other[0]) << c.what << " " << vertical;
      EXPECT_EQ(b.*a.otherHi, a.other[1]) << c.what << " " << vertical;
    }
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
    // With limit 123, slot 0 starts at the origin, slot 1 at column 121, slot 2 at row 121 and
    // slot 3 at both; a 125-wide view stays whole in slot 0, but a 126-wide one is cut to 0-123.
    const PixelBox b = pieceBox(c.slot, c.w, c.h, 123);
    EXPECT_EQ(b.left, c.left) << c.what;
    EXPECT_EQ(b.top, c.top) << c.what;
    EXPECT_EQ(b.right, c.right) << c.what;
    EXPECT_EQ(b.bottom, c.bottom) << c.what;
  }
}

TEST(PlanePacking, PieceLimitFollowsTheTrimSize) {
  EXPECT_EQ(pieceLimit(248, 124), 123);
  EXPECT_EQ(pieceLimit(124, 124), 124);
}

// Four views of 20 frames make 80 pieces; two 100-wide columns and three 80-high rows fit on a 256
// plane, so 6 per plane gives 13 full planes and a 14th holding 2.
TEST_F(PlanePackingTest, SixPiecesOf100x80PerPlaneTwentyFramesFillPlanes000To013) {
  showZoom_ = {0, 0, 1, 0, 0};
  set_.frameCount = 20;
  setZoom(2, 100, 80);
  ASSERT_TRUE(initRecords(0));
  ASSERT_EQ(packKind(0, kDay), PlaneResult::Done);

  EXPECT_EQ(packer().planeCount(), 14);
  EXPECT_EQ(slots_[0].planeCount, 14);
  const QVector<QImage>& planes = slots_[0].planes[kDay];
  ASSERT_EQ(planes.size(), 14);
  for (const QImage& p : planes) EXPECT_EQ(p.size(), QSize(256, 256));
  EXPECT_EQ(context_->yields, 13);  // one per full plane

  // Every piece where the rows put it: 2 per row, 3 rows per plane.
  for (int32_t i = 0; i < 80; ++i) {
    // Pieces run view by view, frames in order within a view; for example piece 45 is view 2,
    // frame 5, on plane 7 in slot 3.
    const int32_t view = i / 20, frame = i % 20, plane = i / 6, slot = i % 6;
    const int x = (slot % 2) * 100, y = (slot / 2) * 80;
    SCOPED_TRACE(i);
    EXPECT_EQ(pixel(planes[plane], x, y), frameColour(2, view, frame, kDay));
    EXPECT_EQ(pixel(planes[plane], x + 99, y + 79), frameColour(2, view, frame, kDay));
  }
  // Outside the pieces the planes stay black.
  EXPECT_EQ(pixel(planes[0], 200, 0), qRgb(0, 0, 0));
  EXPECT_EQ(pixel(planes[0], 0, 240), qRgb(0, 0, 0));
  EXPECT_EQ(pixel(planes[13], 0, 80), qRgb(0, 0, 0));

  const auto& views = slots_[0].anim[0].avp[2].views;
  // Each record holds the place of the view's first piece: view 1 starts at piece 20, which is
  // plane 3, slot 2, so y is 80; the last two values match the centre (50, 40).
  const AvpView want[4] = {{0, 8, 0, 0, 100, 80, 50, 40},
                           {3, 8, 0, 80, 100, 80, 50, 40},
                           {6, 8, 0, 160, 100, 80, 50, 40},
                           {10, 8, 0, 0, 100, 80, 50, 40}};
  for (int v = 0; v < 4; ++v) EXPECT_EQ(views[v], want[v]) << v;
  // The night record is written by the night kind only.
  EXPECT_EQ(slots_[0].anim[1].avp[2].views[1].width, 0);
}

TEST_F(PlanePackingTest, LowerPiecesSitOnTheRowsBottomLine) {
  showZoom_ = {0, 0, 1, 0, 0};
  set_.frameCount = 2;
  setView(2, 0, 100, 80, 50, 40);
  setView(2, 1, 40, 40, 20, 20);
  setView(2, 2, 120, 100, 60, 50);
  setView(2, 3, 40, 40, 20, 20);
  ASSERT_TRUE(initRecords(0));
  ASSERT_EQ(packKind(0, kDay), PlaneResult::Done);

  // View 0: (0,0), (100,0). View 1 continues the row on its bottom line:
  // (200,40); a new row at 80: (0,80). View 2: (40,80), then its second piece
  // would reach 280: plane 1 at (0,0). View 3 on that row's bottom line:
  // (120,60), (160,60).
  struct At {
    int32_t view, frame, plane, x, y, w, h;
  } at[] = {{0, 0, 0, 0, 0, 100, 80},   {0, 1, 0, 100, 0, 100, 80},  {1, 0, 0, 200, 40, 40, 40},
            {1, 1, 0, 0, 80, 40, 40},   {2, 0, 0, 40, 80, 120, 100}, {2, 1, 1, 0, 0, 120, 100},
            {3, 0, 1, 120, 60, 40, 40}, {3, 1, 1, 160, 60, 40, 40}};
  const QVector<QImage>& planes = slots_[0].planes[kDay];
  ASSERT_EQ(planes.size(), 2);
  for (const At& a : at) {
    SCOPED_TRACE(a.view * 10 + a.frame);
    const QRgb c = frameColour(2, a.view, a.frame, kDay);
    EXPECT_EQ(pixel(planes[a.plane], a.x, a.y), c);
    EXPECT_EQ(pixel(planes[a.plane], a.x + a.w - 1, a.y + a.h - 1), c);
    // The pixel just left of or above the piece must differ, which shows the piece starts exactly
    // there.
    if (a.x > 0) {
      EXPECT_NE(pixel(planes[a.plane], a.x - 1, a.y + a.h - 1), c);
    }
    if (a.y > 0) {
      EXPECT_NE(pixel(planes[a.plane], a.x, a.y - 1), c);
    }
  }
  // Above a shorter piece placed on the row's bottom line, the plane stays black.
  EXPECT_EQ(pixel(planes[0], 200, 39), qRgb(0, 0, 0));
  EXPECT_EQ(pixel(planes[1], 120, 59), qRgb(0, 0, 0));
  const auto& views = slots_[0].anim[0].avp[2].views;
  EXPECT_EQ(views[1], (AvpView{0, 8, 200, 40, 40, 40, 20, 20}));
  EXPECT_EQ(views[2], (AvpView{0, 8, 40, 80, 120, 100, 60, 50}));
  EXPECT_EQ(views[3], (AvpView{1, 8, 120, 60, 40, 40, 20, 20}));
}

TEST_F(PlanePackingTest, PlanesFillThroughTheShownZoomLevelsInOrder) {
  showZoom_ = {0, 1, 0, 1, 0};  // zoom levels 2 and 4
  set_.frameCount = 4;
  setZoom(0, 300, 300);  // not shown: never packed
  setZoom(1, 100, 80);
  setZoom(3, 100, 80);
  ASSERT_TRUE(initRecords(0));
  ASSERT_EQ(packKind(0, kDay), PlaneResult::Done);

  // 32 pieces, 6 a plane: zoom index 1 takes pieces 0-15, zoom index 3 goes on
  // from piece 16 (plane 2, third row) in the same plane.
  ASSERT_EQ(packer().planeCount(), 6);
  const QVector<QImage>& planes = slots_[0].planes[kDay];
  for (int32_t i = 0; i < 32; ++i) {
    const int32_t zoom = i < 16 ? 1 : 3, view = (i % 16) / 4, frame = i % 4;
    const int32_t slot = i % 6;
    SCOPED_TRACE(i);
    // Sampled at each piece's middle: column 50 or 150, row 40, 120 or 200.
    EXPECT_EQ(pixel(planes[i / 6], (slot % 2) * 100 + 50, (slot / 2) * 80 + 40), frameColour(zoom, view, frame, kDay));
  }
  const auto& avp = slots_[0].anim[0].avp;
  EXPECT_EQ(avp[1].views[0], (AvpView{0, 8, 0, 0, 100, 80, 50, 40}));
  // View 3 of zoom index 1 starts at piece 12, the first slot of plane 2; zoom index 3 starts at
  // piece 16, slot 4 of that plane, hence y 160.
  EXPECT_EQ(avp[1].views[3], (AvpView{2, 8, 0, 0, 100, 80, 50, 40}));
  EXPECT_EQ(avp[3].views[0], (AvpView{2, 8, 0, 160, 100, 80, 50, 40}));
  EXPECT_EQ(avp[3].views[2], (AvpView{4, 8, 0, 0, 100, 80, 50, 40}));
  for (int z : {0, 2, 4}) EXPECT_EQ(avp[z].views[0].width, 0) << z;
}

struct KindsCase {
  const char* name;
  bool day, night;
  // Indexed by kind value; the alpha kind is painted in every case.
  std::array<bool, 3> painted;  // day colour, day alpha, night colour
};

class KindsTest : public PlanePackingTest, public testing::WithParamInterface<KindsCase> {};

TEST_P(KindsTest, KindsShareOneLayoutAndOnlyWantedKindsArePainted) {
  const KindsCase& c = GetParam();
  showZoom_ = {0, 0, 1, 0, 0};
  // The counts here and above show that a view gives frameCount pieces: 7 frames in 4 views make
  // 28, which is 5 planes at 6 a plane.
  set_.frameCount = 7;
  setZoom(2, 100, 80);
  ASSERT_TRUE(initRecords(0));
  for (int32_t kind : {kDay, kAlpha, kNight}) {
    ASSERT_EQ(packKind(0, kind, c.day, c.night), PlaneResult::Done);
    SCOPED_TRACE(kind);
    const QVector<QImage>& planes = slots_[0].planes[kind];
    ASSERT_EQ(planes.size(), 5);  // 28 pieces
    EXPECT_EQ(slots_[0].planeCount, 5);
    // Piece 9 (view 1, frame 2) lies on plane 1 at (100, 80).
    EXPECT_EQ(pixel(planes[1], 150, 100), c.painted[kind] ? frameColour(2, 1, 2, kind) : qRgb(0, 0, 0));
  }
  // Day and night records describe the same places.
  for (int v = 0; v < 4; ++v) {
    EXPECT_EQ(slots_[0].anim[0].avp[2].views[v], slots_[0].anim[1].avp[2].views[v]);
    // Every record written here carries the tag value 8.
    EXPECT_EQ(slots_[0].anim[0].avp[2].views[v].Tag, 8);
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, KindsTest,
                         testing::Values(KindsCase{"day only", true, false, {true, true, false}},
                                         KindsCase{"night only", false, true, {false, true, true}},
                                         KindsCase{"day and night", true, true, {true, true, true}}),
                         test::RowName());

struct PlaneLimitCase {
  const char* name;
  int32_t frames;
  PlaneResult result;
  QStringList messages;
};

class PlaneLimitTest : public PlanePackingTest, public testing::WithParamInterface<PlaneLimitCase> {};

TEST_P(PlaneLimitTest, AtMost256PlanesAndA257thStopsTheBuild) {
  const PlaneLimitCase& c = GetParam();
  showZoom_ = {0, 0, 1, 0, 0};
  QStringList shown;
  // Collects each message's text and checks it uses the TooMuchPlanes title, then answers Ok.
  context_->answer = [&](Message message, const QString& param) {
    const MsgRec rec = buildMessage(messageKey(message), param);
    shown << rec.text;
    EXPECT_EQ(rec.title, buildMessage("TooMuchPlanes", "256").title);
    return Answer::Ok;
  };
  set_.frameCount = c.frames;
  setZoom(2, 100, 80);
  ASSERT_TRUE(initRecords(0));
  ASSERT_EQ(startPlanes(0, kDay, false, true), PlaneResult::Done);
  EXPECT_EQ(makePlanes(0, kDay, 2, false, true), c.result) << c.frames;
  EXPECT_EQ(packer().planeCount(), 255) << c.frames;  // plane 255 is the one in progress
  EXPECT_EQ(shown, c.messages) << c.frames;
  // The stop flag is set only when the 257th plane stops the build.
  EXPECT_EQ(context_->stop, c.result == PlaneResult::Stopped);
  EXPECT_EQ(finishPlanes(0, kDay, false, true), PlaneResult::Done);
  EXPECT_EQ(slots_[0].planeCount, 256);
  EXPECT_EQ(slots_[0].planes[kDay].size(), 256);
  // Every plane number written to the records is a real one.
  for (const AvpView& v : slots_[0].anim[0].avp[2].views) EXPECT_LT(v.Plane, 256);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, PlaneLimitTest,
    testing::Values(PlaneLimitCase{"exactly 256 planes", 384, PlaneResult::Done, {}},  // 1,536 pieces
                    PlaneLimitCase{
                        "a 257th plane", 385, PlaneResult::Stopped, {buildMessage("TooMuchPlanes", "256").text}}),
    test::RowName());

TEST_F(PlanePackingTest, AbortAtAFullPlaneStopsWithoutSavingIt) {
  showZoom_ = {0, 0, 1, 0, 0};
  set_.frameCount = 20;
  setZoom(2, 100, 80);
  ASSERT_TRUE(initRecords(0));
  // Requests a stop at the second yield, which comes when plane 1 is full.
  context_->onYield = [this](int n) { context_->stop = context_->stop || n == 2; };
  ASSERT_EQ(startPlanes(0, kDay, true, false), PlaneResult::Done);
  EXPECT_EQ(makePlanes(0, kDay, 2, true, false), PlaneResult::Stopped);
  EXPECT_EQ(context_->yields, 2);
  // Only plane 0, finished before the stop, is saved; the plane full at the stop is not.
  EXPECT_EQ(packer().planeCount(), 1);
  EXPECT_EQ(slots_[0].planes[kDay].size(), 1);
  EXPECT_GE(context_->pictures.size(), 2);  // the canvas is shown before each yield
}

TEST_F(PlanePackingTest, SourceOutsideThePictureIsPackedBlack) {
  showZoom_ = {0, 0, 1, 0, 0};
  set_.frameCount = 1;
  // View 0: the box is 104 wide but its pictures only 100: columns 100-103
  // lie outside. View 1 is 2 pixels wide: slot B's piece is columns -2 to 1.
  setView(2, 0, 104, 80, 50, 40, 100, 80);
  setView(2, 1, 2, 80, 1, 40);
  setView(2, 2, 8, 8, 4, 4);
  setView(2, 3, 8, 8, 4, 4);
  ASSERT_TRUE(initRecords(0));
  ASSERT_TRUE(initRecords(1));
  for (int32_t kind : {kDay, kAlpha}) {
    SCOPED_TRACE(kind);
    ASSERT_EQ(packKind(0, kind), PlaneResult::Done);
    const QImage& a = slots_[0].planes[kind][0];
    EXPECT_EQ(pixel(a, 99, 79), frameColour(2, 0, 0, kind));
    for (int x = 100; x < 104; ++x) EXPECT_EQ(pixel(a, x, 40), qRgb(0, 0, 0)) << x;

    ASSERT_EQ(packKind(1, kind), PlaneResult::Done);
    const QImage& b = slots_[1].planes[kind][0];
    // Slot B: view 0's piece is columns 100-103 (all outside), view 1's the
    // columns -2 to 1 at x 4-7 of the plane.
    EXPECT_EQ(slots_[1].anim[0].avp[2].views[1].x, 4);
    // Plane columns 0-3 hold view 0's piece (columns 100-103, all outside its picture); columns
    // 4-5 are view 1's columns -2 and -1, also outside.
    for (int x = 0; x < 6; ++x) EXPECT_EQ(pixel(b, x, 40), qRgb(0, 0, 0)) << x;
    for (int x = 6; x < 8; ++x) EXPECT_EQ(pixel(b, x, 40), frameColour(2, 1, 0, kind)) << x;
  }
  EXPECT_EQ(slots_[1].anim[0].avp[2].views[1].width, 4);
  EXPECT_EQ(slots_[1].anim[0].avp[2].views[1].OffsetX, 3);  // 1 - (-2)
}

TEST_F(PlanePackingTest, CentreLeftOfThePieceGivesANegativeOffset) {
  showZoom_ = {0, 0, 1, 0, 0};
  // A larger trim size lowers the piece limit, here to 123.
  maxTrimSize_ = 248;  // L = 123
  set_.frameCount = 1;
  setZoom(2, 100, 80);
  setView(2, 0, 100, 80, 93, 40);  // slot B: columns 96-99, centre 3 left of it
  setView(2, 1, 200, 80, 150, 40);
  ASSERT_TRUE(initRecords(1));
  ASSERT_EQ(packKind(1, kDay), PlaneResult::Done);
  const AvpView& v0 = slots_[1].anim[0].avp[2].views[0];
  EXPECT_EQ(v0.width, 4);
  EXPECT_EQ(v0.OffsetX, -3);
  // Byte 6 of the encoded record holds OffsetX as a signed byte, so -3 appears as 0xFD.
  EXPECT_EQ(static_cast<uint8_t>(encodeAvpView(v0)[6]), 0xFD);
  const AvpView& v1 = slots_[1].anim[0].avp[2].views[1];
  EXPECT_EQ(v1.width, 76);  // columns 121-196
  // 150 - 121 = 29: the centre measured from the piece's first column.
  EXPECT_EQ(v1.OffsetX, 29);
}

struct RefusalCase {
  const char* name;
  int32_t slot, kind, zoom;
  int32_t w, h, cx, cy;  // view 3 of zoom index 2
};

class RefusalTest : public PlanePackingTest, public testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTest, RefusesWhatTheRecordsCannotHoldBeforePlacingAnything) {
  const RefusalCase& c = GetParam();
  set_.frameCount = 3;
  setZoom(2, 100, 80);
  // For slot 0 the piece starts at column and row 0, so the offset equals the centre, and 200,
  // -129 and 128 all fall outside a signed byte.
  setView(2, 3, c.w, c.h, c.cx, c.cy);
  ASSERT_TRUE(initRecords(0));
  ASSERT_EQ(startPlanes(0, kDay, true, true), PlaneResult::Done);
  QString error;
  EXPECT_EQ(makePlanes(c.slot, c.kind, c.zoom, true, true, &error), PlaneResult::Failed);
  EXPECT_FALSE(error.isEmpty());
  // No piece was placed, and no view record of the slot was written.
  EXPECT_FALSE(packer().cursor().used);
  EXPECT_EQ(slots_[0].anim[0].avp[2].views[0].width, 0);
}

INSTANTIATE_TEST_SUITE_P(Records, RefusalTest,
                         testing::Values(RefusalCase{"centre offset 200", 0, kDay, 2, 100, 80, 200, 40},
                                         RefusalCase{"centre offset minus 129", 0, kDay, 2, 100, 80, -129, 40},
                                         RefusalCase{"centre offset y 128", 0, kNight, 2, 100, 80, 50, 128},
                                         RefusalCase{"empty box", 0, kAlpha, 2, 0, 0, 0, 0},
                                         RefusalCase{"slot 4", 4, kDay, 2, 100, 80, 50, 40},
                                         RefusalCase{"slot minus 1", -1, kDay, 2, 100, 80, 50, 40},
                                         RefusalCase{"kind 3", 0, 3, 2, 100, 80, 50, 40},
                                         RefusalCase{"zoom 5", 0, kDay, 5, 100, 80, 50, 40},
                                         RefusalCase{"zoom minus 3", 0, kDay, -3, 100, 80, 50, 40},
                                         RefusalCase{"zoom minus 1", 0, kDay, -1, 100, 80, 50, 40}),
                         test::RowName());

TEST_F(PlanePackingTest, RefusesAZoomLevelThatWasNeverLoaded) {
  set_.frameCount = 3;
  // Only zoom indexes 0 and 1 exist, so index 2 is refused even though it is in range.
  set_.zooms.resize(2);
  QString error;
  EXPECT_EQ(makePlanes(0, kDay, 2, true, true, &error), PlaneResult::Failed);
  EXPECT_FALSE(error.isEmpty());
}

TEST_F(PlanePackingTest, FlushRightAfterStartSavesNothing) {
  slots_[2].planeCount = 9;  // from an earlier build
  slots_[2].planes[kNight] = {QImage(256, 256, QImage::Format_RGB888)};
  // Start and finish alone clear what an earlier build left in the slot: plane count and the
  // kind's planes.
  ASSERT_EQ(startPlanes(2, kNight, true, true), PlaneResult::Done);
  ASSERT_EQ(finishPlanes(2, kNight, true, true), PlaneResult::Done);
  EXPECT_EQ(packer().planeCount(), 0);
  EXPECT_EQ(slots_[2].planeCount, 0);
  EXPECT_TRUE(slots_[2].planes[kNight].isEmpty());
}

TEST_F(PlanePackingTest, PreviewShowsThePlaneBeingPacked) {
  showZoom_ = {0, 0, 1, 0, 0};
  set_.frameCount = 2;
  setZoom(2, 100, 80);
  ASSERT_TRUE(initRecords(0));
  ASSERT_EQ(startPlanes(0, kDay, true, false), PlaneResult::Done);
  EXPECT_EQ(canvas_.width(), 256);
  EXPECT_EQ(canvas_.height(), 256);
  ASSERT_EQ(makePlanes(0, kDay, 2, true, false), PlaneResult::Done);
  // Pieces 0-5 on plane 0, 6-7 on plane 1 which the preview now shows.
  EXPECT_EQ(canvas_.Image().pixel(50, 40) | 0xFF000000u, frameColour(2, 3, 0, kDay));
  EXPECT_EQ(canvas_.Image().pixel(150, 40) | 0xFF000000u, frameColour(2, 3, 1, kDay));
  EXPECT_EQ(canvas_.Image().pixel(50, 120) | 0xFF000000u, qRgb(0, 0, 0));
  ASSERT_EQ(finishPlanes(0, kDay, true, false), PlaneResult::Done);
  EXPECT_EQ(slots_[0].planeCount, 2);

  // A second full stage repacks the slot from the start and gives the same plane 1.
  ASSERT_EQ(packKind(0, kDay, true, false), PlaneResult::Done);
  EXPECT_EQ(pixel(slots_[0].planes[kDay][1], 150, 40), frameColour(2, 3, 1, kDay));
}

TEST_F(PlanePackingTest, TexturePlanesPairColourWithTheDayAlpha) {
  showZoom_ = {0, 0, 1, 0, 0};
  set_.frameCount = 1;
  setZoom(2, 100, 80);
  // An alpha picture that is not grey: the texture stage takes its blue byte.
  for (FrameEntry& f : set_.zooms[2].views[0].frames) f.alphaPicture = test::solidPicture(100, 80, qRgb(1, 2, 200));
  ASSERT_TRUE(initRecords(0));
  for (int32_t kind : {kDay, kAlpha, kNight}) ASSERT_EQ(packKind(0, kind), PlaneResult::Done);

  for (bool day : {true, false}) {
    QVector<FshPlane> planes;
    // Pairs each colour plane of the day or night kind with the day alpha plane; texel (0, 0)
    // takes its alpha from the alpha picture's blue byte.
    ASSERT_TRUE(slotPlanes(slots_[0], day, &planes));
    ASSERT_EQ(planes.size(), 1);
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(dxt3Texels(planes[0].colour, planes[0].alpha, &rgba));
    const QRgb c = frameColour(2, 0, 0, day ? kDay : kNight);
    const uint8_t* t = rgba.data();  // texel (0, 0): view 0, frame 0
    EXPECT_EQ(t[0], qRed(c));
    EXPECT_EQ(t[1], qGreen(c));
    EXPECT_EQ(t[2], qBlue(c));
    EXPECT_EQ(t[3], 200);
    const uint8_t* blank = rgba.data() + (255 * 256 + 255) * 4;
    EXPECT_EQ(blank[3], 0);  // a blank alpha plane reads fully transparent
  }
  // Gives the night kind one more plane than the alpha kind, after which slotPlanes for night
  // fails and fills in an error.
  slots_[0].planes[kNight].push_back(slots_[0].planes[kNight][0]);
  QVector<FshPlane> planes;
  QString error;
  EXPECT_FALSE(slotPlanes(slots_[0], false, &planes, &error));
  EXPECT_FALSE(error.isEmpty());
}

}  // namespace

}  // namespace roz
