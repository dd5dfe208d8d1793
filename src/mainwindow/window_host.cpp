/*
 * Carries out the Host calls of the core and the jobs on the running main window. Yielding and
 * beeping go to Qt for the whole application. The other calls turn their numeric or string codes
 * into the window's and the preview panel's own enums and calls. No state is kept besides the
 * window reference.
 */
#include "mainwindow/window_host.h"

#include <QApplication>

#include "mainwindow/main_window.h"
#include "mainwindow/preview_panel.h"

namespace roz {

void WindowHost::ProcessEvents() { QCoreApplication::processEvents(); }

void WindowHost::Beep() { QApplication::beep(); }

void WindowHost::SetMousePointer(MousePointer pointer) { window_.setPointer(pointer); }

void WindowHost::SetCaptionText(const QString& text) { window_.setWindowTitle(text); }

void WindowHost::CmdStt(int32_t mode) { window_.setCommandState(commandStateFromMode(mode)); }

void WindowHost::ScheduleCmd(int32_t code) { window_.schedule(commandFromCode(code)); }

void WindowHost::Set_Zoom() { window_.preview().showZoomAndView(); }

void WindowHost::Pic1Reset(int32_t mode) {
  // Mode 1 restores the splash picture; any other mode empties the preview.
  window_.preview().resetPicture(mode == 1 ? PreviewReset::Splash : PreviewReset::Empty);
}

void WindowHost::CurSw(const QString& code) {
  // "TOF" and "OFF" hide the overlay, "RET" follows the switch's caption,
  // anything else shows it.
  OverlayMode mode = OverlayMode::Show;
  // An unknown code is caught by neither test and keeps the Show default.
  if (code == QLatin1String("TOF") || code == QLatin1String("OFF")) mode = OverlayMode::Hide;
  if (code == QLatin1String("RET")) mode = OverlayMode::FollowSwitch;
  window_.preview().setOverlay(mode);
}

void WindowHost::Command3_Click(int32_t index) {
  // The playback buttons: 0 PLAY/Pause, 1 "<", 2 ">", 3 "<<", 4 ">>".
  static constexpr FrameStep kSteps[5] = {FrameStep::Redraw, FrameStep::Previous, FrameStep::Next,
                                          FrameStep::First, FrameStep::Last};
  // Indexes outside 0 to 4 are ignored, so kSteps is never read out of range. Index 0 toggles play
  // rather than stepping, so its Redraw entry is not used here.
  if (index == 0)
    window_.preview().togglePlay();
  else if (index >= 1 && index <= 4)
    window_.preview().pressStep(kSteps[index]);
}

// The option index is not used; every click runs the same day/night handler.
void WindowHost::Option3_Click(int32_t) { window_.preview().applyDayNight(); }

void WindowHost::SelectDayOption() { window_.preview().selectDayOption(); }

void WindowHost::SetOverlayBorders(bool setCaption) { window_.preview().setOverlayBorders(setCaption); }

void WindowHost::SetZoomButtonColor(int32_t zoom, uint32_t vbColor) {
  window_.preview().markButton(MarkedButton::Zoom, zoom, vbColor);
}

void WindowHost::SetViewButtonColor(int32_t view, uint32_t vbColor) {
  window_.preview().markButton(MarkedButton::View, view, vbColor);
}

}  // namespace roz
