#pragma once
// The records of the animation model. They hold data only; the frame-set
// code fills them. Pictures are QImage values: copies share the pixels, as
// the frame lists that sequence edits copy must. Equality compares every
// field, pictures by their pixels.
#include <QImage>
#include <QPoint>
#include <QString>
#include <QVector>
#include <array>
#include <cstdint>

#include "core/box.h"

namespace roz {

// One picture record per (frame, zoom, view).
struct PictureRecord {
  int32_t frame = 0;
  int32_t zoom = 0;
  int32_t view = 0;
  PixelSize pictureSize;  // the size of the frame's (composed) picture
  int32_t targetCount = 0;
  int32_t nightTargetCount = 0;
  QVector<PixelBox> targetBoxes;  // each target's content box
  QVector<QString> dayNames;
  QVector<QString> alphaNames;
  QVector<QString> nightNames;
  QVector<QString> nightAlphaNames;
  bool operator==(const PictureRecord&) const = default;
};

// One entry of a view's frame list.
struct FrameEntry {
  int32_t pictureIndex = 0;
  QString order;  // always empty: frames are composed with their view's Order
  QImage dayPicture;
  QImage nightPicture;
  QImage alphaPicture;
  bool operator==(const FrameEntry&) const = default;
};

// One view of one zoom level.
struct View {
  bool present = false;
  QString order;
  // The view's trim box: the part of every frame picture the view keeps. A
  // view never loaded has none (both extents 0).
  PixelBox boundingBox{0, 0, -1, -1};
  QPoint centre;               // the view's centre point in its pictures
  QVector<FrameEntry> frames;  // 0..FrameCount, the last being the "CGF___" entry
  bool operator==(const View&) const = default;
};

// One zoom level; the header copies are kept in record 0 only.
struct ZoomLevel {
  QString modelName;
  int32_t frameCount = 0;
  QString groupId;
  QString instanceId;
  std::array<View, 4> views;
  bool operator==(const ZoomLevel&) const = default;
};

}  // namespace roz
