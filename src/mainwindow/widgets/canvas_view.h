#pragma once
// A picture box on screen: a widget that shows a Canvas. The main window has
// one visible (the preview) and three hidden ones (the work boxes of the
// Blended display); their canvases are what the frame-set and package code
// draw into. The preview also carries the overlay: the bounding-box
// rectangle and the two centre lines drawn over the picture.
#include <QColor>
#include <QLine>
#include <QRect>
#include <QWidget>
#include <array>
#include <cstdint>

#include "preview/canvas.h"

namespace roz {

// One overlay shape. A border style of Qt::NoPen is the "transparent" border:
// the shape is there but draws nothing.
struct OverlayBox {
  QRect rect;
  QColor borderColour = Qt::black;
  Qt::PenStyle borderStyle = Qt::SolidLine;
  bool visible = false;
};

struct OverlayLine {
  QLine line;
  QColor borderColour = Qt::black;
  Qt::PenStyle borderStyle = Qt::DotLine;
  bool visible = false;
};

class CanvasView : public QWidget {
  Q_OBJECT
 public:
  // The canvas starts at width x height, cleared to black.
  CanvasView(QWidget* parent, int width, int height);

  Canvas& canvas() { return canvas_; }
  const Canvas& canvas() const { return canvas_; }

  // The overlay (used on the preview only): the bounding box, the vertical
  // and the horizontal centre line, in the viewport's coordinates.
  OverlayBox overlayBox;
  std::array<OverlayLine, 2> overlayLines;

  // Follows the canvas's size and paints it now; the canvas's Refresh()
  // lands here.
  void showCanvas();
  // Follows the canvas's size and paints it at the next turn of the event
  // loop, with whatever else changed by then.
  void showCanvasLater();

 signals:
  void doubleClicked();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseDoubleClickEvent(QMouseEvent*) override;

 private:
  void followCanvasSize();

  Canvas canvas_;
};

}  // namespace roz
