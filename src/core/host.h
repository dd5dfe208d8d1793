#pragma once
// The one small interface through which the core, the frame-set jobs and the
// package builder reach the window they run in. The main window implements
// it; headless runs and tests use the default (which does nothing) or a fake.
#include <QString>
#include <cstdint>

enum class MousePointer { Default, Hourglass, ArrowHourglass };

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
};

// The host in use; never null (a do-nothing host until a window installs one).
Host& TheHost();
void SetHost(Host* host);  // nullptr restores the do-nothing host
