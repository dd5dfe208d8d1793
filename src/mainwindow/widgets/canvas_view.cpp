/*
 * CanvasView keeps the widget the same size as its canvas and paints that canvas. The canvas's
 * refresh callback repaints at once, while showCanvasLater leaves the paint to the event loop. A
 * paint draws the image, fills any uncovered area black, then draws the visible overlay box and
 * lines over it.
 */
#include "mainwindow/widgets/canvas_view.h"

#include <QPainter>
#include <QPen>
#include <algorithm>

namespace roz {

CanvasView::CanvasView(QWidget* parent, int width, int height) : QWidget(parent), canvas_(width, height) {
  canvas_.Clear();
  resize(canvas_.width(), canvas_.height());
  setAttribute(Qt::WA_OpaquePaintEvent);
  // The callback captures this, so a Refresh() on the canvas repaints this widget.
  canvas_.setRefreshCallback([this] { showCanvas(); });
}

void CanvasView::followCanvasSize() {
  const QSize size(canvas_.width(), canvas_.height());
  if (this->size() != size) resize(size);
}

void CanvasView::showCanvas() {
  followCanvasSize();
  // A hidden widget is not painted now; update leaves the paint for later.
  if (isVisible())
    repaint();
  else
    update();
}

void CanvasView::showCanvasLater() {
  followCanvasSize();
  update();
}

void CanvasView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, canvas_.Image());
  // Whatever the canvas does not cover stays black, like an empty picture box.
  const int w = canvas_.width(), h = canvas_.height();
  if (width() > w) p.fillRect(w, 0, width() - w, height(), Qt::black);
  // The right strip already covers the corner, so this one stops at the canvas's width. With a
  // 300x300 widget and a 256x200 canvas, x 256..299 is filled at full height, and y 200..299 only
  // up to x 255.
  if (height() > h) p.fillRect(0, h, std::min(w, width()), height() - h, Qt::black);

  if (overlayBox.visible && overlayBox.borderStyle != Qt::NoPen) {
    p.setPen(QPen(overlayBox.borderColour, 1, overlayBox.borderStyle));
    p.setBrush(Qt::NoBrush);
    // The rectangle's border lies inside its width and height.
    p.drawRect(overlayBox.rect.adjusted(0, 0, -1, -1));
  }
  for (const OverlayLine& line : overlayLines) {
    if (!line.visible || line.borderStyle == Qt::NoPen) continue;
    p.setPen(QPen(line.borderColour, 1, line.borderStyle));
    p.drawLine(line.line);
  }
}

void CanvasView::mouseDoubleClickEvent(QMouseEvent*) { emit doubleClicked(); }

}  // namespace roz
