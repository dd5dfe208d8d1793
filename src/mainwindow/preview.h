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

// Display flags of the preview (a bit set; colour only is neither 2 nor 4).
constexpr int32_t Disp_Night = 1;
constexpr int32_t Disp_Alpha = 2;
constexpr int32_t Disp_Blended = 4;

constexpr int32_t kViewportSize = 256;
// Magnification slider: 2 to the power of -4 .. 4.
constexpr int32_t kMinMagnification = -4;
constexpr int32_t kMaxMagnification = 4;

// The geometry of the last full draw, read by every draw.
struct PreviewGeometry {
  double m = 1.0;           // magnification
  double sw = 0, sh = 0;    // scaled picture size (whole viewport pixels)
  double w = 0, h = 0;      // picture size in picture pixels
  double cx = 0, cy = 0;    // centre of the view's bounding box
  int32_t X0 = 0, Y0 = 0;   // top-left of the scaled picture in the viewport
};

// The overlay in the coordinates of the scaled frame picture.
struct PreviewOverlay {
  QRect Box;         // Shape1(0), the bounding box
  QLine Vertical;    // Line1(0)
  QLine Horizontal;  // Line1(1)
};

// What a draw reads of the model and of the window's controls.
struct PreviewInput {
  const View* view = nullptr;         // Zooms(CurZoom).Views(CurView)
  const QVector<PictureRecord>* Pics = nullptr;  // for the picture box sizes
  int32_t frame = 0;                     // CurFrame
  int32_t zoom = 0;                      // CurZoom
  QString ViewName;                      // "East", "South", "West", "North"
  int32_t Magnification = 0;             // slider value, -4 .. 4
  int32_t HPan = 0;                      // -256 .. 256
  int32_t VPan = 0;                      // -256 .. 256
  int32_t DisplayFlags = 0;
  const QImage* Background = nullptr;    // the 512 x 513 city picture
};

// The canvases a draw paints: the viewport and the three work canvases of the
// Blended display (colour, alpha, background region).
struct PreviewCanvases {
  Canvas* Viewport = nullptr;
  Canvas* Work0 = nullptr;
  Canvas* Work1 = nullptr;
  Canvas* Work2 = nullptr;
};

// Steps 1-3 and 7 of a full draw: magnification, picture size (the view's
// tile grid, else the frame's picture box), bounding-box centre and the
// picture's place in the viewport. Indexes outside the model give a picture
// of the frame's day picture size (or none).
PreviewGeometry Preview_Geometry(const PreviewInput& in);
PreviewOverlay Preview_Overlay(const View& view, const PreviewGeometry& g);
// The nine lines of the information list.
QStringList Preview_InfoList(int32_t zoom, const QString& viewName, const View& view,
                             const PreviewGeometry& g);

// Paints srcRect of src stretched over dstRect of dst, nearest pixel, clipped
// to dst; pixels that would come from outside src are left as they are.
void Paint_Stretched(QImage& dst, const QRect& dstRect, const QImage& src, const QRect& srcRect);

// The blend of the Blended display, over three pictures of equal size:
// where the alpha picture's blue is below 128 the colour pixel becomes the
// background pixel; elsewhere each colour channel gets the background
// weighted by (255 - alpha) added, capped at 255 (colour pre-multiplied by
// its alpha, "over" the background). Needs the blend tables built. Returns
// 0, or -1 (colour untouched) when a picture is missing or sizes differ.
int32_t Blend_Pics(QImage& colour, const QImage& alpha, const QImage& back);
int32_t Blend_Pics(Canvas& pic1, Canvas& pic2, Canvas& pic3);

// The magnification and speed labels of the two sliders.
QString Magnification_Caption(int32_t value);
QString Speed_Caption(int32_t value);
constexpr uint32_t kSliderZeroBack = 0x0080FFFF;   // the slider in its middle
constexpr uint32_t kSliderOtherBack = 0x00E0E0E0;

class PreviewRenderer {
 public:
  // ShowAnim_Pic: mode 1 is a full draw (geometry, overlay, list, viewport
  // background and picture); any other mode paints only the frame picture
  // with the geometry of the last full draw.
  void ShowAnim_Pic(int32_t mode, const PreviewInput& in, const PreviewCanvases& canvases);

  const PreviewGeometry& Geometry() const { return geo_; }
  const PreviewOverlay& Overlay() const { return overlay_; }
  const QStringList& InfoList() const { return list_; }
  // Tenths of a second per frame at the middle speed: 1.0, Blended 0.8.
  double FrameDelay() const { return frameDelay_; }

 private:
  void FullDraw(const PreviewInput& in, const PreviewCanvases& c);
  void DrawPicture(const PreviewInput& in, const PreviewCanvases& c);

  PreviewGeometry geo_;
  PreviewOverlay overlay_;
  QStringList list_;
  double frameDelay_ = 1.0;
};

}  // namespace roz
