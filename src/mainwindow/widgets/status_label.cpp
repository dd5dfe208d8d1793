#include "mainwindow/widgets/status_label.h"

#include <QColor>
#include <QPalette>

namespace roz {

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

void StatusLabel::setBackColour(const QColor& colour) {
  backColour_ = colour;
  QPalette pal = palette();
  pal.setColor(QPalette::Window, colour);
  setPalette(pal);
}

void StatusLabel::repaintNow() {
  // A long job calls this between its steps; paint now rather than at the
  // next pass of the event loop, which may be a while away.
  if (isVisible()) repaint();
}

}  // namespace roz
