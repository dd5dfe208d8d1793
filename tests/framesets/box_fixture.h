#pragma once
// Boxes as the frame-set tests write them: by their four edges, with or
// without the position and size the program completes them with.
#include "core/box.h"

namespace roz {

namespace boxfix {

// Left, top, right and bottom; everything else as a new box has it.
inline Box Edges(int left, int top, int right, int bottom) {
  Box b;
  b.left = left;
  b.top = top;
  b.right = right;
  b.bottom = bottom;
  return b;
}

// The edges with the position and size that follow from them.
inline Box Whole(int left, int top, int right, int bottom) {
  Box b = Edges(left, top, right, bottom);
  b.y = top;
  b.x = left;
  b.height = bottom - top + 1;
  b.width = right - left + 1;
  return b;
}

// A point (a view's centre): left = x, top = y.
inline Box Point(int x, int y) { return Edges(x, y, 0, 0); }

}  // namespace boxfix

}  // namespace roz
