#pragma once
// The one small interface through which the core, the frame-set jobs and the
// package builder reach the window they run in. The main window implements
// it; headless runs and tests use the default (which does nothing) or a fake.
#include <QString>
#include <cstdint>

#include "core/job_context.h"

namespace roz {


// The status line: a label with a caption and a background colour.
class StatusLabelSink {
 public:
  virtual ~StatusLabelSink() = default;
  virtual void SetCaption(const QString& text) = 0;
  virtual QString Caption() const = 0;
  // Colour as the toolkit's colour value: blue in bits 16-23, red in 0-7.
  virtual void SetBackColor(uint32_t vbColor) = 0;
  // Repaint now, so a long job's progress shows before it goes on.
  virtual void Refresh() = 0;
};

class Host {
 public:
  virtual ~Host() = default;
  // Let pending window events run once (a long job's yield).
  virtual void ProcessEvents() {}
  virtual void Beep() {}
  virtual void SetMousePointer(MousePointer) {}
  // The main window's caption.
  virtual void SetCaptionText(const QString&) {}
  // The main window's command state (modes 0-3).
  virtual void CmdStt(int32_t /*mode*/) {}
  // Store a command code in the one-slot PendingCmd and start its timer.
  virtual void ScheduleCmd(int32_t /*code*/) {}

  // Main-window operations that the frame-set and package jobs call.
  virtual void Set_Zoom() {}
  virtual void Pic1Reset(int32_t /*mode*/) {}
  virtual void CurSw(const QString& /*code*/) {}  // "TOF", "RET", ...
  virtual void Command3_Click(int32_t /*index*/) {}
  virtual void Option3_Click(int32_t /*index*/) {}
  // Selects the day display option without running its handler.
  virtual void SelectDayOption() {}
  // The overlay's bounding box gets a solid border, its centre lines a dotted
  // one; with setCaption the overlay switch's caption becomes "O N".
  virtual void SetOverlayBorders(bool /*setCaption*/) {}
  // Background colours (toolkit colour values) of the zoom and view buttons.
  virtual void SetZoomButtonColor(int32_t /*zoom*/, uint32_t /*vbColor*/) {}
  virtual void SetViewButtonColor(int32_t /*view*/, uint32_t /*vbColor*/) {}
  // The main window's tag string, the mailbox of the tool windows.
  virtual QString TagMailbox() const { return tag_; }
  virtual void SetTagMailbox(const QString& tag) { tag_ = tag; }

 private:
  QString tag_;
};


// The host in use; never null (a do-nothing host until a window installs one).
Host& TheHost();
void SetHost(Host* host);  // nullptr restores the do-nothing host

}  // namespace roz
