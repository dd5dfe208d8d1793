// The day alpha planes made alongside the day colour planes: the alpha pass
// keeps exactly what painting would have made, shows the same pictures in
// the preview at its refreshes, and paints again when it departs from the
// colour pass. Every kept plane is announced.
#include <gtest/gtest.h>

#include <QImage>
#include <utility>
#include <vector>

#include "package/plane_packing.h"
#include "package/prop_slots.h"
#include "preview/canvas.h"
#include "support/recording_job_context.h"

namespace roz {

namespace {

// Builds a fixture where zoom indexes 2 and 3 each hold four views of differing sizes, filled with
// pseudo-random pictures from a seeded linear congruential sequence, so two planes share bytes
// only if the same pictures went into the same places. Each test first runs an alpha pass with no
// planes made ahead (painted) as the reference. It then compares a pass that follows a day colour
// pass against that reference, using plane bytes, QImage cache keys and the pictures the job
// context receives through onPicture. The packer is always driven as startPlanes, one packPlanes
// per zoom index, then finishPlanes.
QImage noise(int w, int h, uint32_t seed) {
  QImage image(w, h, QImage::Format_RGB32);
  uint32_t s = seed * 2654435761u + 3;
  for (int y = 0; y < h; ++y) {
    QRgb* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < w; ++x) {
      s = s * 1664525u + 1013904223u;
      row[x] = qRgb(int(s >> 24), int(s >> 16) & 0xFF, int(s >> 8) & 0xFF);
    }
  }
  return image;
}

// Compares only width * depth / 8 bytes of each scanline, so any padding at the end of a row never
// makes equal pictures differ.
bool sameBytes(const QImage& a, const QImage& b) {
  if (a.size() != b.size() || a.format() != b.format()) return false;
  for (int y = 0; y < a.height(); ++y) {
    if (memcmp(a.constScanLine(y), b.constScanLine(y), static_cast<size_t>(a.width() * a.depth() / 8)) != 0)
      return false;
  }
  return true;
}

class PlaneAheadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Five zoom entries so that indexes 2 and 3 exist; the frame loop below pushes frameCount + 1
    // entries, here 10 per view.
    set_.zooms.resize(5);
    set_.frameCount = 9;
    // Keeps every picture the packer hands to the context, so a pass's refreshes can be compared
    // one by one.
    context_.onPicture = [this](const QImage& picture) { shown_.push_back(picture); };
    // Views of different sizes at zoom indexes 2 and 3; alpha not grey.
    for (int32_t z : {2, 3}) {
      for (int32_t v = 0; v < 4; ++v) {
        // For example z 2, v 1 gives an 80 x 75 view, and z 3, v 3 gives 130 x 45, so no two views
        // share a size.
        const int w = 40 + 20 * v + 10 * z, h = 90 - 15 * v;
        View& view = set_.zooms[z].views[v];
        view.present = true;
        view.boundingBox = PixelBox{0, 0, w - 1, h - 1};
        view.centre = QPoint(w / 2, h / 2);
        for (int32_t f = 0; f <= set_.frameCount; ++f) {
          FrameEntry r;
          // Distinct per zoom, view and frame; the alpha and night seeds are offset so the three
          // kinds never share pictures.
          const uint32_t seed = static_cast<uint32_t>(z * 100 + v * 10 + f);
          r.dayPicture = noise(w, h, seed);
          r.alphaPicture = noise(w, h, seed + 5000);
          r.nightPicture = noise(w, h, seed + 9000);
          view.frames.push_back(r);
        }
      }
    }
    initSlotRecords(slots_[0], {0, 0, 1, 1, 1}, set_.frameCount);
  }
  void pack(int32_t kind, std::initializer_list<int32_t> zooms, bool day = true, bool night = true) {
    // ASSERT_* inside a void helper only returns from the helper, so a failure here does not end
    // the calling test by itself.
    ASSERT_EQ(packer_.startPlanes(0, kind, day, night), PlaneResult::Done);
    for (int32_t z : zooms) ASSERT_EQ(packer_.packPlanes(0, kind, z, day, night), PlaneResult::Done);
    ASSERT_EQ(packer_.finishPlanes(0, kind, day, night), PlaneResult::Done);
  }
  // The alpha planes and the pictures shown at refreshes by an alpha pass
  // that paints (no colour pass before it).
  std::pair<QVector<QImage>, std::vector<QImage>> painted(std::initializer_list<int32_t> zooms, bool day, bool night) {
    // Drops any alpha planes made ahead by an earlier colour pass, so this alpha pass has nothing
    // to keep and must paint.
    packer_.releasePlanesAhead();
    shown_.clear();
    pack(kKindAlpha, zooms, day, night);
    // Copies the result out because the next pass of the same kind replaces the slot's alpha
    // planes.
    return {slots_[0].planes[kKindAlpha], shown_};
  }

  FrameSet set_;
  PropSlots slots_ = emptySlots();
  Canvas canvas_{256, 256};
  test::RecordingJobContext context_;
  PlanePacker packer_{slots_, set_, 124, canvas_, context_};
  std::vector<QImage> shown_;
};

