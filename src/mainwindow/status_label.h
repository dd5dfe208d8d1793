#pragma once
// The main window's status line: a label whose caption and background colour
// the status routines set through the StatusLabelSink seam.
#include <QLabel>
#include <cstdint>

#include "core/host.h"

namespace roz {

class StatusLabel : public QLabel, public StatusLabelSink {
  Q_OBJECT
 public:
  explicit StatusLabel(QWidget* parent = nullptr);

  void SetCaption(const QString& text) override;
  QString Caption() const override;
  // vbColor is the toolkit colour value &H00BBGGRR.
  void SetBackColor(uint32_t vbColor) override;
  void Refresh() override;

  // The background colour as last set, in the same &H00BBGGRR form.
  uint32_t BackColor() const { return backColor_; }

 private:
  uint32_t backColor_ = 0;
};

// &H00BBGGRR -> QColor (the top byte is ignored).
QColor colourFromVb(uint32_t vbColor);

}  // namespace roz
