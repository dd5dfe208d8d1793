/*
 * Draws one animation frame into the 256 x 256 viewport canvas and works out the geometry, overlay
 * and information list that PreviewRenderer keeps from its last full draw. A full draw computes
 * previewGeometry, sizes the three work canvases to the picture, builds the overlay and list,
 * clears the viewport and, for the Blended display with a background, stretches the city into it;
 * drawPicture then paints the frame. A picture-only draw reuses geo_ as it stands, so a full draw
 * has to come first whenever view, frame size, magnification or pan change. The Blended path
 * copies colour, alpha and a background region of the picture's size into the work canvases,
 * blends them in place and stretches the result into the viewport.
 */
#include "preview/preview_renderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "preview/alpha_blend.h"
#include "preview/blend_tables.h"
#include "preview/canvas.h"

namespace roz {

namespace {

// Both formats keep one QRgb per pixel, so their scan lines can be read as QRgb arrays.
bool is32Bit(const QImage& img) {
  return img.format() == QImage::Format_RGB32 || img.format() == QImage::Format_ARGB32;
}

const QImage as32Bit(const QImage& img) { return is32Bit(img) ? img : img.convertToFormat(QImage::Format_RGB32); }

// The tile grid of a view's order string: rows in characters 1-2, columns in
// 3-4. False when the view has none (or it cannot be read).
bool gridSize(const QString& order, int32_t* rows, int32_t* cols) {
  // An order of "0203" gives 2 rows and 3 columns; any non-digit in the first four characters
  // makes toInt fail.
  if (order.size() < 4) return false;
  bool okRows = false, okCols = false;
  *rows = order.mid(0, 2).toInt(&okRows);
  *cols = order.mid(2, 2).toInt(&okCols);
  return okRows && okCols && *rows > 0 && *cols > 0;
}

const FrameEntry* frameAt(const View& view, int32_t frame) {
  // The negative check comes first, so a negative frame never reaches the vector.
  if (frame < 0 || frame >= view.frames.size()) return nullptr;
  return &view.frames[frame];
}

// Truncates toward zero, so 767.9 is shown as 767.
QString wholeNumber(double v) { return QString::number(static_cast<qint64>(v)); }

}  // namespace

PreviewGeometry previewGeometry(const PreviewInput& in) {
  PreviewGeometry g;
  // Magnification is a power of two: slider 2 gives 4.0, slider -4 gives 1/16; values outside the
  // slider are clamped first.
  g.m = std::ldexp(1.0, std::clamp(in.magnification, kMinMagnification, kMaxMagnification));
  // Without a view only m is set; sizes, centre and place stay zero.
  if (!in.view) return g;
  const View& view = *in.view;

  int32_t rows = 0, cols = 0;
  // A tile grid gives 256 picture pixels per tile: 2 rows by 3 columns is 768 x 512.
  if (!view.order.isEmpty() && gridSize(view.order, &rows, &cols)) {
    g.w = 256.0 * cols;
    g.h = 256.0 * rows;
  } else if (const FrameEntry* f = frameAt(view, in.frame)) {
    if (in.pics && f->pictureIndex >= 0 && f->pictureIndex < in.pics->size()) {
      const PixelSize& size = (*in.pics)[f->pictureIndex].pictureSize;
      g.w = std::max(size.width, 0);
      g.h = std::max(size.height, 0);
    } else {
      // A frame without its record: the picture's own size.
      g.w = f->dayPicture.width();
      g.h = f->dayPicture.height();
    }
  }
  const double sw = g.w * g.m, sh = g.h * g.m;
  g.cx = (double(view.boundingBox.left) + view.boundingBox.right) / 2.0;
  g.cy = (double(view.boundingBox.top) + view.boundingBox.bottom) / 2.0;
  // The box centre lands on viewport pixel 128, and the pan moves the picture by hPan/256 of its
  // scaled width: m 1, cx 128, hPan 0 gives x0 0; hPan 256 gives x0 -sw.
  g.x0 = static_cast<int32_t>(std::floor(128.0 - g.cx * g.m - in.hPan * sw / 256.0));
  g.y0 = static_cast<int32_t>(std::floor(128.0 - g.cy * g.m - in.vPan * sh / 256.0));
  // A picture box is whole pixels: the scaled size as it is shown.
  g.sw = std::round(sw);
  g.sh = std::round(sh);
  return g;
}

PreviewOverlay previewOverlay(const View& view, const PreviewGeometry& g) {
  const PixelBox& b = view.boundingBox;
  const double m = g.m;
  PreviewOverlay o;
  // Truncation toward zero, not flooring, so negative values move toward 0.
  const int top = static_cast<int>(std::trunc((g.cy - b.height() / 2.0 + 0.5) * m));
  const int left = static_cast<int>(std::trunc((g.cx - b.width() / 2.0 + 0.5) * m));
  const int height = static_cast<int>(std::trunc(b.height() * m));
  const int width = static_cast<int>(std::trunc(b.width() * m));
  o.box = QRect(left, top, width, height);
  const int x = static_cast<int>(std::trunc(view.centre.x() * m));
  const int y = static_cast<int>(std::trunc(view.centre.y() * m));
  // The centre lines span the whole scaled picture, from 0 to its scaled width or height.
  o.vertical = QLine(x, 0, x, static_cast<int>(g.sh));
  o.horizontal = QLine(0, y, static_cast<int>(g.sw), y);
  return o;
}

// The zoom is shown one-based: zoom 0 appears as "Zoom:1".
QStringList previewInfoList(int32_t zoom, const QString& viewName, const View& view, const PreviewGeometry& g) {
  return {
      QStringLiteral("Zoom:") + QString::number(qint64(zoom) + 1),
      QStringLiteral("  VP:") + viewName,
      QStringLiteral("-------------"),
      QStringLiteral("Pic.Size:"),
      QStringLiteral(" W/H=") + wholeNumber(g.w) + QLatin1Char('/') + wholeNumber(g.h),
      QStringLiteral("B.Box:"),
      QStringLiteral(" W/H=") + QString::number(view.boundingBox.width()) + QLatin1Char('/') +
          QString::number(view.boundingBox.height()),
      QStringLiteral("Center:"),
      QStringLiteral(" X/Y=") + QString::number(view.centre.x()) + QLatin1Char('/') + QString::number(view.centre.y()),
  };
}

void paintStretched(QImage& dst, const QRect& dstRect, const QImage& srcIn, const QRect& srcRect) {
  if (dst.isNull() || srcIn.isNull() || dstRect.width() <= 0 || dstRect.height() <= 0 || srcRect.width() <= 0 ||
      srcRect.height() <= 0)
    return;
  // A dst in another format is replaced by an RGB32 copy, so the caller's image changes format.
  if (!is32Bit(dst)) dst = dst.convertToFormat(QImage::Format_RGB32);
  const QRect vis = dstRect.intersected(dst.rect());
  if (vis.isEmpty()) return;
  const QImage src = as32Bit(srcIn);

  // Source column of every visible destination column; -1 outside the source.
  std::vector<int> cols(size_t(vis.width()));
  for (int x = vis.left(); x <= vis.right(); ++x) {
    // Nearest pixel by integer division, taken in 64 bits so large rectangles cannot overflow: a
    // 512-wide dstRect over a 256-wide srcRect uses each source column twice.
    const int64_t sx = srcRect.x() + int64_t(x - dstRect.x()) * srcRect.width() / dstRect.width();
    cols[size_t(x - vis.left())] = (sx >= 0 && sx < src.width()) ? int(sx) : -1;
  }
  // When every column maps inside the source, the inner loop can skip the per-pixel test.
  const bool allInside = std::none_of(cols.begin(), cols.end(), [](int c) { return c < 0; });
  for (int y = vis.top(); y <= vis.bottom(); ++y) {
    const int64_t sy = srcRect.y() + int64_t(y - dstRect.y()) * srcRect.height() / dstRect.height();
    // Rows mapping outside the source leave the destination row as it was.
    if (sy < 0 || sy >= src.height()) continue;
    const QRgb* s = reinterpret_cast<const QRgb*>(src.constScanLine(int(sy)));
    QRgb* d = reinterpret_cast<QRgb*>(dst.scanLine(y)) + vis.left();
    const int n = vis.width();
    if (allInside) {
      // The alpha byte is forced to 0xFF so the result stays opaque RGB32.
      for (int i = 0; i < n; ++i) d[i] = s[cols[size_t(i)]] | 0xFF000000u;
    } else {
      for (int i = 0; i < n; ++i)
        if (cols[size_t(i)] >= 0) d[i] = s[cols[size_t(i)]] | 0xFF000000u;
    }
  }
}

int32_t blendPictures(QImage& colour, const QImage& alphaIn, const QImage& backIn) {
  if (colour.isNull() || alphaIn.isNull() || backIn.isNull()) return -1;
  if (alphaIn.size() != colour.size() || backIn.size() != colour.size()) return -1;
  if (!is32Bit(colour)) colour = colour.convertToFormat(QImage::Format_RGB32);
  const QImage alpha = as32Bit(alphaIn);
  const QImage back = as32Bit(backIn);

  const auto& inv = blendTables().invAlphaMul;
  const int w = colour.width();
  for (int y = 0; y < colour.height(); ++y) {
    QRgb* c = reinterpret_cast<QRgb*>(colour.scanLine(y));
    const QRgb* a = reinterpret_cast<const QRgb*>(alpha.constScanLine(y));
    const QRgb* b = reinterpret_cast<const QRgb*>(back.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      const uint32_t ap = a[x];
      // Less than half covered: the background as it is.
      if ((ap & 0xFFu) < 128u) {
        c[x] = b[x];
        continue;
      }
      const uint32_t cp = c[x], bp = b[x];
      // The colour pixel keeps its own top (alpha) byte.
      uint32_t out = cp & 0xFF000000u;
      // Shifts 0, 8 and 16 are blue, green and red, each weighted by its own alpha channel: colour
      // 100, alpha 200, back 255 gives 100 + inv[200][255] = 100 + 55 = 155.
      for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t sum = ((cp >> shift) & 0xFFu) + uint32_t(inv[(ap >> shift) & 0xFFu][(bp >> shift) & 0xFFu]);
        out |= std::min(sum, 255u) << shift;
      }
      c[x] = out;
    }
  }
  return 0;
}

