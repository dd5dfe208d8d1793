/*
 * Tests how many texture planes the frames of the shown views need and how many frames fit.
 * simulatedPlaneCount is checked against a slow walk that places each piece in turn.
 * maxFittingFrames is checked as a search for the largest count within kCapacityPlaneLimit.
 * calculateFrameCapacity is checked for tile, prop and too-many results, and viewSizes for the
 * sizes it reads from bounding boxes.
 */
#include "package/frame_capacity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace roz {

namespace {

// Every view of every zoom level gets the same size, so a case differs only by size and zoom
// choice.
ViewSizes uniformSizes(int32_t w, int32_t h) {
  ViewSizes s{};
  for (auto& zoom : s) {
    for (auto& view : zoom) view = {w, h};
  }
  return s;
}

// Index 4 is the last zoom level, so kZoom5 shows only that level and kZoom345 the last three.
constexpr std::array<bool, 5> kZoom5{false, false, false, false, true};
constexpr std::array<bool, 5> kZoom345{false, false, true, true, true};
constexpr std::array<bool, 5> kNoZoom{};

// The packing walked piece by piece, exactly as the counter panel describes
// it: the reference for the counted version.
int64_t slowPlaneCount(const ViewSizes& sizes, const std::array<bool, 5>& show, int64_t frames) {
  // The counter starts at 1, so it ends as planes used plus one. Example: 255 frames of four 124 x
  // 124 views give 1020 pieces, which fill exactly 255 planes and give 256.
  int64_t p = 1;
  int32_t x = 0, y = 0;
  for (int z = 0; z < 5; ++z) {
    if (!show[z]) continue;
    for (int v = 0; v < 4; ++v) {
      // Pieces are clamped to 4..124, so a 0 or 300 size packs like 4 or 124.
      const int32_t w = std::max(std::min(sizes[z][v].width, 124), 4);
      const int32_t h = std::max(std::min(sizes[z][v].height, 124), 4);
      for (int64_t f = 0; f < frames; ++f) {
        // The piece takes its place, then the walk checks whether the next piece of this width
        // still fits. For 124: x becomes 124 (124+123=247 fits), then 248 (371 > 256), so the row
        // wraps after two pieces and a plane holds four.
        x += w;
        if (x + w - 1 > 256) {
          x = 0;
          y += h;
          if (y + h - 1 > 256) {
            ++p;
            y = 0;
          }
        }
      }
    }
  }
  // A partly filled plane counts as one more; an exactly full one has already been counted when y
  // wrapped.
  if (x > 0 || y > 0) ++p;
  return p;
}

// The plane counter (the planes used plus one) after given frame counts, and
// the largest count that fits, per view size and zoom choice.
TEST(FrameCapacity, PlaneCounterAndLargestCountPerCase) {
  // A case with kNotPinned checks only the counter values and skips the largest-count check.
  constexpr int32_t kNotPinned = -1;
  struct Case {
    const char* what;
    int32_t w, h;
    std::array<bool, 5> show;
    std::vector<std::pair<int64_t, int64_t>> counterAfter;  // frames, counter
    int32_t maxFrames;
  } cases[] = {
      // 255 frames of four views fill 255 planes; one frame more starts plane 256.
      {"full-size views take four pieces per plane", 124, 124, kZoom5, {{255, 256}, {256, 257}}, 255},
      {"larger views are cut to 124 first", 300, 500, kZoom5, {}, 255},
      // 1024 frames x 4 views = 4096 pieces: one full plane; 16 frames of the
      // 4 views fill 16 rows of one plane.
      {"small views pack 64 to a row", 4, 4, kZoom5, {{1024, 2}, {1025, 3}, {16, 2}}, kNotPinned},
      {"views below 4 pixels (or absent, 0) count as 4", 0, 1, kZoom5, {{1024, 2}}, kNotPinned},
      {"three zoom levels of full-size views: 1020 pieces over 12 views", 124, 124, kZoom345, {}, 85},
      {"no zoom level fits every count", 124, 124, kNoZoom, {{1000000, 1}}, 1000000},
  };
  // With no zoom level shown no piece is placed, so the counter stays 1 for any frame count.
  for (const Case& c : cases) {
    const ViewSizes sizes = uniformSizes(c.w, c.h);
    for (const auto& [frames, counter] : c.counterAfter) {
      EXPECT_EQ(simulatedPlaneCount(sizes, c.show, frames), counter) << c.what << ", " << frames << " frames";
    }
    if (c.maxFrames != kNotPinned) {
      EXPECT_EQ(maxFittingFrames(sizes, c.show), c.maxFrames) << c.what;
    }
  }
}

// The counted packing gives the same counter as the walk for mixed sizes,
// zoom choices and frame counts, including rows and planes carried from one
// view into the next.
TEST(FrameCapacity, CountedPackingMatchesTheWalk) {
  // A fixed seed gives the same 60 rounds on every run. Sizes from 0 to 139 reach both ends of the
  // clamp, and frame counts around 64 and 256 sit on row and plane edges.
  uint32_t seed = 12345;
  auto next = [&seed](int32_t mod) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int32_t>((seed >> 8) % static_cast<uint32_t>(mod));
  };
  for (int round = 0; round < 60; ++round) {
    ViewSizes s{};
    for (auto& zoom : s) {
      for (auto& view : zoom) view = {next(140), next(140)};
    }
    std::array<bool, 5> show{};
    // Each level is shown with chance one half, so some rounds show no level at all.
    for (auto& z : show) z = next(2) == 1;
    for (int64_t f : {int64_t(0), int64_t(1), int64_t(2), int64_t(7), int64_t(63), int64_t(64), int64_t(65),
                      int64_t(255), int64_t(256), int64_t(1000), int64_t(next(5000))}) {
      ASSERT_EQ(simulatedPlaneCount(s, show, f), slowPlaneCount(s, show, f)) << "round " << round << " frames " << f;
    }
  }
}

