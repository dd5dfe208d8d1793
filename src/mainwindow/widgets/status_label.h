#pragma once
// The main window's status line: a label whose caption and background colour
// the window's job context sets.
#include <QColor>
#include <QLabel>

namespace roz {

class StatusLabel : public QLabel {
  Q_OBJECT
 public:
  explicit StatusLabel(QWidget* parent = nullptr);

  void setCaption(const QString& text);
  QString caption() const;
  void setBackColour(const QColor& colour);
  // Repaints now, so that a text shows before a long step that does not yield.
  void repaintNow();

  // The background colour as last set.
  QColor backColour() const { return backColour_; }

 private:
  QColor backColour_;
};

}  // namespace roz