// Blends into pic1's image in place; pic2 and pic3 are only read, and -1 comes back when the three
// canvas sizes differ.
int32_t blendPictures(Canvas& pic1, Canvas& pic2, Canvas& pic3) {
  const QImage alpha = pic2.Image();
  const QImage back = pic3.Image();
  return blendPictures(pic1.mutableImage(), alpha, back);
}

QString magnificationCaption(int32_t value) {
  // Slider 3 gives "8", slider -2 gives "1/4".
  value = std::clamp(value, kMinMagnification, kMaxMagnification);
  if (value >= 0) return QString::number(1 << value);
  return QStringLiteral("1/") + QString::number(1 << -value);
}

// Ten slider steps are one power of ten: 0 gives "1.00", 10 gives "0.10", -10 gives "10.00".
QString speedCaption(int32_t value) { return QString::number(std::pow(10.0, -value / 10.0), 'f', 2); }

void PreviewRenderer::draw(DrawMode mode, const PreviewInput& in, const PreviewCanvases& canvases) {
  // Without a view or viewport nothing is drawn and the kept geometry stays as it was.
  if (!in.view || !canvases.viewport) return;
  if (mode == DrawMode::Full) fullDraw(in, canvases);
  drawPicture(in, canvases);
}

void PreviewRenderer::fullDraw(const PreviewInput& in, const PreviewCanvases& c) {
  geo_ = previewGeometry(in);
  // The work canvases take the picture's size in picture pixels; setSize raises zero to 1.
  const int w = static_cast<int>(geo_.w), h = static_cast<int>(geo_.h);
  for (Canvas* work : {c.work0, c.work1, c.work2})
    if (work) work->setSize(w, h);
  overlay_ = previewOverlay(*in.view, geo_);
  list_ = previewInfoList(in.zoom, in.viewName, *in.view, geo_);

  Canvas& vp = *c.viewport;
  vp.setSize(kViewportSize, kViewportSize);
  vp.Clear();
  // Any display other than Blended, or no background, leaves the viewport black.
  if (!(in.displayFlags & kDisplayBlended) || !in.background) return;

  // The city under the picture, its pixel (256, 256) under the box's centre.
  const double m = geo_.m;
  if (m > 1.0) {
    // Enlarged, only a 256/m square of the city is visible: m 2 and no pan give bx 192 and size
    // 128, stretched over 256 pixels.
    const int bx = static_cast<int>(std::floor(256.0 - 128.0 / m + in.hPan * geo_.sw / 256.0 / m));
    const int by = static_cast<int>(std::floor(256.0 - 128.0 / m + in.vPan * geo_.sh / 256.0 / m));
    const int size = static_cast<int>(256.0 / m);
    paintStretched(vp.mutableImage(), QRect(0, 0, kViewportSize, kViewportSize), *in.background,
                   QRect(bx, by, size, size));
  } else {
    // At m 1 or below the city's 512 x 512 square is reduced to 512*m and placed so pixel 256 sits
    // under the box centre: m 1, cx 128, no pan give px -128, which paintStretched clips.
    const int px = geo_.x0 - static_cast<int>(std::floor((256.0 - geo_.cx) * m));
    const int py = geo_.y0 - static_cast<int>(std::floor((256.0 - geo_.cy) * m));
    const int size = static_cast<int>(512.0 * m);
    paintStretched(vp.mutableImage(), QRect(px, py, size, size), *in.background, QRect(0, 0, 512, 512));
  }
}

