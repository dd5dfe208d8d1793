#include "preview/canvas.h"

#include <algorithm>
#include <cstdint>

namespace roz {

Canvas::Canvas(int width, int height) { setSize(width, height); }

void Canvas::Clear() { image_.fill(qRgb(0, 0, 0)); }

QImage Canvas::takeImage() {
  QImage out = std::move(image_);
  image_ = QImage(out.width(), out.height(), QImage::Format_RGB32);
  image_.fill(qRgb(0, 0, 0));
  return out;
}

void Canvas::setSize(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (width == image_.width() && height == image_.height()) return;
  QImage next(width, height, QImage::Format_RGB32);
  // No memory for the new size: the canvas stays as it was, which its
  // callers see by its size.
  if (next.isNull()) return;
  next.fill(qRgb(0, 0, 0));
  const int w = std::min(width, image_.width()), h = std::min(height, image_.height());
  for (int y = 0; y < h; ++y)
    std::copy_n(reinterpret_cast<const QRgb*>(image_.constScanLine(y)), w, reinterpret_cast<QRgb*>(next.scanLine(y)));
  image_ = next;
}

void Canvas::setPicture(const QImage& picture) {
  if (picture.isNull()) {
    image_ = QImage(1, 1, QImage::Format_RGB32);
    image_.fill(qRgb(0, 0, 0));
    return;
  }
  image_ = picture.convertToFormat(QImage::Format_RGB32);
}

void Canvas::Paint(const QImage& src, int dx, int dy, RasterOp op) {
  Paint(src, dx, dy, 0, 0, src.width(), src.height(), op);
}

void Canvas::Paint(const QImage& src, int dx, int dy, int sx, int sy, int w, int h, RasterOp op) {
  if (src.isNull()) return;
  // Clip against the source, then against the destination. Offsets may lie
  // anywhere in the int range (boxes from an edited Anim.inf), so the sums
  // are taken in 64 bits: in int they could wrap round into the pictures.
  int64_t x0 = dx, y0 = dy, x1 = sx, y1 = sy, cw = w, ch = h;
  if (x1 < 0) {
    x0 -= x1;
    cw += x1;
    x1 = 0;
  }
  if (y1 < 0) {
    y0 -= y1;
    ch += y1;
    y1 = 0;
  }
  cw = std::min<int64_t>(cw, src.width() - x1);
  ch = std::min<int64_t>(ch, src.height() - y1);
  if (x0 < 0) {
    x1 -= x0;
    cw += x0;
    x0 = 0;
  }
  if (y0 < 0) {
    y1 -= y0;
    ch += y0;
    y0 = 0;
  }
  cw = std::min<int64_t>(cw, image_.width() - x0);
  ch = std::min<int64_t>(ch, image_.height() - y0);
  if (cw <= 0 || ch <= 0) return;
  // Now every value lies inside both pictures, so it fits an int.
  dx = static_cast<int>(x0);
  dy = static_cast<int>(y0);
  sx = static_cast<int>(x1);
  sy = static_cast<int>(y1);
  w = static_cast<int>(cw);
  h = static_cast<int>(ch);
  // Another format (the compact pictures of a loaded set) is converted, and
  // only the part painted: a piece of a large picture should not cost a
  // copy of all of it.
  const bool rgb32 = src.format() == QImage::Format_RGB32;
  QImage part;
  if (!rgb32) {
    part = src.copy(sx, sy, w, h).convertToFormat(QImage::Format_RGB32);
    if (part.isNull()) return;
    sx = 0;
    sy = 0;
  }
  const QImage& from = rgb32 ? src : part;
  for (int y = 0; y < h; ++y) {
    const QRgb* s = reinterpret_cast<const QRgb*>(from.constScanLine(sy + y)) + sx;
    QRgb* d = reinterpret_cast<QRgb*>(image_.scanLine(dy + y)) + dx;
    switch (op) {
      case RasterOp::SrcCopy:
        for (int x = 0; x < w; ++x) d[x] = s[x] | 0xFF000000u;
        break;
      case RasterOp::SrcErase:
        for (int x = 0; x < w; ++x) d[x] = (s[x] & ~d[x]) | 0xFF000000u;
        break;
      case RasterOp::SrcPaint:
        for (int x = 0; x < w; ++x) d[x] = s[x] | d[x] | 0xFF000000u;
        break;
    }
  }
}

void Canvas::Refresh() {
  if (refresh_) refresh_();
}

}  // namespace roz
