#pragma once
// The counter panel of the Exemplar Options window: how many props the
// package will hold and how many frames per view the texture planes can take
// at most with the chosen zoom levels. An estimate: it simulates packing one
// picture kind of slot A into 256 x 256 planes.
#include <QString>
#include <QVector>
#include <array>
#include <cstdint>

#include "core/model_types.h"

namespace roz {

// Width and height of every view's bounding box, per zoom index 0-4 and view
// 0-3; 0 where the model has no such zoom level or view.
struct ViewSize {
  int32_t width = 0;
  int32_t height = 0;
};
using ViewSizes = std::array<std::array<ViewSize, 4>, 5>;

// The view sizes of a loaded frame set (FrameSet::zooms).
ViewSizes viewSizes(const QVector<ZoomLevel>& zooms);

// What the calculation reads of the window and the model.
struct FrameCapacityInput {
  std::array<bool, 5> showZoom{};  // the Show in Zoom boxes
  bool day = false;                // the Day box
  bool night = false;              // the Night box
  bool nightPresent = false;
  int32_t propMaxSize = 124;
  int32_t frameCount = 0;
  ViewSizes sizes{};
};

struct FrameCapacity {
  int32_t tiles = 1;      // sub-props per scene (slots A-D in use)
  int32_t props = 0;      // tiles x scenes
  int32_t frames = 0;     // the current frame count
  int32_t maxFrames = 0;  // the largest frame count that fits
  bool tooMany = false;   // the frame count is marked red
  // The captions of the prop count, frame count and largest frame count.
  QString propsText;
  QString framesText;
  QString maxFramesText;
};

// The search range of the largest frame count.
constexpr int32_t kCapacitySearchMax = 1000000;
// A frame count above this is marked red whatever the result.
constexpr int32_t kCapacityFrameLimit = 999990;
// At most this value of the plane counter fits (it counts the planes used
// plus one).
constexpr int64_t kCapacityPlaneLimit = 256;

// The plane counter after packing frameCount pieces of every shown zoom level
// and view, in zoom then view order, each piece the view's size capped at 124
// and raised to at least 4. A piece whose right or bottom edge lands on
// pixel 256 counts as fitting.
int64_t simulatedPlaneCount(const ViewSizes& sizes, const std::array<bool, 5>& showZoom, int64_t frameCount);

// The largest frame count (1 to kCapacitySearchMax) whose plane counter is at
// most kCapacityPlaneLimit, by binary search starting at 500.
int32_t maxFittingFrames(const ViewSizes& sizes, const std::array<bool, 5>& showZoom);

// The whole calculation: tiles by the slot rule, props = tiles x scenes, the
// largest frame count and the captions; tooMany when the frame count is above
// kCapacityFrameLimit or above the largest count.
FrameCapacity calculateFrameCapacity(const FrameCapacityInput& in);

}  // namespace roz
