/*
 * Keeps one RGB32 picture that callers resize, fill with black, paint into with copy, erase or
 * paint raster operations, scale into, hand over or save as a 24-bit BMP; Refresh calls the
 * refresh callback when one is set. SetSize and SetPicture never leave the picture smaller than 1
 * by 1, and TakeImage leaves a black picture of the same size behind.
 */
#include "core/canvas.h"

#include <QPainter>
#include <algorithm>

#include "core/bmp.h"

Canvas::Canvas(int width, int height) { SetSize(width, height); }

void Canvas::Clear() { image_.fill(qRgb(0, 0, 0)); }

QImage Canvas::TakeImage() {
  QImage out = std::move(image_);
  image_ = QImage(out.width(), out.height(), QImage::Format_RGB32);
  image_.fill(qRgb(0, 0, 0));
  return out;
}

// Sizes below 1 become 1; an unchanged size leaves the picture untouched, and any other size keeps
// the top-left overlap and blackens the rest, so going from 4 by 4 to 6 by 2 keeps 2 rows of 4
// pixels.
void Canvas::SetSize(int width, int height) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  if (width == image_.width() && height == image_.height()) return;
  QImage next(width, height, QImage::Format_RGB32);
  next.fill(qRgb(0, 0, 0));
  const int w = std::min(width, image_.width()), h = std::min(height, image_.height());
  for (int y = 0; y < h; ++y)
    std::copy_n(reinterpret_cast<const QRgb*>(image_.constScanLine(y)), w,
                reinterpret_cast<QRgb*>(next.scanLine(y)));
  image_ = next;
}

void Canvas::SetPicture(const QImage& picture) {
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

void Canvas::Paint(const QImage& srcIn, int dx, int dy, int sx, int sy, int w, int h,
                   RasterOp op) {
  if (srcIn.isNull()) return;
  const QImage src = srcIn.format() == QImage::Format_RGB32 ? srcIn
                                                            : srcIn.convertToFormat(QImage::Format_RGB32);
  // Clip against the source, then against the destination.
  if (sx < 0) { dx -= sx; w += sx; sx = 0; }
  if (sy < 0) { dy -= sy; h += sy; sy = 0; }
  w = std::min(w, src.width() - sx);
  h = std::min(h, src.height() - sy);
  // A negative destination start is clipped like a negative source start: dx = -2, sx = 0, w = 5
  // become dx = 0, sx = 2, w = 3; a run clipped to nothing returns below.
  if (dx < 0) { sx -= dx; w += dx; dx = 0; }
  if (dy < 0) { sy -= dy; h += dy; dy = 0; }
  w = std::min(w, image_.width() - dx);
  h = std::min(h, image_.height() - dy);
  if (w <= 0 || h <= 0) return;
  for (int y = 0; y < h; ++y) {
    const QRgb* s = reinterpret_cast<const QRgb*>(src.constScanLine(sy + y)) + sx;
    QRgb* d = reinterpret_cast<QRgb*>(image_.scanLine(dy + y)) + dx;
    switch (op) {
      case RasterOp::SrcCopy:
        // Every raster operation sets alpha to 255, which keeps the picture opaque.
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

void Canvas::PaintStretched(const QImage& src, const QRect& dstRect, const QRect& srcRect) {
  if (src.isNull()) return;
  QPainter p(&image_);
  p.drawImage(dstRect, src, srcRect);
}

void Canvas::Refresh() {
  if (refresh_) refresh_();
}

bool Canvas::SaveBmp(const QString& path, QString* error) const {
  return Bmp_Save24(image_, path, error);
}
