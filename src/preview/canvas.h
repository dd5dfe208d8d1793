#pragma once
// A drawing surface that the main window lends to the frame-set and package
// code. It holds its picture as a QImage and knows no widget: the window that
// shows it registers a callback that Refresh() calls.
#include <QImage>
#include <QString>
#include <cstdint>
#include <functional>

namespace roz {

// The GDI raster operations the frame code relies on, with their GDI codes.
enum class RasterOp : uint32_t {
  SrcCopy = 0x00CC0020,   // dst = src
  SrcErase = 0x00440328,  // dst = src AND (NOT dst)
  SrcPaint = 0x00EE0086,  // dst = src OR dst
};

class Canvas {
 public:
  Canvas() = default;
  explicit Canvas(int width, int height);

  int width() const { return image_.width(); }
  int height() const { return image_.height(); }

  // Every colour byte back to 0 (black), keeping the size.
  void Clear();
  // New size; what fits is kept, new area is black.
  void setSize(int width, int height);
  // Shows the picture: the canvas takes its size and its pixels.
  void setPicture(const QImage& picture);
  // Paints the whole of src at (dx, dy).
  void Paint(const QImage& src, int dx, int dy, RasterOp op = RasterOp::SrcCopy);
  // Paints the part (sx, sy, w, h) of src at (dx, dy); clipped on both sides.
  void Paint(const QImage& src, int dx, int dy, int sx, int sy, int w, int h, RasterOp op = RasterOp::SrcCopy);
  // The current image, as an independent picture (RGB32).
  QImage Image() const { return image_; }
  // Hands over the current image and leaves the canvas black at the same
  // size, without copying the pixels handed over.
  QImage takeImage();
  // Direct access for code that draws shapes or reads pixels.
  QImage& mutableImage() { return image_; }
  // Shows the current image on screen (no-op without a window).
  void Refresh();

  void setRefreshCallback(std::function<void()> cb) { refresh_ = std::move(cb); }

 private:
  // Black from the start: a canvas sized up from here keeps this pixel.
  QImage image_ = [] {
    QImage i(1, 1, QImage::Format_RGB32);
    i.fill(qRgb(0, 0, 0));
    return i;
  }();
  std::function<void()> refresh_;
};

}  // namespace roz
