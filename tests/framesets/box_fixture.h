#pragma once
// Boxes as the frame-set tests write them: by their four edges.
#include <QPoint>

#include "core/box.h"

namespace roz {

namespace boxfix {

// Left, top, right and bottom.
inline PixelBox Edges(int left, int top, int right, int bottom) { return PixelBox{left, top, right, bottom}; }

// A point (a view's centre).
inline QPoint Point(int x, int y) { return QPoint(x, y); }

}  // namespace boxfix

}  // namespace roz
