#pragma once
// The records of the animation model. They hold data only; the frame-set
// code fills them. Pictures are QImage values: copies share the pixels, as
// the frame lists that sequence edits copy must. Equality compares every
// field, pictures by their pixels.
#include <QImage>
#include <QString>
#include <QVector>
#include <array>
#include <cstdint>

#include "core/box.h"

namespace roz {

// One picture record per (frame, zoom, view).
struct PicRec {
  int32_t Frame = 0;
  int32_t Zoom = 0;
  int32_t View = 0;
  Box PicBox;
  int32_t TargetCount = 0;
  int32_t NightTargetCount = 0;
  QVector<Box> TargetBox;
  QVector<QString> DayName;
  QVector<QString> AlphaName;
  QVector<QString> NightName;
  QVector<QString> NightAlphaName;
  bool operator==(const PicRec&) const = default;
};

// One entry of a view's frame list.
struct FrameRef {
  int32_t PicIdx = 0;
  QString Order;  // always empty: frames are composed with their view's Order
  QImage DayPic;
  QImage NightPic;
  QImage AlphaPic;
  bool operator==(const FrameRef&) const = default;
};

// One view of one zoom level.
struct ViewRec {
  bool Present = false;
  QString Order;
  Box BBox;
  Box CenterBox;
  QVector<FrameRef> Frames;  // 0..FrameCount, the last being the "CGF___" entry
  bool operator==(const ViewRec&) const = default;
};

// One zoom level; the header copies are kept in record 0 only.
struct ZoomRec {
  QString ModelName;
  int32_t FrameCount = 0;
  QString GroupId;
  QString InstanceId;
  std::array<ViewRec, 4> Views;
  bool operator==(const ZoomRec&) const = default;
};

}  // namespace roz
