#include "package/frame_capacity.h"

#include <algorithm>
#include <cmath>

namespace roz {

namespace {

constexpr int32_t kPlaneSize = 256;
constexpr int32_t kPieceMax = 124;
constexpr int32_t kPieceMin = 4;

// The packing state: the counter and the position of the next piece.
struct PackState {
  int64_t counter = 1;  // the planes used, plus one
  int32_t x = 0;
  int32_t y = 0;
};

// One piece: it goes to x; when the next piece of its width would not fit the
// row, a new row starts below; when the next row would not fit the plane, a
// new plane starts.
void putPiece(PackState& s, int32_t w, int32_t h) {
  s.x += w;
  if (s.x + w - 1 > kPlaneSize) {
    s.x = 0;
    s.y += h;
    if (s.y + h - 1 > kPlaneSize) {
      ++s.counter;
      s.y = 0;
    }
  }
}

// A whole row from x = 0: the pieces it takes end with the row break.
void putRow(PackState& s, int32_t h) {
  s.y += h;
  if (s.y + h - 1 > kPlaneSize) {
    ++s.counter;
    s.y = 0;
  }
}

// n pieces of one size, with the same result as n calls of putPiece: rows
// and planes that start at 0 repeat exactly, so whole planes are counted at
// once and only the partial rows and planes at both ends are walked.
void putPieces(PackState& s, int32_t w, int32_t h, int64_t n) {
  // Finish the row under way.
  while (n > 0 && s.x != 0) {
    putPiece(s, w, h);
    --n;
  }
  // Pieces per row from x = 0 and rows per plane from y = 0.
  int64_t perRow = 1;
  while ((perRow + 1) * w - 1 <= kPlaneSize) ++perRow;
  int64_t perPlane = 1;
  while ((perPlane + 1) * h - 1 <= kPlaneSize) ++perPlane;
  // Finish the plane under way.
  while (n >= perRow && s.y != 0) {
    putRow(s, h);
    n -= perRow;
  }
  // Whole planes.
  const int64_t planes = n / (perRow * perPlane);
  s.counter += planes;
  n -= planes * perRow * perPlane;
  // The rows and pieces left over.
  while (n >= perRow) {
    putRow(s, h);
    n -= perRow;
  }
  while (n > 0) {
    putPiece(s, w, h);
    --n;
  }
}

int32_t pieceSide(int32_t side) { return std::max(std::min(side, kPieceMax), kPieceMin); }

}  // namespace

ViewSizes viewSizes(const QVector<ZoomLevel>& zooms) {
  ViewSizes sizes{};
  const int n = static_cast<int>(std::min<qsizetype>(zooms.size(), 5));
  for (int z = 0; z < n; ++z) {
    for (int v = 0; v < 4; ++v) {
      sizes[z][v] = {zooms[z].views[v].boundingBox.width(), zooms[z].views[v].boundingBox.height()};
    }
  }
  return sizes;
}

int64_t simulatedPlaneCount(const ViewSizes& sizes, const std::array<bool, 5>& showZoom, int64_t frameCount) {
  PackState s;
  if (frameCount > 0) {
    for (int z = 0; z < 5; ++z) {
      if (!showZoom[z]) continue;
      for (int v = 0; v < 4; ++v) {
        putPieces(s, pieceSide(sizes[z][v].width), pieceSide(sizes[z][v].height), frameCount);
      }
    }
  }
  if (s.x > 0 || s.y > 0) ++s.counter;
  return s.counter;
}

int32_t maxFittingFrames(const ViewSizes& sizes, const std::array<bool, 5>& showZoom) {
  int32_t lo = 1;
  int32_t hi = kCapacitySearchMax;
  int32_t f = 500;
  // The range halves at every step; the bound only guards the loop.
  for (int step = 0; step < 64 && lo <= hi; ++step) {
    if (simulatedPlaneCount(sizes, showZoom, f) > kCapacityPlaneLimit) {
      hi = f - 1;
    } else if (hi == f) {
      return f;
    } else {
      lo = f;
    }
    f = (lo + hi + 1) / 2;  // the upper middle
  }
  return std::max(0, std::min(lo, hi));
}

FrameCapacity calculateFrameCapacity(const FrameCapacityInput& in) {
  FrameCapacity out;
  std::array<int32_t, 4> t{1, 0, 0, 0};
  for (int z = 0; z < 5; ++z) {
    if (!in.showZoom[z]) continue;
    for (int v = 0; v < 4; ++v) {
      const bool wide = in.sizes[z][v].width > in.propMaxSize;
      const bool tall = in.sizes[z][v].height > in.propMaxSize;
      if (wide && tall) {
        t[1] = t[2] = t[3] = 1;
      } else if (wide) {
        t[1] = 1;
      } else if (tall) {
        t[2] = 1;
      }
    }
  }
  out.tiles = t[0] + t[1] + t[2] + t[3];
  const int32_t scenes = in.nightPresent ? int32_t(in.day) + int32_t(in.night) : (in.day ? 1 : 0);
  out.props = out.tiles * scenes;
  out.frames = in.frameCount;
  out.maxFrames = maxFittingFrames(in.sizes, in.showZoom);
  out.tooMany = in.frameCount > kCapacityFrameLimit || in.frameCount > out.maxFrames;
  out.propsText = QString::number(out.props);
  out.framesText = QString::number(out.frames);
  out.maxFramesText = QString::number(out.maxFrames);
  return out;
}

}  // namespace roz
