/*
 * Works out the shared canvas for two views' pictures so that their centres meet. It also moves
 * content boxes with their pictures and joins boxes, and it tests whether a view's frame boxes
 * reproduce its whole picture on load. placeForMerge takes two ViewGeometry values, as
 * viewGeometryOf reads them from loaded sets, and returns both placements cut to at most
 * kMaxMergedSide. placeContentBox then shifts boxes by those same placements.
 */
#include "framesets/combine/merge_placement.h"

#include <algorithm>

#include "framesets/model/box_geometry.h"

namespace roz {

namespace {

// This is the last pixel index that fits on the largest canvas.
constexpr int32_t kLastPixel = kMaxMergedSide - 1;

// The next multiple of 4 at or above a size.
int32_t roundUpTo4(int32_t size) { return (size + 3) / 4 * 4; }

// Cuts a placement at the last canvas pixel; one that starts beyond it covers
// nothing.
PixelBox cutAtCanvasEdge(PixelBox place) {
  // A placement that starts past the last pixel, or an inverted one, becomes PixelBox::none().
  if (place.left > kLastPixel || place.top > kLastPixel || place.right < place.left || place.bottom < place.top)
    return PixelBox::none();
  place.right = std::min(place.right, kLastPixel);
  place.bottom = std::min(place.bottom, kLastPixel);
  return place;
}

}  // namespace

// Size comes from the record of the view's frame 0, and the centre from the view itself.
ViewGeometry viewGeometryOf(const FrameSet& set, int32_t zoom, int32_t view) {
  const View& v = set.zooms.at(zoom).views.at(view);
  const PictureRecord& first = set.pics.at(v.frames.at(0).pictureIndex);
  return {first.pictureSize.width, first.pictureSize.height, v.centre.x(), v.centre.y()};
}

MergePlacement placeForMerge(const ViewGeometry& main, const ViewGeometry& other) {
  // Both pictures from the canvas origin, the other one moved so that its
  // centre falls on the main centre.
  PixelBox m{0, 0, main.width - 1, main.height - 1};
  const int32_t dx = main.centreX - other.centreX;
  const int32_t dy = main.centreY - other.centreY;
  PixelBox o{dx, dy, other.width - 1 + dx, other.height - 1 + dy};
  // Neither may start left of or above the canvas: both move together.
  auto moveToZero = [](int32_t& otherLo, int32_t& otherHi, int32_t& mainLo, int32_t& mainHi) {
    // Only a negative start triggers the shift, and it moves main and other by the same amount so
    // their centres stay aligned.
    if (otherLo >= 0) return;
    const int32_t s = -otherLo;
    mainLo += s;
    mainHi += s;
    otherLo = 0;
    otherHi += s;
  };
  moveToZero(o.left, o.right, m.left, m.right);
  moveToZero(o.top, o.bottom, m.top, m.bottom);

  MergePlacement p;
  p.neededWidth = std::max(m.right, o.right) + 1;
  p.neededHeight = std::max(m.bottom, o.bottom) + 1;
  p.main = cutAtCanvasEdge(m);
  p.other = cutAtCanvasEdge(o);
  const int32_t right = std::max(p.main.right, p.other.right);
  const int32_t bottom = std::max(p.main.bottom, p.other.bottom);
  // The canvas is sized from the cut boxes, so it never exceeds 248. Because 248 is itself a
  // multiple of 4, the min keeps the multiple-of-4 rule.
  p.width = std::min(roundUpTo4(right + 1), kMaxMergedSide);
  p.height = std::min(roundUpTo4(bottom + 1), kMaxMergedSide);
  return p;
}

PixelBox placeContentBox(const PixelBox& content, const PixelBox& placement, int32_t width, int32_t height) {
  if (content.isEmpty() || placement.isEmpty() || placement.width() <= 0 || placement.height() <= 0)
    return PixelBox::none();
  PixelBox b;
  // The sums are done in 64 bits before being clamped to the canvas.
  b.left = std::max<int64_t>(int64_t{content.left} + placement.left, 0);
  b.top = std::max<int64_t>(int64_t{content.top} + placement.top, 0);
  b.right = std::min<int64_t>(int64_t{content.right} + placement.left, width - 1);
  b.bottom = std::min<int64_t>(int64_t{content.bottom} + placement.top, height - 1);
  // A box that clamps to inverted lay wholly outside the canvas.
  if (b.right < b.left || b.bottom < b.top) return PixelBox::none();
  return b;
}

PixelBox unionOfBoxes(const PixelBox& a, const PixelBox& b) {
  // An empty side adds nothing; two empty boxes give none().
  if (a.isEmpty()) return b.isEmpty() ? PixelBox::none() : b;
  if (b.isEmpty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

bool viewLoadsAsPictured(const QVector<PixelBox>& frameBoxes, int32_t width, int32_t height, int32_t trimSize) {
  if (frameBoxes.isEmpty()) return false;
  // The union and the centre as a load takes them from the records.
  PixelBox u;
  bool first = true;
  PixelBox frame;
  for (const PixelBox& b : frameBoxes) {
    // Each box is passed alone through frameBoxByOrder, and the union is built from the resulting
    // frame boxes.
    frameBoxByOrder(QString(), frame, {b}, 1);
    u.left = first ? frame.left : std::min(u.left, frame.left);
    u.top = first ? frame.top : std::min(u.top, frame.top);
    u.right = first ? frame.right : std::max(u.right, frame.right);
    u.bottom = first ? frame.bottom : std::max(u.bottom, frame.bottom);
    first = false;
  }
  // After the loop, frame holds the last entry's box, which is the entry that gives the centre.
  const QPoint centre(midpointHalfToEven(frame.left, frame.right), midpointHalfToEven(frame.top, frame.bottom));
  fitTrimBox(u, centre, trimSize);
  return u.left == 0 && u.top == 0 && u.right == width - 1 && u.bottom == height - 1;
}

}  // namespace roz
