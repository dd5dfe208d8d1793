#pragma once
// A frame set: one animation as it stands in a frame folder and in memory.
// It is a value: readers return one, jobs take one (or a reference to the one
// they change), and two can be held at once (the main set and the set that is
// merged or connected).
#include <QString>
#include <QVector>
#include <cstdint>

#include "core/box.h"
#include "core/model_types.h"

namespace roz {

struct FrameSet {
  QString folder;  // the frame folder the set was read from or is written to
  QString modelName;
  QString groupIdText;     // 8 upper-case hex digits, no prefix
  QString instanceIdText;  // 8 upper-case hex digits, no prefix
  // Frames 0..frameCount-1 are the animation; entry frameCount of every frame
  // list is the extra "CGF___" entry that gives a view's centre.
  int32_t frameCount = 0;
  int32_t picCount = 0;         // records of pics in use
  QVector<PictureRecord> pics;  // one record per frame, zoom and view
  QVector<ZoomLevel> zooms;     // zoom indices 0-4 (levels 1-5), four views each
  bool nightPresent = false;
  bool trimmed = false;
  ModelSize modelSize;

  bool operator==(const FrameSet&) const = default;
};

}  // namespace roz
