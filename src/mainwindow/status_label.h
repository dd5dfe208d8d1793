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

  void setCaption(const QString& text);
  QString caption() const;
  // vbColour is the toolkit colour value &H00BBGGRR.
  void setBackColour(uint32_t vbColour);
  // Repaints now, so that a text shows before a long step that does not yield.
  void repaintNow();

  // The background colour as last set, in the same &H00BBGGRR form.
  uint32_t backColour() const { return backColour_; }

 private:
  uint32_t backColour_ = 0;
};

// &H00BBGGRR -> QColor (the top byte is ignored).
QColor colourFromVb(uint32_t vbColor);

}  // namespace roz
