#pragma once
// The running main window as the Host of the core and the jobs: yield to the
// event loop, beep, the application-wide mouse pointer, the caption, the
// command state and the deferred command.
#include "core/host.h"

class Form1;

class WindowHost : public Host {
 public:
  explicit WindowHost(Form1& form) : form_(form) {}
  ~WindowHost() override;

  void ProcessEvents() override;
  void Beep() override;
  void SetMousePointer(MousePointer pointer) override;
  void SetCaptionText(const QString& text) override;
  void CmdStt(int32_t mode) override;
  void ScheduleCmd(int32_t code) override;

 private:
  Form1& form_;
  bool cursorOverridden_ = false;
};
