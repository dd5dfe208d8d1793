#pragma once
// Re-ordering the targets of a frame set in memory: what the Matrix Sorter
// shows of the current frame, and the new order applied either to every
// frame of a view (its order string, pictures, centre and trim box) or to one
// frame (its pictures, and its target names where they can follow). Nothing
// on disk changes: the next trimming saves the frames as they are composed.
#include <QImage>
#include <QString>
#include <QVector>
#include <cstdint>
#include <functional>

#include "core/frame_set.h"

namespace roz {

// The start of every status text of a re-order that cannot be done.
inline constexpr char kReorderFailText[] = "Change Mapping Order --- ";

// The current frame as the sorter shows it.
struct SorterFrame {
  int32_t zoom = 0;
  int32_t view = 0;
  int32_t frame = 0;
  int32_t targetCount = 0;
  QString order;                   // the view's order string
  QVector<QImage> targetPictures;  // each target's day colour picture, by target number
};

enum class SorterOpening {
  Open,     // the frame can be re-ordered
  NoOrder,  // the view's frames have one target each: nothing to sort
  Refused,  // something is missing or unreadable: why says what
};

struct SorterFrameRead {
  SorterOpening outcome = SorterOpening::Refused;
  QString why;  // Refused: the status text
  SorterFrame frame;
};

// Reads frame of the view of zoom index zoom for the sorter: the set must be
// loaded with that view present, the frame's record must be composable with
// the view's order string, and each target's day picture must read from the
// set's folder (the first that does not is named).
SorterFrameRead readSorterFrame(const FrameSet& set, bool loaded, int32_t zoom, int32_t view, int32_t frame);

struct ReorderResult {
  bool applied = false;
  QString failText;  // not applied: the status text
};

// The new order for every frame of the view, frames 0 to frameCount (the
// extra entry last): first every frame is composed anew from its record's
// pictures and content boxes (frames that share a record share the result;
// a blank frame stays blank at the new size); only when all succeed does the
// view take the order string, the pictures, the centre (from the extra
// entry's box, rounded half to even) and the trim box fitted to trimSize.
// Otherwise nothing changes. progress is told each frame as it is reached.
ReorderResult reorderView(FrameSet& set, int32_t zoom, int32_t view, const QString& order, int32_t trimSize,
                          const std::function<void(int32_t)>& progress = {});

// The new order for one frame of the view: the frame is composed anew with
// it, each target at the cell the order gives it. When the new order fills
// exactly the cells the old one filled, the targets' names and content boxes
// move with them, so that the view's unchanged order composes the same
// picture. The view's order string, centre and trim box stay as they are.
ReorderResult reorderFrame(FrameSet& set, int32_t zoom, int32_t view, int32_t frame, const QString& oldOrder,
                           const QString& newOrder);

}  // namespace roz
