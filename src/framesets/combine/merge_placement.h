#pragma once
// Where two animations' pictures of one view go when they are laid on one
// canvas: placed so that both view centres fall on the same canvas point,
// the canvas the smallest multiple of 4 pixels in each direction that holds
// both (at most 248), and the content boxes moved along with their pictures.
#include <QVector>
#include <cstdint>

#include "core/box.h"
#include "core/frame_set.h"

namespace roz {

// The largest merged picture, in either direction.
constexpr int32_t kMaxMergedSide = 248;

// One view's picture size and centre point (in the coordinates of its own
// pictures).
struct ViewGeometry {
  int32_t width = 0;
  int32_t height = 0;
  int32_t centreX = 0;
  int32_t centreY = 0;
  bool operator==(const ViewGeometry&) const = default;
};

// The geometry of view v of zoom index z of a loaded set: the picture size of
// its frame 0's record and the view's centre point.
ViewGeometry viewGeometryOf(const FrameSet& set, int32_t zoom, int32_t view);

struct MergePlacement {
  // The canvas rectangles each set's pictures cover, cut at the canvas edge.
  // A placement that lies wholly outside the canvas is empty
  // (PixelBox::none()) and covers nothing.
  PixelBox main;
  PixelBox other;
  // The canvas: width x height, each a multiple of 4, at most 248.
  int32_t width = 0;
  int32_t height = 0;
  // The extent both placements need before any cut at 248: more than 248 in
  // either direction means part of a picture does not fit.
  int32_t neededWidth = 0;
  int32_t neededHeight = 0;

  bool fitsWhole() const { return neededWidth <= kMaxMergedSide && neededHeight <= kMaxMergedSide; }
  PixelSize canvasSize() const { return {width, height}; }
};

// The placement of the other set's pictures behind (or beside) the main set's
// in one view: the other placement moved by the difference of the centres,
// both moved right and down together until neither starts left of or above
// the canvas.
MergePlacement placeForMerge(const ViewGeometry& main, const ViewGeometry& other);

// A content box (in its own picture's coordinates) moved with its picture by
// the placement and cut to the canvas of width x height. A box that was empty
// or lies wholly outside the canvas, or an empty placement, gives an empty
// box (PixelBox::none()), never an inverted one.
PixelBox placeContentBox(const PixelBox& content, const PixelBox& placement, int32_t width, int32_t height);

// The smallest box holding both (an empty one adds nothing).
PixelBox unionOfBoxes(const PixelBox& a, const PixelBox& b);

// Whether a view of width x height pictures whose frames have these content
// boxes (the extra entry, whose box gives the centre, last) loads with a view
// box equal to its pictures under the trimming size: the union of the boxes
// fitted around the centre as a load fits it. Only such a view may belong to
// a set flagged trimmed.
bool viewLoadsAsPictured(const QVector<PixelBox>& frameBoxes, int32_t width, int32_t height, int32_t trimSize);

}  // namespace roz
