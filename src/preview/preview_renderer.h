#pragma once
// The preview renderer: one frame of the loaded animation drawn into the
// 256 x 256 viewport, enlarged or reduced by a power of two, panned, shown as
// day colour, night colour, alpha only or blended over the city background;
// with the overlay geometry (the view's bounding box and centre lines) and
// the information list beside it.
//
// Only the visible part is ever drawn: the viewport canvas holds exactly what
// the 256 x 256 viewport shows (the background of the Blended display, then
// the scaled frame picture at its place), so a draw costs the same at every
// magnification. No widget is needed; the main window passes its canvases.
//
// The frame set's own drawing, kept beside the other frame-set code so that
// it builds and is measured without the window.
#include <QColor>
#include <QImage>
#include <QLine>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>
#include <cstdint>

#include "core/model_types.h"

namespace roz {

class Canvas;

// Display flags of the preview (a bit set; colour only is neither alpha nor
// blended).
constexpr int32_t kDisplayNight = 1;
constexpr int32_t kDisplayAlpha = 2;
constexpr int32_t kDisplayBlended = 4;

constexpr int32_t kViewportSize = 256;
// Magnification slider: 2 to the power of -4 .. 4.
constexpr int32_t kMinMagnification = -4;
constexpr int32_t kMaxMagnification = 4;

// The geometry of the last full draw, read by every draw.
struct PreviewGeometry {
  double m = 1.0;          // magnification
  double sw = 0, sh = 0;   // scaled picture size (whole viewport pixels)
  double w = 0, h = 0;     // picture size in picture pixels
  double cx = 0, cy = 0;   // centre of the view's bounding box
  int32_t x0 = 0, y0 = 0;  // top-left of the scaled picture in the viewport
};

// The overlay in the coordinates of the scaled frame picture.
struct PreviewOverlay {
  QRect box;         // the view's bounding box
  QLine vertical;    // the centre's vertical line
  QLine horizontal;  // the centre's horizontal line
};

// What a draw reads of the model and of the window's controls.
struct PreviewInput {
  const View* view = nullptr;                    // the current view of the current zoom
  const QVector<PictureRecord>* pics = nullptr;  // for the picture box sizes
  int32_t frame = 0;
  int32_t zoom = 0;
  QString viewName;           // "East", "South", "West", "North"
  int32_t magnification = 0;  // slider value, -4 .. 4
  int32_t hPan = 0;           // -256 .. 256
  int32_t vPan = 0;           // -256 .. 256
  int32_t displayFlags = 0;
  const QImage* background = nullptr;  // the 512 x 513 city picture
};

// The canvases a draw paints: the viewport and the three work canvases of the
// Blended display (colour, alpha, background region).
struct PreviewCanvases {
  Canvas* viewport = nullptr;
  Canvas* work0 = nullptr;
  Canvas* work1 = nullptr;
  Canvas* work2 = nullptr;
};

// Steps 1-3 and 7 of a full draw: magnification, picture size (the view's
// tile grid, else the frame's picture box), bounding-box centre and the
// picture's place in the viewport. Indexes outside the model give a picture
// of the frame's day picture size (or none).
PreviewGeometry previewGeometry(const PreviewInput& in);
PreviewOverlay previewOverlay(const View& view, const PreviewGeometry& g);
// The nine lines of the information list.
QStringList previewInfoList(int32_t zoom, const QString& viewName, const View& view, const PreviewGeometry& g);

// Paints srcRect of src stretched over dstRect of dst, nearest pixel, clipped
// to dst; pixels that would come from outside src are left as they are.
void paintStretched(QImage& dst, const QRect& dstRect, const QImage& src, const QRect& srcRect);

// The blend of the Blended display, over three pictures of equal size:
// where the alpha picture's blue is below 128 the colour pixel becomes the
// background pixel; elsewhere each colour channel gets the background
// weighted by (255 - alpha) added, capped at 255 (colour pre-multiplied by
// its alpha, "over" the background). Needs the blend tables built. Returns
// 0, or -1 (colour untouched) when a picture is missing or sizes differ.
int32_t blendPictures(QImage& colour, const QImage& alpha, const QImage& back);
int32_t blendPictures(Canvas& pic1, Canvas& pic2, Canvas& pic3);

// The magnification and speed labels of the two sliders.
QString magnificationCaption(int32_t value);
QString speedCaption(int32_t value);
constexpr QColor kSliderZeroBack(255, 255, 128);  // the slider in its middle
constexpr QColor kSliderOtherBack(224, 224, 224);

// A full draw computes geometry, overlay, list, viewport background and
// picture; a picture-only draw (the later frames of a play run) paints the
// frame picture with the geometry of the last full draw.
enum class DrawMode { Full, PictureOnly };

class PreviewRenderer {
 public:
  void draw(DrawMode mode, const PreviewInput& in, const PreviewCanvases& canvases);

  const PreviewGeometry& geometry() const { return geo_; }
  const PreviewOverlay& overlay() const { return overlay_; }
  const QStringList& infoList() const { return list_; }
  // Tenths of a second per frame at the middle speed: 1.0, Blended 0.8.
  double frameDelay() const { return frameDelay_; }

 private:
  void fullDraw(const PreviewInput& in, const PreviewCanvases& c);
  void drawPicture(const PreviewInput& in, const PreviewCanvases& c);

  PreviewGeometry geo_;
  PreviewOverlay overlay_;
  QStringList list_;
  double frameDelay_ = 1.0;
};

}  // namespace roz
