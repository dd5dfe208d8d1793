/*
 * Builds opaque RGB32 canvases for merging pictures: placePicture copies a picture onto a black
 * canvas, clipped to both, and layBehind fills the front picture's masked-out bits with the back
 * picture's. Inputs in other formats are converted to RGB32 first, and every output pixel has
 * alpha 255.
 */
#include "framesets/merge_compose.h"

#include <algorithm>

namespace roz {

namespace {

constexpr QRgb kColourBytes = 0x00FFFFFFu;
constexpr QRgb kOpaque = 0xFF000000u;

QImage blackPicture(int32_t width, int32_t height) {
  QImage out(std::max(width, 0), std::max(height, 0), QImage::Format_RGB32);
  out.fill(qRgb(0, 0, 0));
  return out;
}

const QImage asRgb32(const QImage& picture) {
  return picture.format() == QImage::Format_RGB32 ? picture : picture.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

QImage placePicture(const QImage& picture, const Box& placement, int32_t width, int32_t height) {
  QImage out = blackPicture(width, height);
  if (out.isNull() || picture.isNull() || placement.width <= 0 || placement.height <= 0) return out;
  const QImage src = asRgb32(picture);
  // The part that lies inside both the picture and the canvas.
  const int32_t left = std::max(placement.left, 0);
  const int32_t top = std::max(placement.top, 0);
  // The column count is bounded by the placement, the source width and the canvas room right of
  // left. For example, left 90 on a 100-wide canvas with a 30-wide picture copies 10 columns; a
  // negative count copies nothing.
  const int32_t columns = std::min({placement.width, src.width(), width - left});
  const int32_t rows = std::min({placement.height, src.height(), height - top});
  for (int32_t y = 0; y < rows; ++y) {
    const auto* from = reinterpret_cast<const QRgb*>(src.constScanLine(y));
    auto* to = reinterpret_cast<QRgb*>(out.scanLine(top + y)) + left;
    for (int32_t x = 0; x < columns; ++x) to[x] = from[x] | kOpaque;
  }
  return out;
}

QImage layBehind(const QImage& front, const QImage& frontAlpha, const QImage& back) {
  // The output takes the front's size, so where the mask or the back is smaller, the uncovered
  // part stays black.
  QImage out = blackPicture(front.width(), front.height());
  if (out.isNull()) return out;
  const QImage f = asRgb32(front);
  const QImage a = asRgb32(frontAlpha);
  const QImage b = asRgb32(back);
  const int32_t columns = std::min({f.width(), a.width(), b.width()});
  const int32_t rows = std::min({f.height(), a.height(), b.height()});
  for (int32_t y = 0; y < rows; ++y) {
    const auto* fp = reinterpret_cast<const QRgb*>(f.constScanLine(y));
    const auto* ap = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* bp = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    auto* to = reinterpret_cast<QRgb*>(out.scanLine(y));
    // Each colour bit comes from the front, or from the back where the mask bit is 0. For example,
    // front 0x000010 with back 0x203040 under a black mask gives 0x203050.
    for (int32_t x = 0; x < columns; ++x) to[x] = ((fp[x] | (bp[x] & ~ap[x])) & kColourBytes) | kOpaque;
  }
  return out;
}

}  // namespace roz
