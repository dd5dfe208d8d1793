#pragma once
// A picture box on screen: a widget that shows a Canvas. The main window has
// one visible (the preview, Picture1) and three hidden ones (the work boxes,
// Picture2(0..2)); their canvases are what the frame-set and package code
// draw into. The preview also carries the overlay: the bounding-box
// rectangle and the two centre lines drawn over the picture.
#include <QLine>
#include <QRect>
#include <QWidget>
#include <array>
#include <cstdint>

#include "core/canvas.h"

namespace roz {

// One overlay shape. A border style of Qt::NoPen is the "transparent" border:
// the shape is there but draws nothing.
struct OverlayBox {
  QRect Rect;
  uint32_t BorderColor = 0;  // &H00BBGGRR
  Qt::PenStyle BorderStyle = Qt::SolidLine;
  bool Visible = false;
};

struct OverlayLine {
  QLine Line;
  uint32_t BorderColor = 0;  // &H00BBGGRR
  Qt::PenStyle BorderStyle = Qt::DotLine;
  bool Visible = false;
};

class CanvasView : public QWidget {
  Q_OBJECT
 public:
  // The canvas starts at width x height, cleared to black.
  CanvasView(QWidget* parent, int width, int height);

  Canvas& canvas() { return canvas_; }
  const Canvas& canvas() const { return canvas_; }

  // The overlay (used on the preview only): Shape1(0), Line1(0) vertical,
  // Line1(1) horizontal, in the picture's coordinates.
  OverlayBox Shape1;
  std::array<OverlayLine, 2> Line1;

  // Follows the canvas's size and paints it now; the canvas's Refresh()
  // lands here.
  void ShowCanvas();

 signals:
  void doubleClicked();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseDoubleClickEvent(QMouseEvent*) override;

 private:
  Canvas canvas_;
};

}  // namespace roz
