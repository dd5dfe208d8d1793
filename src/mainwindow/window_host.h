#pragma once
// The running main window as the Host of the core and the jobs: yield to the
// event loop, beep, the application-wide mouse pointer, the caption, the
// command state and the deferred command.
#include "core/host.h"

namespace roz {

class MainWindow;

class WindowHost : public Host {
 public:
  explicit WindowHost(MainWindow& window) : window_(window) {}

  void ProcessEvents() override;
  void Beep() override;
  void SetMousePointer(MousePointer pointer) override;
  void SetCaptionText(const QString& text) override;
  void CmdStt(int32_t mode) override;
  void ScheduleCmd(int32_t code) override;

  // The preview operations of the loads, the BAT run and Make DAT.
  void Set_Zoom() override;
  void Pic1Reset(int32_t mode) override;
  void CurSw(const QString& code) override;
  void Command3_Click(int32_t index) override;
  void Option3_Click(int32_t index) override;
  void SelectDayOption() override;
  void SetOverlayBorders(bool setCaption) override;
  void SetZoomButtonColor(int32_t zoom, uint32_t vbColor) override;
  void SetViewButtonColor(int32_t view, uint32_t vbColor) override;

 private:
  MainWindow& window_;
};

}  // namespace roz