TEST(FrameCapacity, SearchFindsTheLargestFittingCount) {
  const ViewSizes sizes[] = {uniformSizes(124, 124), uniformSizes(60, 90), uniformSizes(4, 4), uniformSizes(33, 17)};
  for (const ViewSizes& s : sizes) {
    for (const auto& show : {kZoom5, kZoom345}) {
      const int32_t best = maxFittingFrames(s, show);
      ASSERT_GE(best, 1);
      EXPECT_LE(simulatedPlaneCount(s, show, best), kCapacityPlaneLimit);
      // Unless the search stopped at its own cap, one frame more than the best count must go past
      // the plane limit.
      if (best < kCapacitySearchMax) {
        EXPECT_GT(simulatedPlaneCount(s, show, best + 1), kCapacityPlaneLimit);
      }
    }
  }
}

// From the table: a width above 124 doubles the tiles, and so does a height above 124 (130 x 130
// gives 4). Props are the tiles once for day and once more for night, and night counts only with
// night pictures present. Example: 4 tiles, day and night, gives 8.
TEST(FrameCapacity, PropsAndMarkPerCase) {
  struct Case {
    const char* name;
    std::array<bool, 5> zoom;
    bool day, night, nightPresent;
    int32_t frames;
    ViewSize big;  // view 2 of zoom level 5
    int32_t tiles, props;
    bool tooMany;
  };
  const Case cases[] = {
      {"one slot, day", kZoom5, true, false, false, 10, {100, 100}, 1, 1, false},
      {"day and night unchecked", kZoom5, false, false, true, 10, {100, 100}, 1, 0, false},
      {"wide and tall, day and night", kZoom5, true, true, true, 10, {130, 130}, 4, 8, false},
      {"night without night pictures counts as day only", kZoom5, true, true, false, 10, {130, 130}, 4, 4, false},
      {"night only, night pictures", kZoom5, false, true, true, 10, {130, 100}, 2, 2, false},
      {"night only, no night pictures", kZoom5, false, true, false, 10, {130, 100}, 2, 0, false},
      {"tall only", kZoom5, true, false, false, 10, {100, 130}, 2, 2, false},
      {"large view at a zoom level not shown",
       {false, false, true, true, false},
       true,
       false,
       false,
       10,
       {130, 130},
       1,
       1,
       false},
      {"above the search limit", kNoZoom, true, false, false, 999991, {100, 100}, 1, 1, true},
      {"at the search limit", kNoZoom, true, false, false, 999990, {100, 100}, 1, 1, false},
      {"more frames than fit", kZoom5, true, false, false, 256, {124, 124}, 1, 1, true},
      {"as many frames as fit", kZoom5, true, false, false, 255, {124, 124}, 1, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FrameCapacityInput in;
    in.showZoom = c.zoom;
    in.day = c.day;
    in.night = c.night;
    in.nightPresent = c.nightPresent;
    in.frameCount = c.frames;
    // The other views stay at 124, so only the replaced view, and only when its level is shown,
    // can add tiles.
    in.sizes = uniformSizes(124, 124);
    in.sizes[4][2] = c.big;
    const FrameCapacity out = calculateFrameCapacity(in);
    EXPECT_EQ(out.tiles, c.tiles);
    EXPECT_EQ(out.props, c.props);
    EXPECT_EQ(out.tooMany, c.tooMany);
    EXPECT_EQ(out.propsText, QString::number(c.props));
    EXPECT_EQ(out.framesText, QString::number(c.frames));
    EXPECT_EQ(out.maxFramesText, QString::number(out.maxFrames));
  }
}

TEST(FrameCapacity, ViewSizesOfTheModel) {
  QVector<ZoomLevel> zooms(5);
  // The bounding box is inclusive, so 0..129 gives a width of 130 and 0..39 a height of 40; views
  // without a box stay 0.
  zooms[3].views[1].boundingBox = PixelBox{0, 0, 129, 39};
  const ViewSizes s = viewSizes(zooms);
  EXPECT_EQ(s[3][1].width, 130);
  EXPECT_EQ(s[3][1].height, 40);
  EXPECT_EQ(s[0][0].width, 0);
  // Nothing loaded: all zero, no access beyond the records.
  const ViewSizes none = viewSizes({});
  EXPECT_EQ(none[4][3].height, 0);
}

}  // namespace

}  // namespace roz