void PreviewRenderer::drawPicture(const PreviewInput& in, const PreviewCanvases& c) {
  const int32_t flags = in.displayFlags;
  const bool blended = (flags & kDisplayBlended) != 0;
  // frameDelay is set on every draw, from the current flags.
  frameDelay_ = blended ? 0.8 : 1.0;

  Canvas& vp = *c.viewport;
  // Setting the size here too keeps a picture-only draw correct when no full draw has sized the
  // viewport.
  vp.setSize(kViewportSize, kViewportSize);
  const FrameEntry* frame = frameAt(*in.view, in.frame);
  if (!frame) return;  // nothing to paint: the viewport stays as it is
  // Place and scaled size come from the last full draw, not from this input.
  const QRect dst(geo_.x0, geo_.y0, static_cast<int>(geo_.sw), static_cast<int>(geo_.sh));
  const int w = static_cast<int>(geo_.w), h = static_cast<int>(geo_.h);

  // Without all three work canvases a Blended display falls through to painting a single picture.
  if (blended && c.work0 && c.work1 && c.work2) {
    const QImage& colour = (flags & kDisplayNight) ? frame->nightPicture : frame->dayPicture;
    if (colour.isNull()) return;
    // Painted at the origin of a canvas sized to the picture; Paint clips whatever does not fit.
    c.work0->Paint(colour, 0, 0);
    if (!frame->alphaPicture.isNull()) {
      c.work1->Paint(frame->alphaPicture, 0, 0);
      if (in.background) {
        // Picks the city region whose pixel (256, 256) falls on the box centre: cx 128 gives sx
        // 128.
        const int sx = static_cast<int>(std::floor(256.0 - geo_.cx));
        const int sy = static_cast<int>(std::floor(256.0 - geo_.cy));
        c.work2->Paint(*in.background, 0, 0, sx, sy, w, h);
      }
      // On failure the colour frame is shown without its background.
      blendPictures(*c.work0, *c.work1, *c.work2);
    }
    // The picture-sized result is stretched into the scaled box in the viewport.
    paintStretched(vp.mutableImage(), dst, c.work0->Image(), QRect(0, 0, w, h));
    return;
  }

  // The alpha flag wins over the night flag; with neither, the day picture is shown.
  const QImage& pic = (flags & kDisplayAlpha)   ? frame->alphaPicture
                      : (flags & kDisplayNight) ? frame->nightPicture
                                                : frame->dayPicture;
  if (pic.isNull()) return;
  paintStretched(vp.mutableImage(), dst, pic, pic.rect());
}

}  // namespace roz
