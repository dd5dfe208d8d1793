#pragma once
// The main window's status line: a label whose caption and background colour
// the window's job context sets.
#include <QLabel>
#include <cstdint>

namespace roz {

class StatusLabel : public QLabel {
  Q_OBJECT
 public:
  explicit StatusLabel(QWidget* parent = nullptr);

  void SetCaption(const QString& text);
  QString Caption() const;
  // vbColor is the toolkit colour value &H00BBGGRR.
  void SetBackColor(uint32_t vbColor);
  // Repaints now, so that a text shows before a long step that does not yield.
  void Refresh();

  // The background colour as last set, in the same &H00BBGGRR form.
  uint32_t BackColor() const { return backColor_; }

 private:
  uint32_t backColor_ = 0;
};

// &H00BBGGRR -> QColor (the top byte is ignored).
QColor colourFromVb(uint32_t vbColor);

}  // namespace roz
