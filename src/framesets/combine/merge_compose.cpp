/*
 * Lays pictures on a black RGB32 canvas for a merge. placePicture copies a picture's top-left part
 * to a placement. layBehind starts from placePicture's result for the front picture, then ORs each
 * back pixel into it, masked by the inverse of the front alpha. Both functions convert their
 * inputs to RGB32 first. Both clip through paintedPart, so their scanline loops only touch rows
 * and columns that exist in both the source picture and the canvas.
 */
#include "framesets/combine/merge_compose.h"

#include <algorithm>

#include "core/picture_memory.h"

namespace roz {

namespace {

// kColourBytes keeps the three colour bytes and kOpaque sets the alpha byte. A result pixel
// therefore ends up opaque whatever the bitwise steps left in its top byte.
constexpr QRgb kColourBytes = 0x00FFFFFFu;
constexpr QRgb kOpaque = 0xFF000000u;

QImage blackPicture(int32_t width, int32_t height) {
  // Negative sizes are clamped to zero before allocation, and every pixel starts black.
  QImage out = allocatePicture(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32);
  out.fill(qRgb(0, 0, 0));
  return out;
}

const QImage asRgb32(const QImage& picture) { return convertedPicture(picture, QImage::Format_RGB32); }

// The part of a picture a placement paints on a canvas: from canvas column
// left and row top, columns x rows pixels of the picture's top-left corner.
struct PaintedPart {
  int32_t left = 0;
  int32_t top = 0;
  int32_t columns = 0;
  int32_t rows = 0;
  bool coversRow(int32_t y) const { return y >= top && y < top + rows; }
};

PaintedPart paintedPart(const QImage& picture, const PixelBox& placement, int32_t width, int32_t height) {
  PaintedPart p;
  // A null picture or an empty or non-positive placement gives an all-zero part, so the callers'
  // loops run no rows.
  if (picture.isNull() || placement.isEmpty() || placement.width() <= 0 || placement.height() <= 0) return p;
  p.left = std::max(placement.left, 0);
  p.top = std::max(placement.top, 0);
  // The copied width is the smallest of the placement width, the picture width and the room right
  // of left. For example, left 200, placement 60, picture 64 and canvas 248 give min(60, 64, 48) =
  // 48. Rows are worked out the same way.
  p.columns = std::max(0, std::min({placement.width(), picture.width(), width - p.left}));
  p.rows = std::max(0, std::min({placement.height(), picture.height(), height - p.top}));
  return p;
}

// The canvas row is turned into a picture row by subtracting part.top, so the caller must pass a
// row the part covers.
const QRgb* rowOf(const QImage& picture, const PaintedPart& part, int32_t canvasRow) {
  return reinterpret_cast<const QRgb*>(picture.constScanLine(canvasRow - part.top));
}

}  // namespace

QImage placePicture(const QImage& picture, const PixelBox& placement, int32_t width, int32_t height) {
  QImage out = blackPicture(width, height);
  if (out.isNull()) return out;
  const QImage src = asRgb32(picture);
  const PaintedPart part = paintedPart(src, placement, width, height);
  for (int32_t y = part.top; y < part.top + part.rows; ++y) {
    const QRgb* from = rowOf(src, part, y);
    auto* to = reinterpret_cast<QRgb*>(out.scanLine(y)) + part.left;
    // The OR with kOpaque makes every copied pixel opaque in the RGB32 canvas.
    for (int32_t x = 0; x < part.columns; ++x) to[x] = from[x] | kOpaque;
  }
  return out;
}

QImage layBehind(const QImage& front, const QImage& frontAlpha, const PixelBox& frontPlace, const QImage& back,
                 const PixelBox& backPlace, int32_t width, int32_t height) {
  // The front is painted first, so out already holds the front with black everywhere else.
  QImage out = placePicture(front, frontPlace, width, height);
  if (out.isNull()) return out;
  const QImage alpha = asRgb32(frontAlpha);
  const QImage b = asRgb32(back);
  const PaintedPart alphaPart = paintedPart(alpha, frontPlace, width, height);
  const PaintedPart backPart = paintedPart(b, backPlace, width, height);
  for (int32_t y = backPart.top; y < backPart.top + backPart.rows; ++y) {
    const QRgb* from = rowOf(b, backPart, y);
    // Rows or columns outside the alpha's painted part use a = 0, so there the result is simply
    // front OR back.
    const QRgb* mask = alphaPart.coversRow(y) ? rowOf(alpha, alphaPart, y) : nullptr;
    const int32_t maskEnd = alphaPart.left + alphaPart.columns;
    auto* to = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int32_t x = backPart.left; x < backPart.left + backPart.columns; ++x) {
      const QRgb a = mask && x >= alphaPart.left && x < maskEnd ? mask[x - alphaPart.left] : 0;
      // The front alpha is converted to RGB32, so its top byte is 0xFF and ~a clears it; the
      // kColourBytes mask and the OR with kOpaque restore it. For example, a white alpha
      // (0xFFFFFF) removes the back entirely, while a black alpha over a black front pixel shows
      // the back pixel unchanged.
      to[x] = ((to[x] | (from[x - backPart.left] & ~a)) & kColourBytes) | kOpaque;
    }
  }
  return out;
}

}  // namespace roz
