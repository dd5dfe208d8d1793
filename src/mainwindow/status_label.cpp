#include "mainwindow/status_label.h"

#include <QColor>
#include <QPalette>

namespace roz {

QColor colourFromVb(uint32_t vbColor) {
  return QColor(int(vbColor & 0xFF), int((vbColor >> 8) & 0xFF), int((vbColor >> 16) & 0xFF));
}

StatusLabel::StatusLabel(QWidget* parent) : QLabel(parent) {
  setAutoFillBackground(true);
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Sunken);
  setIndent(4);
}

void StatusLabel::setCaption(const QString& text) {
  setText(text);
  // A long text (an error with its file and reason) is cut off at the
  // line's width; its tooltip keeps it readable in full.
  setToolTip(text);
}

QString StatusLabel::caption() const { return text(); }

void StatusLabel::setBackColour(uint32_t vbColour) {
  backColour_ = vbColour & 0x00FFFFFFu;
  QPalette pal = palette();
  pal.setColor(QPalette::Window, colourFromVb(backColour_));
  setPalette(pal);
}

void StatusLabel::repaintNow() {
  // A long job calls this between its steps; paint now rather than at the
  // next pass of the event loop, which may be a while away.
  if (isVisible()) repaint();
}

}  // namespace roz