TEST_F(PlaneAheadTest, TheAlphaPassKeepsThePlanesMadeAheadAndShowsWhatPaintingWould) {
  struct Case {
    bool day, night;
  } cases[] = {{true, false}, {false, true}, {true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "day " << c.day << " night " << c.night);
    const auto [want, wantShown] = painted({2, 3}, c.day, c.night);
    ASSERT_GE(want.size(), 3);

    pack(kKindDay, {2, 3}, c.day, c.night);
    // Read after the day pass and before the alpha pass; one alpha plane is expected ahead for
    // each day plane made.
    const QVector<QImage> ahead = packer_.alphaPlanesAhead(0);
    ASSERT_EQ(ahead.size(), slots_[0].planes[kKindDay].size());
    shown_.clear();
    pack(kKindAlpha, {2, 3}, c.day, c.night);
    const QVector<QImage>& kept = slots_[0].planes[kKindAlpha];
    ASSERT_EQ(kept.size(), want.size());
    ASSERT_EQ(shown_.size(), wantShown.size());
    for (qsizetype i = 0; i < kept.size(); ++i) {
      EXPECT_TRUE(sameBytes(kept[i], want[i])) << "plane " << i;
      // Equal cache keys mean the kept image is the made-ahead one itself and not a fresh painting
      // with the same bytes.
      EXPECT_EQ(kept[i].cacheKey(), ahead[i].cacheKey()) << "plane " << i << " was painted again";
      EXPECT_TRUE(sameBytes(shown_[size_t(i)], wantShown[size_t(i)])) << "refresh " << i;
    }
    // The alpha pass takes the planes made ahead, so none are left for a later pass.
    EXPECT_TRUE(packer_.alphaPlanesAhead(0).isEmpty());
  }
}

TEST_F(PlaneAheadTest, AnAlphaPassThatDepartsFromTheColourPassPaints) {
  struct Case {
    const char* what;
    std::initializer_list<int32_t> colour, alpha;
    bool alphaDay;
  } cases[] = {
      {"fewer zoom levels", {2, 3}, {2}, true},
      {"another zoom level", {2}, {3}, true},
      {"other wanted kinds", {2, 3}, {2, 3}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The reference uses the alpha pass's own zoom levels and flags, which each case makes differ
    // from the colour pass.
    const auto [want, wantShown] = painted(c.alpha, c.alphaDay, true);
    pack(kKindDay, c.colour, true, true);
    shown_.clear();
    pack(kKindAlpha, c.alpha, c.alphaDay, true);
    const QVector<QImage>& kept = slots_[0].planes[kKindAlpha];
    ASSERT_EQ(kept.size(), want.size());
    for (qsizetype i = 0; i < kept.size(); ++i) EXPECT_TRUE(sameBytes(kept[i], want[i])) << "plane " << i;
    ASSERT_EQ(shown_.size(), wantShown.size());
    for (size_t i = 0; i < shown_.size(); ++i) EXPECT_TRUE(sameBytes(shown_[i], wantShown[i])) << "refresh " << i;
  }
}

TEST_F(PlaneAheadTest, EveryKeptPlaneIsAnnouncedWithItsSlotAndKind) {
  std::vector<std::pair<int32_t, int32_t>> kept;
  std::vector<qsizetype> aheadAtDay;
  // For each day plane announced, notes how many alpha planes made ahead exist at that moment.
  packer_.setPlaneKeptHandler([&](int32_t slot, int32_t kind) {
    kept.emplace_back(slot, kind);
    if (kind == kKindDay) aheadAtDay.push_back(packer_.alphaPlanesAhead(0).size());
  });
  for (int32_t kind : {kKindDay, kKindAlpha, kKindNight}) pack(kind, {2, 3});
  const qsizetype n = slots_[0].planeCount;
  ASSERT_GE(n, 3);
  ASSERT_EQ(kept.size(), size_t(3 * n));
  for (size_t i = 0; i < kept.size(); ++i) {
    // The expected kind is i / n, so all day planes come first, then alpha, then night, and those
    // kinds have the values 0, 1 and 2.
    EXPECT_EQ(kept[i], std::make_pair(0, int32_t(i / size_t(n)))) << i;
  }
  // A day plane is announced when its alpha plane made ahead is there too.
  for (size_t i = 0; i < aheadAtDay.size(); ++i) EXPECT_EQ(aheadAtDay[i], qsizetype(i + 1));
}

}  // namespace

}  // namespace roz
